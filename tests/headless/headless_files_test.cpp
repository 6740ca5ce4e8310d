#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "child_process.h"
#include "platform/test_host.h"
#include "app/program.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;


struct HeadlessFiles : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("sv_headless_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "IN.frq", std::ios::binary) << "* my scanner list\r\n"
                                                       "12 146.52 FM 3 120 \r\n"
                                                       "NOSUCHCOMMAND 1\r\n"
                                                       "14 2000000 FM 0 0 \r\n"
                                                       "@ 7 10 25 SCAN Fire\r\n"
                                                       "# 3 144 148 0.0125 FM SEARCH 2 m band\r\n";
  }
  void TearDown() override { fs::remove_all(dir); }
};

// Everything but the first line, which carries the moment of the save.
std::string WithoutHeader(const std::string& text) { return text.substr(text.find('\n') + 1); }

TEST_F(HeadlessFiles, ReadsTheFileAtStartAndSavesItAtExit) {
  const fs::path out = dir / "OUT.frq";
  {
    ChildProcess child(SV_SORVANTA_BIN,
                       {"--headless", "--config", (dir / "SORVANTA.INI").string(), (dir / "IN.frq").string(), "--save",
                        out.string()},
                       dir);
    ASSERT_TRUE(child.WaitForText(child.StdoutPath(), "Processed Frequency File")) << ReadFile(child.StdoutPath());
    ASSERT_EQ(child.Stop(SIGTERM), 0) << ReadFile(child.StderrPath());
  }
  const std::string log = ReadFile(dir / "stdout.txt");
  EXPECT_NE(log.find(" :Processed Frequency File "), std::string::npos) << log;
  EXPECT_NE(log.find(" :Record 4 Range Error!"), std::string::npos) << log;
  ASSERT_TRUE(fs::exists(out));

  // The same store saved by File > Save in-process gives the same file.
  TestHost host;
  Program program(host, dir / "reference.ini");
  program.app.StartUp();
  program.fileCommands.Open(dir / "IN.frq");
  ASSERT_TRUE(program.fileCommands.Save(dir / "REF.frq"));
  const std::string saved = ReadFile(out);
  EXPECT_EQ(WithoutHeader(saved), WithoutHeader(ReadFile(dir / "REF.frq")));
  EXPECT_EQ(saved.rfind("*** updated on ", 0), 0u);
  EXPECT_NE(saved.find("\r\n012 0146.52000 FM  00003 00120 "), std::string::npos) << saved;
}

TEST_F(HeadlessFiles, SaveIntoAnUnwritableFolderIsReportedAndTheExitCompletes) {
  const fs::path out = dir / "no-such-folder" / "OUT.frq";
  ChildProcess child(SV_SORVANTA_BIN,
                     {"--headless", "--config", (dir / "SORVANTA.INI").string(), (dir / "IN.frq").string(), "--save",
                      out.string()},
                     dir);
  ASSERT_TRUE(child.WaitForText(child.StdoutPath(), "Processed Frequency File"));
  EXPECT_EQ(child.Stop(SIGTERM), 0);
  EXPECT_NE(ReadFile(child.StderrPath()).find("Create/update of Frequency file failed!"), std::string::npos)
      << ReadFile(child.StderrPath());
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace sv::testing
