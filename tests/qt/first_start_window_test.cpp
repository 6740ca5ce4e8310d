// The desktop program's first start with an empty working directory and no configuration: no
// error box, and the main window as a new user sees it.

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <filesystem>

#include "platform/paths.h"
#include "test_host.h"
#include "qt/desktop.h"
#include "qt/view/main_window_view.h"
#include "qt_fixture.h"
#include "scratch_dir.h"
#include "app/program.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

TEST(FirstStartWindow, NoDatabaseBoxAndTheMainWindowIsCaptured) {
  TestApplication();
  const sv::testing::ScratchDir scratch("sv-first-start-window");
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "work");
  const fs::path previous = fs::current_path();
  fs::current_path(dir / "work");

  TestHost host;
  Program program(host, dir / "cfg" / "SORVANTA.INI");
  program.database.shippedDatabase =
      FindBesideProgram(kDefaultDbFileName, {fs::path(SV_BINARY_DIR) / "share" / "sorvanta"}, {});
  ASSERT_FALSE(program.database.shippedDatabase.empty());
  Desktop desktop(program);
  program.app.StartUp();
  fs::current_path(previous);

  for (const MessageBoxRequest& box : host.Boxes()) ADD_FAILURE() << box.title << ": " << box.text;
  EXPECT_EQ(program.app.DbFileName, "Sorvanta.dbf");
  EXPECT_GT(program.database.DbRecordCount, 150);

  view::MainWindowView* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = dynamic_cast<view::MainWindowView*>(w); v && v->isVisible()) main = v;
  ASSERT_NE(main, nullptr) << "the main window is shown";
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QPixmap shot = main->grab();
  ASSERT_FALSE(shot.isNull());
  QDir out(QStringLiteral(SV_BINARY_DIR));
  out.mkpath(QStringLiteral("screenshots"));
  ASSERT_TRUE(shot.save(out.filePath(QStringLiteral("screenshots/first_start.png"))));
}

}  // namespace
}  // namespace sv::testing
