// The built program given names that are no ordinary files, and stopped while it reads.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "child_process.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

struct OddInputs : ::testing::Test {
  sv::testing::ScratchDir scratch{"sv-odd-inputs"};
  fs::path dir = scratch.path();
  fs::path ini = dir / "SORVANTA.INI";

  void SetUp() override { std::ofstream(dir / "ok.frq", std::ios::binary) << "5 146.52 FM 0 0 \r\n"; }
  fs::path Fifo(const std::string& name) {
    const fs::path path = dir / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// A FIFO and a device on the command line are refused at once; the file after them is read and
// SIGTERM ends the run as always.
TEST_F(OddInputs, FifoAndDeviceOnTheCommandLineAreRefused) {
  const fs::path fifo = Fifo("pipe.frq");
  ChildProcess child(SV_SORVANTA_BIN,
                     {"--headless", "--config", ini.string(), fifo.string(), "/dev/zero", (dir / "ok.frq").string()}, dir);
  ASSERT_TRUE(child.WaitForText("Processed Frequency File " + (dir / "ok.frq").string()))
      << child.Errors();
  EXPECT_EQ(child.Stop(SIGTERM), 0);
  const std::string err = child.Errors();
  EXPECT_NE(err.find("Open Error: Could Not Open " + fifo.string()), std::string::npos) << err;
  EXPECT_NE(err.find("Open Error: Could Not Open /dev/zero"), std::string::npos) << err;
}

// The same for the database named in the configuration and by a file.
TEST_F(OddInputs, FifoAsDatabaseDoesNotHoldTheStart) {
  const fs::path fifo = Fifo("pipe.dbf");
  std::ofstream(ini) << "[GLOBALS]\nDBFILE=" << fifo.string() << "\n";
  std::ofstream(dir / "db.frq", std::ios::binary) << "DBNAME " << fifo.string() << "\r\n6 1 FM 0 0 \r\n";
  ChildProcess child(SV_SORVANTA_BIN, {"--headless", "--config", ini.string(), (dir / "db.frq").string()}, dir);
  ASSERT_TRUE(child.WaitForText("Processed Frequency File")) << child.Errors();
  EXPECT_EQ(child.Stop(SIGTERM), 0);
  EXPECT_EQ(Count(child.Errors(), "DB Read: Open of Database file"), 2) << child.Errors();
}

// Files named on the command line are read before the loop starts; a termination during them
// ends the run there rather than after the last of them.
TEST_F(OddInputs, SigtermWhileCommandLineFilesAreReadEndsTheRunThere) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += fmt::format("{} {}.{:03d} FM 0 0 VALID \r\n", i % 1000, 100 + i % 400, i % 1000);
  std::ofstream(dir / "many.frq", std::ios::binary) << text;
  constexpr int kFiles = 3000;
  std::vector<std::string> args = {"--headless", "--config", ini.string()};
  for (int i = 0; i < kFiles; ++i) args.push_back((dir / "many.frq").string());
  ChildProcess child(SV_SORVANTA_BIN, args, dir);
  ASSERT_TRUE(child.WaitForText("Processed Frequency File"));
  EXPECT_EQ(child.Stop(SIGTERM), 0);
  EXPECT_LT(Count(child.Output(), "Processed Frequency File"), kFiles);
  EXPECT_TRUE(fs::exists(ini));
}

}  // namespace
}  // namespace sv::testing
