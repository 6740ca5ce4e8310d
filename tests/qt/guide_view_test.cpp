// The user guide reaches the desktop's browser as a file URL: the Help menu and the dialogs' Help
// buttons hand QDesktopServices the guide the build tree holds, at the section each one names.

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <filesystem>
#include <string>
#include <vector>

#include "qt/browser_guide_viewer.h"
#include "qt_fixture.h"

namespace sv::testing {

// Takes the URLs QDesktopServices would hand the browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> urls;
 public slots:
  // setUrlHandler calls this slot by its name as text, so a new name here has to be given in the
  // fixture as well.
  void Open(const QUrl& url) { urls.push_back(url); }
};

namespace {

const std::filesystem::path kBuildGuide = std::filesystem::path(SV_BINARY_DIR) / "share/sorvanta" / kGuideFileName;

TEST(GuideUrl, IsAnAbsoluteFileUrlWithTheSectionAsFragment) {
  struct Case {
    std::filesystem::path file;
    std::string section;
    QString url;
  };
  // An empty section gives no "#" at all. The third case has its ".." resolved, so
  // /opt/x/bin/../share becomes /opt/x/share.
  const std::vector<Case> cases{
      {"/usr/share/sorvanta/guide/index.html", "", "file:///usr/share/sorvanta/guide/index.html"},
      {"/usr/share/sorvanta/guide/index.html", "radio-parms", "file:///usr/share/sorvanta/guide/index.html#radio-parms"},
      {"/opt/x/bin/../share/sorvanta/guide/index.html", "global-parms",
       "file:///opt/x/share/sorvanta/guide/index.html#global-parms"},
      {"/home/a b/guide/index.html", "", "file:///home/a%20b/guide/index.html"},
  };
  // FullyEncoded keeps the blank in "/home/a b" as %20; the default form of toString would show it
  // as a blank.
  for (const Case& c : cases)
    EXPECT_EQ(BrowserGuideViewer::GuideUrl(c.file, c.section).toString(QUrl::FullyEncoded), c.url) << c.file;
  // The result depends on the working directory, so only its being absolute is checked.
  const QUrl relative = BrowserGuideViewer::GuideUrl("guide/index.html", "");
  EXPECT_TRUE(relative.isLocalFile());
  EXPECT_TRUE(std::filesystem::path(relative.toLocalFile().toStdString()).is_absolute());
}

class GuideViewTest : public ViewTest {
 protected:
  GuideViewTest() {
    // The handler is set for the whole process and holds a pointer to the catcher. The destructor
    // takes it away before the members are destroyed, so no later test can reach a dead object.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    w.guide.file = kBuildGuide;
    w.guide.viewer = &browser;
  }
  ~GuideViewTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

  UrlCatcher catcher;
  BrowserGuideViewer browser;
};

TEST_F(GuideViewTest, HelpOpensTheBuildTreesGuideInTheBrowser) {
  ASSERT_TRUE(std::filesystem::is_regular_file(kBuildGuide)) << kBuildGuide;
  w.FindMenu("HelpGeneral")->Click();
  w.radioParms.HelpCmd.Click();
  w.globalParms.HelpCmd.Click();
  ASSERT_EQ(catcher.urls.size(), 3u);
  for (const QUrl& url : catcher.urls) {
    EXPECT_TRUE(url.isLocalFile());
    // equivalent() compares the files themselves, so another spelling of the same path still
    // passes.
    EXPECT_TRUE(std::filesystem::equivalent(url.toLocalFile().toStdString(), kBuildGuide)) << url.toString().toStdString();
  }
  // The URLs are kept in the order of the clicks, so each index belongs to one button: the menu
  // opens the guide at its top, the dialogs at their own sections.
  EXPECT_EQ(catcher.urls[0].fragment(), QString());
  EXPECT_EQ(catcher.urls[1].fragment(), QStringLiteral("radio-parms"));
  EXPECT_EQ(catcher.urls[2].fragment(), QStringLiteral("global-parms"));
  // A "User guide" line in the log would mean that the viewer reported a failure to open it.
  EXPECT_EQ(app.MessageLines[0].find("User guide"), std::string::npos) << app.MessageLines[0];
}

}  // namespace
}  // namespace sv::testing

#include "guide_view_test.moc"
