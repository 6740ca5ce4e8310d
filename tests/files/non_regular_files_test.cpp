// Names that do not lead to an ordinary file of sane size, CHAIN lines that come back to a file
// being read or multiply the files read, and a termination asked for during a long read.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "dbf_writer.h"
#include "files/frequency_files.h"
#include "files/frequency_reader.h"
#include "files/line_fields.h"
#include "files/service_database.h"
#include "files_fixture.h"
#include "run_probe.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

class NonRegularFilesTest : public FilesTest {
 protected:
  NonRegularFilesTest() {
    app.SetDatabase(db);
    probe.onLogLine = [this](const std::string& line) { processed += line.find(":Processed Frequency File") != std::string::npos; };
  }
  fs::path Fifo(const std::string& name) {
    const fs::path path = dir / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  int Processed() const { return processed; }
  ServiceDb db{app};
  int processed = 0;
  RunProbe probe{app};
};

// Each of these would block the open (a FIFO without a writer) or never end the read (a device).
TEST_F(NonRegularFilesTest, FrequencyFileThatIsNoRegularFileIsNotOpened) {
  for (const std::string& path : {Fifo("list.frq").string(), std::string("/dev/zero"), dir.string()}) {
    SCOPED_TRACE(path);
    FileContext fresh(app);
    ReadFrequencyFile(fresh, path);
    ASSERT_FALSE(host.Boxes().empty());
    EXPECT_EQ(host.Boxes().back().text, "Could Not Open " + path);
    EXPECT_EQ(host.Boxes().back().title, "Open Error");
  }
  EXPECT_EQ(host.Boxes().size(), 3u);
}

TEST_F(NonRegularFilesTest, ChainToAFifoOrADeviceGoesOnWithTheNextLine) {
  const fs::path fifo = Fifo("next.frq");
  ReadFrequencyFile(ctx, Write("main.frq", "CHAIN " + fifo.string() + "\r\nCHAIN /dev/urandom\r\n5 1 FM 0 0 \r\n").string());
  ASSERT_EQ(host.Boxes().size(), 2u);
  EXPECT_EQ(host.Boxes()[0].text, "Could Not Open " + ToUpperAscii(fifo.string()));
  EXPECT_EQ(host.Boxes()[1].text, "Could Not Open /DEV/URANDOM");
  EXPECT_EQ(Ch(5).Freq, 100000);
}

TEST_F(NonRegularFilesTest, FrequencyFileAboveTheSizeBoundIsRefusedWithAMessage) {
  ctx.maxFileBytes = 1000;
  const std::string line = "5 1 FM 0 0 \r\n";
  std::string text;
  while (text.size() + line.size() <= 1000) text += line;
  ReadFrequencyFile(ctx, Write("fits.frq", text).string());
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(Ch(5).Freq, 100000);

  ReadFrequencyFile(ctx, Write("big.frq", text + "6 1 FM 0 0 \r\n").string());
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "Could Not Open " + (dir / "big.frq").string());
  EXPECT_EQ(Log()[0], "Frequency file " + (dir / "big.frq").string() + " is larger than 1000 bytes");
  EXPECT_EQ(Ch(6).Freq, 0);
}

TEST_F(NonRegularFilesTest, DefaultBoundIs64MiB) { EXPECT_EQ(FileContext(app).maxFileBytes, 64u << 20); }

TEST_F(NonRegularFilesTest, FileThatChainsItselfIsNotOpenedAgain) {
  struct Case {
    int chainLines;
  };
  for (const Case c : {Case{1}, Case{2}, Case{3}}) {
    SCOPED_TRACE(c.chainLines);
    const fs::path path = dir / "self.frq";
    std::string text;
    for (int i = 0; i < c.chainLines; ++i) text += "CHAIN " + path.string() + "\r\n";
    Write("self.frq", text + "5 1 FM 0 0 \r\n");
    TestHost quiet;
    App fresh(quiet);
    FileContext freshCtx(fresh);
    ReadFrequencyFile(freshCtx, path.string());
    ASSERT_EQ(quiet.Boxes().size(), 1u);
    EXPECT_EQ(quiet.Boxes()[0].text, "Could Not Open " + ToUpperAscii(path.string()));
    EXPECT_EQ(fresh.Store.Channels[5].Freq, 100000);
    EXPECT_EQ(freshCtx.chainDepth, 0);
  }
}

