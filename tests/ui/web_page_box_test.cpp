// The "Web page" box under Parms: opened from its menu entry, and showing what the port's owner
// told it (where the page listens, and the token only when one is asked for).

#include "ui/web_page_box.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace sv {
namespace {

class WebPageBoxTest : public testing::UiTest {};

TEST_F(WebPageBoxTest, OpenedFromParms) {
  MenuItem* item = w.FindMenu("ParmsWeb");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(w.webPage.window.Visible());
  item->onClick();
  EXPECT_TRUE(w.webPage.window.Visible());
  EXPECT_NE(w.webPage.Where.Caption().find("off"), std::string::npos) << "until a port says otherwise";
  w.webPage.OKCmd.Click();
  EXPECT_FALSE(w.webPage.window.Visible());
}

TEST_F(WebPageBoxTest, ShowsWhatThePortOpened) {
  WebPageBox& box = w.webPage;
  box.ShowOpen("http://0.0.0.0:8080", "/home/u/.config/sorvanta/web-token", "0123abcd");
  EXPECT_EQ(box.Where.Caption(), "Open on http://0.0.0.0:8080");
  EXPECT_NE(box.Access.Caption().find("/home/u/.config/sorvanta/web-token"), std::string::npos);
  EXPECT_EQ(box.Token.Caption(), "0123abcd");

  box.ShowOpen("http://127.0.0.1:8080", {}, "");
  EXPECT_EQ(box.Where.Caption(), "Open on http://127.0.0.1:8080");
  EXPECT_NE(box.Access.Caption().find("no token"), std::string::npos);
  EXPECT_EQ(box.Token.Caption(), "") << "no token left from before";

  box.ShowOpen("http://0.0.0.0:8080", "/t", "secret");
  box.ShowNotOpened("0.0.0.0:8080", "Address already in use");
  EXPECT_EQ(box.Where.Caption(), "Not opened on 0.0.0.0:8080: Address already in use");
  EXPECT_EQ(box.Token.Caption(), "");
}

}  // namespace
}  // namespace sv
