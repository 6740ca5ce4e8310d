#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "child_process.h"
#include "files/chirp_csv.h"
#include "test_host.h"
#include "app/program.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;


struct HeadlessFiles : ::testing::Test {
  sv::testing::ScratchDir scratch{"sv-headless-files"};
  fs::path dir = scratch.path();
  void SetUp() override {
    std::ofstream(dir / "IN.frq", std::ios::binary) << "* my scanner list\r\n"
                                                       "12 146.52 FM 3 120 \r\n"
                                                       "NOSUCHCOMMAND 1\r\n"
                                                       "14 2000000 FM 0 0 \r\n"
                                                       "@ 7 10 25 SCAN Fire\r\n"
                                                       "# 3 144 148 0.0125 FM SEARCH 2 m band\r\n";
  }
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
    ASSERT_TRUE(child.WaitForText("Processed Frequency File")) << child.Output();
    ASSERT_EQ(child.Stop(SIGTERM), 0) << child.Errors();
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
  ASSERT_TRUE(child.WaitForText("Processed Frequency File"));
  EXPECT_EQ(child.Stop(SIGTERM), 0);
  EXPECT_NE(child.Errors().find("Create/update of Frequency file failed!"), std::string::npos)
      << child.Errors();
  EXPECT_FALSE(fs::exists(out));
}

fs::path ChirpFixture(const char* name) { return fs::path(SV_SOURCE_DIR) / "tests/files/chirp_csv" / name; }

// The CSV is read after the frequency files, and the export written at exit after --save: the
// same files as the menus give in-process.
TEST_F(HeadlessFiles, ImportsCsvAfterTheFrequencyFilesAndExportsItAtExit) {
  const fs::path out = dir / "OUT.csv";
  const fs::path saved = dir / "OUT.frq";
  {
    ChildProcess child(SV_SORVANTA_BIN,
                       {"--headless", "--config", (dir / "SORVANTA.INI").string(), "--import-csv",
                        ChirpFixture("current.csv").string(), (dir / "IN.frq").string(),
                        "--export-csv=" + out.string(), "--save", saved.string()},
                       dir);
    ASSERT_TRUE(child.WaitForText("Imported CSV file")) << child.Output() << child.Errors();
    ASSERT_EQ(child.Stop(SIGTERM), 0) << child.Errors();
    EXPECT_NE(child.Errors().find("Import CSV: Imported 8 channels from " + ChirpFixture("current.csv").string() +
                                  ".\n1 put in free channels."),
              std::string::npos)
        << child.Errors();
  }
  const std::string log = ReadFile(dir / "stdout.txt");
  EXPECT_LT(log.find(" :Processed Frequency File "), log.find(" :Imported CSV file ")) << log;

  TestHost host;
  Program program(host, dir / "reference.ini");
  program.app.StartUp();
  program.fileCommands.Open(dir / "IN.frq");
  ASSERT_TRUE(program.fileCommands.ImportCsv(ChirpFixture("current.csv"), CsvPlacement::ByLocation));
  const std::string exported = ReadFile(out);
  EXPECT_EQ(exported, BuildChirpCsv(program.app).text);
  EXPECT_NE(exported.find("\r\n12,NOAA WX1,162.550000,"), std::string::npos) << exported;
  EXPECT_NE(ReadFile(saved).find("\r\n012 0162.55000 FM  "), std::string::npos);
}

TEST_F(HeadlessFiles, ACsvThatCannotBeImportedChangesNothingAndTheRunGoesOn) {
  const fs::path out = dir / "OUT.csv";
  {
    ChildProcess child(SV_SORVANTA_BIN,
                       {"--headless", "--config", (dir / "SORVANTA.INI").string(), (dir / "IN.frq").string(),
                        "--import-csv", ChirpFixture("broken.csv").string(), "--export-csv", out.string()},
                       dir);
    ASSERT_TRUE(child.WaitForText("not imported")) << child.Output();
    ASSERT_EQ(child.Stop(SIGTERM), 0);
    EXPECT_NE(child.Errors().find("Import CSV: Nothing imported from " + ChirpFixture("broken.csv").string() +
                                  ": line 3: a quoted field is not closed."),
              std::string::npos)
        << child.Errors();
  }
  // Only the frequency file's channel is exported.
  const std::string exported = ReadFile(out);
  EXPECT_NE(exported.find("\r\n12,,146.520000,"), std::string::npos) << exported;
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 2) << exported;
}

}  // namespace
}  // namespace sv::testing
