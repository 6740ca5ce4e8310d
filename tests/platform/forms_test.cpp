// The window system's rules as the control models keep them: which program changes run which
// handlers, and which do not.

#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "test_host.h"

namespace sv {
namespace {

using std::chrono::milliseconds;

TEST(FormsTextBox, ProgramTextRunsChangeOnlyWhenTheTextChanges) {
  TextBox box;
  int changes = 0;
  box.onChange = [&] { ++changes; };
  box.SetText("146");
  box.SetText("146");
  box.SetText("");
  EXPECT_EQ(changes, 2);
  box.SetMaxLength(3);
  box.SetText("12345");
  EXPECT_EQ(box.Text(), "123");
}

TEST(FormsTextBox, TypedKeysPassTheKeyHandlerFirst) {
  const struct {
    std::string before;
    char key;
    bool discard;
    std::string after;
    int changes;
  } cases[] = {
      {"14", '6', false, "146", 1},
      {"14", '6', true, "14", 0},
      {"146", TextBox::kBackspace, false, "14", 1},
      {"", TextBox::kBackspace, false, "", 0},
      {"14", TextBox::kEnter, false, "14", 0},  // control keys edit nothing
  };
  for (const auto& c : cases) {
    TextBox box;
    box.SetText(c.before);
    int changes = 0;
    std::vector<char> seen;
    box.onChange = [&] { ++changes; };
    box.onKeyPress = [&](char& key) {
      seen.push_back(key);
      if (c.discard) key = 0;
    };
    box.TypeKey(c.key);
    EXPECT_EQ(box.Text(), c.after) << c.before << " + " << int(c.key);
    EXPECT_EQ(changes, c.changes) << c.before << " + " << int(c.key);
    EXPECT_EQ(seen, std::vector<char>{c.key});
  }
}

TEST(FormsTextBox, TypingReplacesTheSelectionAndStopsAtTheLimit) {
  TextBox box;
  box.SetMaxLength(4);
  box.SetText("0145");
  box.SetSelection(1, 2);
  box.TypeKey('9');
  EXPECT_EQ(box.Text(), "095");
  box.TypeText("12");
  EXPECT_EQ(box.Text(), "0915");  // the caret followed the typing; the fifth key is refused
  box.SetEnabled(false);
  box.TypeKey('7');
  EXPECT_EQ(box.Text(), "0915");
}

TEST(FormsCheckBox, ProgramValueRunsClickOnChangeUserClickToggles) {
  CheckBox box;
  int clicks = 0;
  box.onClick = [&] { ++clicks; };
  box.SetValue(0);
  EXPECT_EQ(clicks, 0);
  box.SetValue(1);
  box.SetValue(1);
  EXPECT_EQ(clicks, 1);
  box.Click();
  EXPECT_EQ(box.Value(), 0);
  EXPECT_EQ(clicks, 2);
  box.SetEnabled(false);
  box.Click();
  EXPECT_EQ(clicks, 2);
}

TEST(FormsOptionButton, SelectingClearsTheGroupAndRunsClickOnlyOnChange) {
  OptionGroup group;
  std::array<OptionButton, 3> buttons;
  std::array<int, 3> clicks{};
  for (int i = 0; i < 3; ++i) {
    group.Add(buttons[i]);
    buttons[i].onClick = [&clicks, i] { ++clicks[i]; };
  }
  buttons[0].Select();
  buttons[0].Select();  // already selected: nothing runs
  EXPECT_EQ(clicks[0], 1);
  buttons[2].Select();
  EXPECT_FALSE(buttons[0].Value());
  EXPECT_TRUE(buttons[2].Value());
  EXPECT_EQ(clicks[2], 1);
  buttons[2].Click();  // a user's click on the selected button still runs its handler
  EXPECT_EQ(clicks[2], 2);
  buttons[1].Click();
  EXPECT_TRUE(buttons[1].Value());
  EXPECT_FALSE(buttons[2].Value());
  EXPECT_EQ(clicks[1], 1);
}

TEST(FormsComboBox, ProgramIndexRunsClickOnChangeUserChoiceAlways) {
  ComboBox list;
  for (const char* name : {"n/a", "FM ", "AM "}) list.AddItem(name);
  int clicks = 0;
  list.onClick = [&] { ++clicks; };
  list.SetListIndex(1);
  list.SetListIndex(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list.Text(), "FM ");
  list.Choose(1);
  EXPECT_EQ(clicks, 2);
  list.SetListIndex(7);  // outside the list: no selection
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(clicks, 3);
  list.Choose(9);
  EXPECT_EQ(clicks, 3);
}

TEST(FormsScrollBar, ProgramValueRunsChangeOnChangeStepsRunItDragsScroll) {
  ScrollBar bar;
  bar.SetRange(0, 999);
  int changes = 0, scrolls = 0;
  bar.onChange = [&] { ++changes; };
  bar.onScroll = [&] { ++scrolls; };
  bar.SetValue(0);
  EXPECT_EQ(changes, 0);
  bar.SetValue(12);
  bar.Step(1);
  EXPECT_EQ(bar.Value(), 13);
  EXPECT_EQ(changes, 2);
  bar.SetValue(5000);
  EXPECT_EQ(bar.Value(), 999);
  bar.Step(1);  // at the end: no change
  EXPECT_EQ(changes, 3);
  bar.Drag(500);
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(changes, 3);
}

TEST(FormsTimer, FiresOnlyInsideYieldsAndStopsWhenStopped) {
  TestHost host;
  Timer timer(host);
  int fired = 0;
  timer.onTimer = [&] { ++fired; };
  timer.SetInterval(milliseconds{100});
  timer.Start();
  host.Advance(milliseconds{1000});
  EXPECT_EQ(fired, 0);  // time passed, but nobody yielded
  host.Yield();
  EXPECT_EQ(fired, 1);  // missed ticks are not replayed
  host.RunUntil([&] { return fired == 4; }, milliseconds{1000});
  EXPECT_EQ(fired, 4);
  timer.Stop();
  host.RunUntil([] { return false; }, milliseconds{1000});
  EXPECT_EQ(fired, 4);
  timer.SetInterval(milliseconds{0});
  timer.Start();  // an interval of 0 never fires
  host.RunUntil([] { return false; }, milliseconds{500});
  EXPECT_EQ(fired, 4);
}

TEST(FormsWindow, ModalWindowRunsANestedLoopUntilHidden) {
  TestHost host;
  Window dialog;
  host.After(milliseconds{250}, [&] { dialog.Hide(); });
  const auto start = host.Elapsed();
  dialog.ShowModal(host);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_GE(host.Elapsed() - start, milliseconds{250});
  dialog.onClose = [&] { dialog.SetCaption("asked"); };
  dialog.Show();
  dialog.UserClose();
  EXPECT_TRUE(dialog.Visible());  // the handler decides
  EXPECT_EQ(dialog.Caption(), "asked");
}

TEST(FormsDrawingSurface, KeepsItsDrawingUntilCleared) {
  DrawingSurface surface;
  int updates = 0;
  surface.Observe([&] { ++updates; });
  surface.Print("first", colors::Red);
  surface.Print("second", colors::Black);
  surface.Line(0, 0, 100, 100, colors::Black);
  ASSERT_EQ(surface.Commands().size(), 3u);
  EXPECT_EQ(std::get<DrawingSurface::TextRowCmd>(surface.Commands()[1]).row, 1);
  EXPECT_EQ(updates, 3);
  surface.Cls();
  EXPECT_TRUE(surface.Commands().empty());
  surface.Print("again", colors::Black);
  EXPECT_EQ(std::get<DrawingSurface::TextRowCmd>(surface.Commands()[0]).row, 0);
}

TEST(TestHostScript, MessageBoxesTakeScriptedAnswersThenTheirDefault) {
  TestHost host;
  host.AnswerNextBox(MsgResult::No);
  const MessageBoxRequest question{"Clear?", "Clear ALL", MsgButtons::YesNo, MsgIcon::Question, MsgResult::Yes};
  EXPECT_EQ(host.MessageBox(question), MsgResult::No);
  EXPECT_EQ(host.MessageBox(question), MsgResult::Yes);
  ASSERT_EQ(host.Boxes().size(), 2u);
  EXPECT_EQ(host.Boxes()[0].title, "Clear ALL");
}

TEST(TestHostScript, IdleYieldsMoveTheClockButNeverPastTheNextEvent) {
  TestHost host;
  host.SetIdleStep(milliseconds{10});
  bool ran = false;
  host.At(milliseconds{15}, [&] { ran = true; });
  host.Yield();
  EXPECT_EQ(host.Elapsed(), milliseconds{10});
  host.Yield();
  EXPECT_EQ(host.Elapsed(), milliseconds{15});
  EXPECT_FALSE(ran);
  host.Yield();
  EXPECT_TRUE(ran);
  EXPECT_EQ(host.Elapsed(), milliseconds{15});  // a yield that delivered does not move the clock
}

// A nested loop that never ends, as a hold whose signal is never dropped would be: it stops with
// an error as soon as the clock passes the bound, and so does every later yield.
TEST(TestHostScript, LoopPastTheTimeBoundThrowsInsteadOfRunningOn) {
  TestHost host;
  EXPECT_EQ(host.TimeBound(), kDefaultTimeBound);
  host.SetTimeBound(std::chrono::seconds{30});
  EXPECT_THROW(host.RunModal([] { return false; }), VirtualTimeExceeded);
  EXPECT_GT(host.Elapsed(), std::chrono::seconds{30});
  EXPECT_LE(host.Elapsed(), std::chrono::seconds{30} + milliseconds{1});
  EXPECT_THROW(host.Yield(), VirtualTimeExceeded);
}

}  // namespace
}  // namespace sv