TEST_F(NonRegularFilesTest, LoopThroughAnotherNameOfTheSameFileIsRefused) {
  const fs::path a = Write("a.frq", "");
  fs::create_symlink(a, dir / "alias.frq");
  Write("a.frq", "CHAIN " + (dir / "b.frq").string() + "\r\n1 1 FM 0 0 \r\n");
  Write("b.frq", "CHAIN " + (dir / "alias.frq").string() + "\r\n2 1 FM 0 0 \r\n");
  ReadFrequencyFile(ctx, a.string());
  EXPECT_EQ(Processed(), 2);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_NE(Log().end(), std::find(Log().begin(), Log().end(),
                                   "CHAIN loop: " + ToUpperAscii((dir / "alias.frq").string()) + " is already being read"));
  EXPECT_EQ(Ch(1).Freq, 100000);
  EXPECT_EQ(Ch(2).Freq, 100000);
}

TEST_F(NonRegularFilesTest, TheSameFileChainedTwiceInARowIsReadTwice) {
  Write("part.frq", "7 1 FM 0 0 \r\n");
  const std::string chain = "CHAIN " + (dir / "part.frq").string() + "\r\n";
  ReadFrequencyFile(ctx, Write("main.frq", chain + "CLEAR\r\n" + chain).string());
  EXPECT_EQ(Processed(), 3);
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(Ch(7).Freq, 100000);
}

// Files that each chain the next one twice would read 2^depth files without a bound on the
// files of one read.
TEST_F(NonRegularFilesTest, OneReadOpensABoundedNumberOfFiles) {
  constexpr int kLevels = 12;
  for (int i = 0; i < kLevels; ++i) {
    const std::string next = "CHAIN " + (dir / fmt::format("l{}.frq", i + 1)).string() + "\r\n";
    Write(fmt::format("l{}.frq", i), next + next);
  }
  Write(fmt::format("l{}.frq", kLevels), "9 1 FM 0 0 \r\n");
  ctx.maxFilesPerRead = 40;
  ReadFrequencyFile(ctx, (dir / "l0.frq").string());
  EXPECT_EQ(Processed(), 40);
  EXPECT_LE(host.Boxes().size(), 1u);
  EXPECT_EQ(ctx.chainDepth, 0);

  // The next read has the whole allowance again.
  ReadFrequencyFile(ctx, (dir / fmt::format("l{}.frq", kLevels)).string());
  EXPECT_EQ(Log()[0], "Processed Frequency File " + (dir / fmt::format("l{}.frq", kLevels)).string());
  EXPECT_EQ(FileContext(app).maxFilesPerRead, 256);
}

TEST_F(NonRegularFilesTest, TerminationDuringALongReadEndsItThere) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += fmt::format("{} 1 FM 0 0 \r\n", i % 1000);
  text += "999 2 AM 0 0 \r\n";
  host.TerminateAtCheck(1, [this] { app.ExitProgram(); });
  app.IniPath = dir / "SORVANTA.INI";
  EXPECT_THROW(ReadFrequencyFile(ctx, Write("long.frq", text).string()), ProgramEnded);
  EXPECT_NE(Ch(999).Mode, 4);
  EXPECT_TRUE(fs::exists(app.IniPath));
}

TEST_F(NonRegularFilesTest, DatabaseThatIsNoRegularFileGivesTheOpenFailure) {
  fs::create_directories(dir / "svc.dbf");
  for (const std::string& path : {(dir / "svc.dbf").string(), Fifo("pipe.dbf").string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    db.LoadServiceDatabase(path);
    ASSERT_FALSE(host.Boxes().empty());
    EXPECT_EQ(host.Boxes().back().title, "DB Read");
    EXPECT_EQ(host.Boxes().back().text, "Open of Database file \n" + path + " Failed!");
  }
  for (const auto& line : Log()) EXPECT_FALSE(line.starts_with("Loading new DBF file")) << line;
}

TEST_F(NonRegularFilesTest, DbnameNamingAFifoDoesNotBlockTheFile) {
  const fs::path fifo = Fifo("pipe.dbf");
  ReadFrequencyFile(ctx, Write("main.frq", "DBNAME " + fifo.string() + "\r\n4 1 FM 0 0 \r\n").string());
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].title, "DB Read");
  EXPECT_EQ(Ch(4).Freq, 100000);
}

}  // namespace
}  // namespace sv::testing
