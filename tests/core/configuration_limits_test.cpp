// A configuration that is damaged or holds what cannot be written as it is.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/app.h"
#include "platform/profile.h"
#include "scratch_dir.h"
#include "test_host.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

struct ConfigurationLimitsTest : ::testing::Test {
  TestHost host;
  App app{host};
  sv::testing::ScratchDir scratch{"sv-config-limits"};
  fs::path dir = scratch.path();

  void SetUp() override { app.IniPath = dir / "SORVANTA.INI"; }
  std::string ReadIni() const {
    std::ifstream in(app.IniPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(ConfigurationLimitsTest, OversizedFileGivesTheDefaultsAndSaysSo) {
  std::ofstream(app.IniPath, std::ios::binary) << "[GLOBALS]\nRSMTIME=500\nRADIOSEL=3\n;"
                                               << std::string(kMaxProfileBytes, 'x') << "\n";
  app.ReadConfiguration();
  EXPECT_EQ(app.Options.ResumeTime, 10);
  EXPECT_EQ(app.CurRadio, 0);
  const std::string& line = app.MessageLines[0];
  EXPECT_NE(line.find(":Configuration " + app.IniPath.string() + " is larger than 4 MiB: default settings used"),
            std::string::npos)
      << line;
}

TEST_F(ConfigurationLimitsTest, RadioNameWithALineBreakIsWrittenWithoutIt) {
  app.Radios[2].Name = RadioProfile::PadName("Lab\rRX\n2");
  app.WriteConfiguration();
  EXPECT_FALSE(app.ConfigurationWriteFailed);
  EXPECT_NE(ReadIni().find("\nNAME=LabRX2" + std::string(12, ' ') + "\n"), std::string::npos) << ReadIni();
  app.ReadConfiguration();
  EXPECT_EQ(app.Radios[2].Name, RadioProfile::PadName("LabRX2"));
}

}  // namespace
}  // namespace sv
