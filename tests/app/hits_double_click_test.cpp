// A double-click on a hit while Scan runs: the program ends up in Manual on the hit's
// frequency, and Scan does not start again behind the user's back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "program_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

int Count(const App& app, const std::string& text) {
  return static_cast<int>(std::count_if(app.MessageLines.begin(), app.MessageLines.end(),
                                        [&](const std::string& l) { return l.ends_with(" :" + text); }));
}

TEST_F(ProgramTest, DoubleClickOnAHitDuringScanGoesToManualThenTunes) {
  App& app = Start();
  for (int ch : {1, 2}) {
    app.Store.Channels[static_cast<std::size_t>(ch)].Freq = 14652000 + ch * 100;
    app.Store.Channels[static_cast<std::size_t>(ch)].Mode = 1;
    app.Store.Channels[static_cast<std::size_t>(ch)].Valid = kTrue;
  }
  app.RunRequestStep();
  HitsWindow& hits = program->window.hits;
  hits.logPath = dir / "hits.csv";  // none: the window holds this run's hits only
  program->window.FindMenu("ViewHits")->Click();
  ASSERT_TRUE(host.RunUntil([&] { return !hits.Loading(); }, 10s));
  hits.LiveHitChanged(LiveHit{1, host.Now(), 2s, 7, 16255000, 1, 9, "Weather"}, true);
  ASSERT_EQ(hits.RowCount(), 1u);

  host.After(300ms, [&] { hits.Activate(0); });
  program->window.operations.ScanModeButton[1].Select();
  app.RunRequestStep();  // Scan, until the double-click
  ASSERT_EQ(Count(app, "Starting Scan Mode"), 1);
  for (int i = 0; i < 3; ++i) app.RunRequestStep();

  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(app.Queue.BaseMode, RequestCode::Manual);
  EXPECT_EQ(app.Cur.Freq, 16255000);
  EXPECT_TRUE(program->window.operations.ScanModeButton[0].Value()) << "the Manual button shows it";
  EXPECT_EQ(Count(app, "Starting Scan Mode"), 1) << "Scan did not resume";
  EXPECT_EQ(Count(app, "Entering Manual Mode"), 1);
}

}  // namespace
}  // namespace sv::testing
