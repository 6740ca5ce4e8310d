// The desktop's question at exit when channels or banks changed since the last open or save.

#include <fstream>
#include <iterator>

#include "program_fixture.h"
#include "scripted_file_dialog.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

class ExitQuestionTest : public ProgramTest {
 protected:
  App& StartWithDialog() {
    auto scripted = std::make_unique<ScriptedFileDialog>();
    dialog = scripted.get();
    program = std::make_unique<Program>(host, dir / "SORVANTA.INI", std::move(scripted));
    program->app.StartUp();
    boxesAtStart = host.Boxes().size();  // start-up's own (the missing service database)
    return program->app;
  }
  // The message boxes since start-up.
  std::vector<MessageBoxRequest> Boxes() const {
    return {host.Boxes().begin() + static_cast<std::ptrdiff_t>(boxesAtStart), host.Boxes().end()};
  }
  // Clicks File > Exit (or closes the window); true when the program ended.
  bool Exit(bool byTitleBar = false) {
    try {
      if (byTitleBar)
        program->window.window.UserClose();
      else
        program->window.FindMenu("FileExit")->Click();
    } catch (const ProgramEnded& ended) {
      EXPECT_EQ(ended.status, 0);
      return true;
    }
    return false;
  }
  std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path Frq(const std::string& text) {
    const fs::path path = dir / "mine.frq";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  ScriptedFileDialog* dialog = nullptr;
  std::size_t boxesAtStart = 0;
};

TEST_F(ExitQuestionTest, NothingChangedExitsWithoutAsking) {
  App& app = StartWithDialog();
  program->fileCommands.Open(Frq("12 146.52 FM 0 0 \r\n@ 0 1 12 SCAN Air\r\n"));
  ASSERT_EQ(app.Store.Channels[12].Freq, 14652000);
  // Hits change counts and times, which no one wants to be asked about.
  app.Store.Channels[12].Count = 7;
  app.Store.Channels[12].Signal = 9;
  EXPECT_TRUE(Exit());
  EXPECT_TRUE(Boxes().empty());
}

// Each way a change reaches the store, and each answer to the question.
TEST_F(ExitQuestionTest, AChangeAsksAndTheAnswerDecides) {
  struct Case {
    const char* name;
    void (*change)(App&);
    MsgResult answer;
    bool byTitleBar;
    bool ends;
    bool saved;
  };
  const Case cases[] = {
      {"channel frequency, Yes", [](App& a) { a.Store.Channels[12].Freq = 14700000; }, MsgResult::Yes, false, true, true},
      {"channel service, No", [](App& a) { a.Store.Channels[12].Service = "new"; }, MsgResult::No, false, true, false},
      {"scan bank, Cancel", [](App& a) { a.Store.ScanBanks[0].Stop = 13; }, MsgResult::Cancel, false, false, false},
      {"search bank, Yes by title bar", [](App& a) { a.Store.SearchBanks[4].Step = 500; }, MsgResult::Yes, true, true, true},
      {"channel cleared, Cancel by title bar", [](App& a) { a.Store.Channels[12] = MemoryChannel{}; }, MsgResult::Cancel, true,
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program.reset();
    App& app = StartWithDialog();
    const fs::path file = Frq("* kept\r\n12 146.52 FM 0 0 \r\n");
    program->fileCommands.Open(file);
    const std::string before = ReadText(file);
    c.change(app);
    host.AnswerNextBox(c.answer);
    EXPECT_EQ(Exit(c.byTitleBar), c.ends);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Save changes to " + file.string() + "?");
    EXPECT_EQ(Boxes()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_TRUE(dialog->Shows().empty());  // the file last opened is the one saved
    EXPECT_EQ(ReadText(file) != before, c.saved);
    if (c.saved) {
      EXPECT_NE(ReadText(file).find("* kept\r\n"), std::string::npos);
    }
  }
}

TEST_F(ExitQuestionTest, CancelKeepsRunningAndASaveSettlesTheQuestion) {
  App& app = StartWithDialog();
  app.Store.Channels[5].Freq = 15000000;
  host.AnswerNextBox(MsgResult::Cancel);
  EXPECT_FALSE(Exit());
  EXPECT_EQ(Boxes()[0].text, "Save changes to a frequency file?");
  // Saved through the menu: nothing is left to ask about.
  dialog->Answer((dir / "saved.frq").string());
  program->window.FindMenu("FileSave")->Click();
  EXPECT_NE(ReadText(dir / "saved.frq").find("\r\n005 0150.00000 "), std::string::npos);
  EXPECT_TRUE(Exit());
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ExitQuestionTest, YesWithoutAFileAsksForANameAndStaysWhenThatIsCancelled) {
  App& app = StartWithDialog();
  app.Store.ScanBanks[0] = ScanBank{kTrue, 1, 20, "Air", kFalse};
  host.AnswerNextBox(MsgResult::Yes);
  dialog->Answer(std::nullopt);
  EXPECT_FALSE(Exit());
  ASSERT_EQ(dialog->Shows().size(), 1u);
  EXPECT_TRUE(dialog->Shows()[0].save);

  host.AnswerNextBox(MsgResult::Yes);
  dialog->Answer((dir / "new.frq").string());
  EXPECT_TRUE(Exit());
  EXPECT_NE(ReadText(dir / "new.frq").find("@   000 001 020 SCAN Air"), std::string::npos);
}

TEST_F(ExitQuestionTest, AFailedSaveKeepsTheProgramRunning) {
  App& app = StartWithDialog();
  app.Store.Channels[5].Freq = 15000000;
  host.AnswerNextBox(MsgResult::Yes);
  dialog->Answer((dir / "no such folder" / "x.frq").string());
  EXPECT_FALSE(Exit());
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "Create/update of Frequency file failed!");
}

TEST_F(ExitQuestionTest, SaveProposesTheFileInUseAndAFailureSaysWhereAndWhy) {
  App& app = StartWithDialog();
  const fs::path file = Frq("12 146.52 FM 0 0 \r\n");
  program->fileCommands.Open(file);
  dialog->Answer(std::nullopt);
  program->window.FindMenu("FileSave")->Click();
  ASSERT_EQ(dialog->Shows().size(), 1u);
  EXPECT_EQ(dialog->Shows()[0].fileName, file.string());

  const fs::path nowhere = dir / "no such folder" / "x.frq";
  EXPECT_FALSE(program->fileCommands.Save(nowhere));
  EXPECT_TRUE(Logged("Frequency file not saved: " + nowhere.string() + " (No such file or directory)"))
      << app.MessageLines[0];
  EXPECT_FALSE(program->fileCommands.Save(dir));
  EXPECT_TRUE(Logged("Frequency file " + dir.string() + " not written: it is a directory, not a regular file"))
      << app.MessageLines[0];
  for (const std::string& line : app.MessageLines)
    EXPECT_EQ(line.find("Frequency file not saved: " + dir.string() + " ("), std::string::npos) << "one line says it";
}

// The file in use can no longer be written (its folder went, as a read-only one refuses it):
// Yes at exit offers to save elsewhere instead of only failing.
TEST_F(ExitQuestionTest, YesOnAFileThatCannotBeSavedAsksForAnotherName) {
  App& app = StartWithDialog();
  fs::create_directory(dir / "examples");
  const fs::path file = dir / "examples" / "marine.frq";
  std::ofstream(file, std::ios::binary) << "12 146.52 FM 0 0 \r\n";
  program->fileCommands.Open(file);
  app.Store.Channels[5].Freq = 15000000;
  fs::remove_all(dir / "examples");
  host.AnswerNextBox(MsgResult::Yes);
  dialog->Answer((dir / "mine.frq").string());
  EXPECT_TRUE(Exit());
  ASSERT_EQ(dialog->Shows().size(), 1u);
  EXPECT_TRUE(dialog->Shows()[0].save);
  EXPECT_EQ(dialog->Shows()[0].fileName, file.string());
  EXPECT_NE(ReadText(dir / "mine.frq").find("\r\n005 0150.00000 "), std::string::npos);
}

}  // namespace
}  // namespace sv::testing
