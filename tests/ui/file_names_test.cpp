// The names the File menu's Save and Export write: the name proposed, and the extension a name
// typed without one gets from the filter chosen.

#include <filesystem>
#include <string>

#include "files/chirp_csv.h"
#include "files_fixture.h"
#include "scripted_file_dialog.h"
#include "ui/file_commands.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

class FileNamesTest : public FilesTest {
 protected:
  FileNamesTest() { Ch(1) = Chan(15680000, 1, 0, 0, 0, "V", "Marine 16"); }
  ScriptedFileDialog dialog;
  FileCommands files{ctx, dialog};
};

TEST_F(FileNamesTest, ExportProposesTheOpenFilesNameAsCsv) {
  const fs::path frq = Write("marine-vhf.frq", "2 1 FM 0 0 VALID \r\n");
  const std::string list = Read(frq);
  dialog.Answer(frq.string());
  files.OpenCommand();
  dialog.Answer(std::nullopt);
  files.ExportCsvCommand();
  EXPECT_EQ(dialog.Shows().back().fileName, (dir / "marine-vhf.csv").string());

  // Without a file in use the name last chosen is proposed, never with its own extension.
  FileCommands fresh{ctx, dialog};
  dialog.FileName = (dir / "other.frq").string();
  dialog.Answer(std::nullopt);
  fresh.ExportCsvCommand();
  EXPECT_EQ(dialog.Shows().back().fileName, (dir / "other.csv").string());
  EXPECT_EQ(Read(frq), list) << "the frequency file is untouched";
}

TEST_F(FileNamesTest, ABareNameGetsTheExtensionOfTheFilterChosen) {
  struct Case {
    const char* command;
    const char* typed;
    std::optional<int> filter;  // as the user picks it; nullopt leaves the one preselected
    const char* written;
  };
  for (const Case& c : {Case{"save", "list", std::nullopt, "list.frq"},
                        Case{"save", "list.txt", std::nullopt, "list.txt"},
                        Case{"save", "all", 1, "all"},
                        Case{"export", "channels", std::nullopt, "channels.csv"},
                        Case{"export", "channels.frq.bak", std::nullopt, "channels.frq.bak"},
                        Case{"export", "plain", 1, "plain"}}) {
    SCOPED_TRACE(std::string(c.command) + " " + c.typed);
    const fs::path typed = dir / c.typed;
    dialog.Answer(typed.string());
    dialog.pickFilter = c.filter;
    if (std::string(c.command) == "save")
      files.SaveCommand();
    else
      files.ExportCsvCommand();
    EXPECT_TRUE(fs::is_regular_file(dir / c.written));
    if (std::string(c.written) != c.typed) {
      EXPECT_FALSE(fs::exists(typed));
    }
    fs::remove(dir / c.written);
  }
}

// The command line's names are taken as they are written, extension or none.
TEST_F(FileNamesTest, NamesGivenDirectlyAreWrittenAsTheyStand) {
  EXPECT_TRUE(files.Save(dir / "saved"));
  EXPECT_TRUE(files.ExportCsv(dir / "exported"));
  EXPECT_TRUE(fs::is_regular_file(dir / "saved"));
  EXPECT_FALSE(fs::exists(dir / "saved.frq"));
  EXPECT_EQ(Read(dir / "exported"), BuildChirpCsv(app).text);
  EXPECT_FALSE(fs::exists(dir / "exported.csv"));
}

}  // namespace
}  // namespace sv::testing
