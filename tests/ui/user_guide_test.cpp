// Help > General Help and the dialogs' Help buttons open the user guide through the viewer.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

// Stands in for the web browser: it notes what it was asked to show and returns whatever answer
// the test has set.
class RecordingViewer : public GuideViewer {
 public:
  bool Show(const std::filesystem::path& file, std::string_view section) override {
    // The section is copied, because a string_view may point to text that is gone after the call.
    shown.emplace_back(file, std::string(section));
    return answer;
  }
  std::vector<std::pair<std::filesystem::path, std::string>> shown;
  bool answer = true;
};

class UserGuideTest : public UiTest {
 protected:
  UserGuideTest() {
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before a click looks for it.
    std::ofstream(file) << "<html><body><h1>Sorvanta</h1></body></html>\n";
    w.guide.file = file;
    w.guide.viewer = &viewer;
  }
  // The path below is made from this folder, so the folder has to be declared first.
  ScratchDir dir{"sv-ui-guide"};
  std::filesystem::path file = dir / "index.html";
  RecordingViewer viewer;
};

TEST_F(UserGuideTest, EachHelpControlOpensTheGuideAtItsSection) {
  struct Case {
    const char* what;
    std::function<void()> click;
    std::string section;
  };
  const std::vector<Case> cases{
      {"Help > General Help", [this] { w.FindMenu("HelpGeneral")->Click(); }, ""},
      {"Radio Parms' Help", [this] { w.radioParms.HelpCmd.Click(); }, "radio-parms"},
      {"Global Parms' Help", [this] { w.globalParms.HelpCmd.Click(); }, "global-parms"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the count of 1 belongs to this click alone.
    viewer.shown.clear();
    c.click();
    ASSERT_EQ(viewer.shown.size(), 1u) << c.what;
    EXPECT_EQ(viewer.shown[0].first, file) << c.what;
    EXPECT_EQ(viewer.shown[0].second, c.section) << c.what;
  }
  EXPECT_TRUE(w.FindMenu("HelpGeneral")->Enabled());
  EXPECT_TRUE(w.radioParms.HelpCmd.Enabled());
  EXPECT_TRUE(w.globalParms.HelpCmd.Enabled());
}

TEST_F(UserGuideTest, AMissingGuideOrBrowserIsSaidInTheLog) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string line;
    // How often the viewer is called: a missing guide or viewer ends the attempt before that,
    // while a failing browser is found out only by calling it.
    std::size_t shown;
  };
  const std::vector<Case> cases{
      {"no guide found", [this] { w.guide.file.clear(); }, "User guide not found", 0},
      {"guide removed", [this] { std::filesystem::remove(file); }, "User guide not found: " + file.string(), 0},
      {"no viewer", [this] { w.guide.viewer = nullptr; }, "User guide not shown (no web browser)", 0},
      {"browser failed", [this] { viewer.answer = false; }, "User guide not shown (no web browser)", 1},
  };
  for (const Case& c : cases) {
    // Each case breaks something different, so the file, the path, the viewer, its answer and the
    // log line are all put back before the next one is arranged. Without this the removed file
    // would also decide the cases after it.
    std::ofstream(file) << "<html></html>\n";
    w.guide.file = file;
    w.guide.viewer = &viewer;
    viewer.answer = true;
    viewer.shown.clear();
    app.MessageLines[0].clear();
    c.arrange();
    w.FindMenu("HelpGeneral")->Click();
    EXPECT_EQ(viewer.shown.size(), c.shown) << c.what;
    // Searched for within the log line rather than compared, so other text around it does no harm.
    EXPECT_NE(app.MessageLines[0].find(c.line), std::string::npos) << c.what << ": " << app.MessageLines[0];
  }
}

// The guide that ships: every link inside it lands on a section, the dialogs' sections are there,
// and it speaks of every radio and way of running the program.
TEST(ShippedGuide, LinksLandAndEveryTopicIsThere) {
  // Read from the source tree, so the test needs no installed copy of the guide.
  std::ifstream in(std::filesystem::path(SV_SOURCE_DIR) / "doc" / kGuideFileName);
  ASSERT_TRUE(in) << "doc/" << kGuideFileName;
  const std::string html{std::istreambuf_iterator<char>(in), {}};
  std::set<std::string> ids;
  // The raw string carries its own delimiter because the pattern contains a bracket followed by a
  // quote, which would end a plain one.
  const std::regex id(R"re(id="([^"]+)")re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
    ids.insert((*it)[1]);
  // Takes only links that begin with #; those leading out of the guide are not looked at.
  const std::regex link(R"re(href="#([^"]+)")re");
  int links = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it, ++links)
    EXPECT_TRUE(ids.contains((*it)[1])) << "link to #" << (*it)[1] << " has no section";
  // Without this the test would pass on a page where the pattern found no link at all.
  EXPECT_GT(links, 0);
  // The dialogs' Help buttons rely on these ids, which no link in the guide need mention.
  for (std::string_view section : {guide_sections::RadioParms, guide_sections::GlobalParms})
    EXPECT_TRUE(ids.contains(std::string(section))) << section;
  // The search runs over the raw HTML, so a > in the text has to be looked for as &gt;.
  for (const char* topic : {"LOCAL", "ICOM", "OPTO", "KENWOOD", "AOR3000", "AOR8000", "HAMLIB", "radiosim",
                            "--headless", "--rigctld", "hits.csv", "View &gt; Hits", "CHAIN", "@ 0 1 2 SCAN",
                            "# 0 118 136.975 0.025 AM SEARCH", "~/scanner/com1"})
    EXPECT_NE(html.find(topic), std::string::npos) << topic;
}

}  // namespace
}  // namespace sv::testing
