#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app.h"
#include "core/configuration.h"
#include "scratch_dir.h"
#include "test_host.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

struct ConfigurationTest : ::testing::Test {
  TestHost host;
  App app{host};
  sv::testing::ScratchDir scratch{"sv-config"};
  fs::path dir = scratch.path();

  void SetUp() override { app.IniPath = dir / "SORVANTA.INI"; }

  void WriteIni(const std::string& text) { std::ofstream(app.IniPath, std::ios::binary) << text; }
  std::string ReadIni() const {
    std::ifstream in(app.IniPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The keys of each section, in file order.
  std::vector<std::pair<std::string, std::vector<std::string>>> Layout() const {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::istringstream in(ReadIni());
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (line.front() == '[')
        out.push_back({line.substr(1, line.size() - 2), {}});
      else
        out.back().second.push_back(line.substr(0, line.find('=')));
    }
    return out;
  }
};

TEST_F(ConfigurationTest, NoFileGivesTheDocumentedDefaults) {
  app.ReadConfiguration();
  for (int n = 0; n < kRadioCount; ++n) {
    const RadioProfile& r = app.Radios[n];
    EXPECT_EQ(r.Name, RadioProfile::PadName("Radio" + std::to_string(n)));
    EXPECT_EQ(r.BaudIndex, 0);
    EXPECT_EQ(r.DataBits, 8);
    EXPECT_EQ(r.StopBits, 1);
    EXPECT_EQ(r.ComPort, 1);
    EXPECT_EQ(r.FlowControl, kFalse);
    EXPECT_EQ(r.SignalDetect, SignalDetection::None);
    EXPECT_EQ(r.Protocol, Protocol::Local);
    EXPECT_EQ(r.Address, 8);
    EXPECT_EQ(r.MaxChan, 99);
    EXPECT_EQ(r.MinChan, 0);
    EXPECT_EQ(r.MaxFreq, 0);  // the section name counts as 0, not the start value
    EXPECT_EQ(r.MinFreq, 0);
    EXPECT_EQ(r.Timeout, 0);
  }
  EXPECT_EQ(app.Options.ResumeTime, 10);
  EXPECT_EQ(app.Options.DelayTime, 0);
  EXPECT_EQ(app.Options.PriorityTime, 0);
  EXPECT_EQ(app.Options.ScanSpeed, 0);
  EXPECT_EQ(app.CurRadio, 0);
  EXPECT_EQ(app.Options.UseRadioMemory, 0);
  EXPECT_EQ(app.Options.PriorityOn, kFalse);
  EXPECT_EQ(app.Options.BanksOn, kFalse);
  EXPECT_EQ(app.SpectrumStart, 0);
  EXPECT_EQ(app.SpectrumWidth, 0);
  EXPECT_EQ(app.DbFileName, "Sorvanta.dbf");
}

TEST_F(ConfigurationTest, WritesEverySectionAndKeyInOrder) {
  app.ReadConfiguration();
  app.WriteConfiguration();
  EXPECT_FALSE(app.ConfigurationWriteFailed);
  const std::vector<std::string> radioKeys = {"NAME", "BAUD",   "BITS",    "STOP",    "PORT",    "FLOW",    "DETECT",
                                              "PROTOCOL", "ADDR", "MAXCHAN", "MINCHAN", "MAXFREQ", "MINFREQ", "TIMEOUT",
                                              "RIGMODEL"};
  const std::vector<std::string> globalKeys = {"USESTD", "MEMSYNC", "PRIORITY",  "USEBANKS", "SIGRSM",
                                               "LOGGING", "MEMORY", "RSMTIME",  "DLYTIME",  "PRIORTIME",
                                               "SPEED",  "RADIOSEL", "DBFILE", "STARTFRQ", "RESOLVE",
                                               "RIGCTLD"};
  const auto layout = Layout();
  ASSERT_EQ(layout.size(), 9u);
  for (int n = 0; n < kRadioCount; ++n) {
    EXPECT_EQ(layout[n].first, "Radio" + std::to_string(n));
    EXPECT_EQ(layout[n].second, radioKeys);
  }
  EXPECT_EQ(layout[8].first, "GLOBALS");
  EXPECT_EQ(layout[8].second, globalKeys);

  const std::string text = ReadIni();
  EXPECT_NE(text.find("NAME=Radio3              \n"), std::string::npos);
  EXPECT_NE(text.find("RSMTIME=10\n"), std::string::npos);
  EXPECT_NE(text.find("DBFILE=Sorvanta.dbf\n"), std::string::npos);
  EXPECT_NE(text.find("FLOW=0\n"), std::string::npos);
  EXPECT_NE(text.find("PRIORITY=0\n"), std::string::npos);
}

TEST_F(ConfigurationTest, HamlibProfileKeepsItsModelAndFilesWithoutOneReadAsBefore) {
  WriteIni(
      "[Radio0]\nPROTOCOL=6\nRIGMODEL=3040\nPORT=2\nBAUD=2\nTIMEOUT=90\n"
      "[Radio1]\nPROTOCOL=1\n"
      "[Radio2]\nPROTOCOL=7\nRIGMODEL=-5\n"
      "[Radio3]\nPROTOCOL=6\nRIGMODEL=12345678\n");
  app.ReadConfiguration();
  EXPECT_EQ(app.Radios[0].Protocol, Protocol::Hamlib);
  EXPECT_EQ(app.Radios[0].RigModel, 3040);
  EXPECT_EQ(app.Radios[0].ComPort, 2);
  EXPECT_EQ(app.Radios[0].BaudIndex, 2);
  EXPECT_EQ(app.Radios[0].Timeout, 90);
  EXPECT_EQ(app.Radios[1].Protocol, Protocol::Icom);
  EXPECT_EQ(app.Radios[1].RigModel, 0);  // an older file has no model
  EXPECT_EQ(app.Radios[2].Protocol, Protocol::Local);
  EXPECT_EQ(app.Radios[2].RigModel, 0);
  EXPECT_EQ(app.Radios[3].RigModel, kRigModelMax);
  app.WriteConfiguration();
  const std::string text = ReadIni();
  EXPECT_NE(text.find("RIGMODEL=3040\n"), std::string::npos);
  app.Radios[0] = RadioProfile{};
  app.ReadConfiguration();
  EXPECT_EQ(app.Radios[0].RigModel, 3040);
  EXPECT_EQ(app.Radios[0].Protocol, Protocol::Hamlib);
}

TEST_F(ConfigurationTest, NetworkPortSettingIsKeptAndAbsentInOldFiles) {
  WriteIni("[GLOBALS]\nRSMTIME=5\n");
  app.ReadConfiguration();
  EXPECT_EQ(app.RigctldListen, "") << "a file from before the setting leaves the port off";
  EXPECT_EQ(app.Options.ResumeTime, 5);
  app.RigctldListen = "0.0.0.0:4532";
  app.WriteConfiguration();
  EXPECT_NE(ReadIni().find("RESOLVE=0\nRIGCTLD=0.0.0.0:4532\n"), std::string::npos) << "after the other keys";
  app.RigctldListen.clear();
  app.ReadConfiguration();
  EXPECT_EQ(app.RigctldListen, "0.0.0.0:4532");
}

TEST_F(ConfigurationTest, NetworkPortIdleLimitIsReadAndLeftAsWritten) {
  struct Case {
    const char* file;
    long long seconds;
  };
  const Case cases[] = {
      {"[GLOBALS]\nRSMTIME=5\n", 60},  // older files: the default
      {"[GLOBALS]\nRIGCTLD_IDLE=300\n", 300},
      {"[GLOBALS]\nrigctld_idle = 0\n", 0},
      {"[GLOBALS]\nRIGCTLD_IDLE=86400\n", 86400},
      {"[GLOBALS]\nRIGCTLD_IDLE=86401\n", 60},
      {"[GLOBALS]\nRIGCTLD_IDLE=-1\n", 60},
      {"[GLOBALS]\nRIGCTLD_IDLE=x\n", 0},  // no number reads as 0, as for every key
      {"[Radio0]\nRIGCTLD_IDLE=5\n", 60},
  };
  for (const Case& c : cases) {
    WriteIni(c.file);
    EXPECT_EQ(ReadRigctldIdle(app.IniPath).count(), c.seconds) << c.file;
  }
  // Set by hand only: the exit's write keeps the line as it stands.
  WriteIni("[GLOBALS]\nRIGCTLD_IDLE=300\n");
  app.ReadConfiguration();
  app.WriteConfiguration();
  EXPECT_NE(ReadIni().find("[GLOBALS]\nRIGCTLD_IDLE=300\nUSESTD="), std::string::npos) << ReadIni();
  EXPECT_EQ(ReadRigctldIdle(app.IniPath).count(), 300);
}

TEST_F(ConfigurationTest, CorrectionsAndNumbersAsText) {
  WriteIni(
      "[Radio0]\nPROTOCOL=9\nMAXFREQ=1300.5\nMINFREQ=  50000 kHz\nBAUD=6\nBITS=9\nSTOP=3\nPORT=0\nMINCHAN=2\n"
      "[Radio1]\nNAME=Scanner\nMAXFREQ=130000000\nBAUD=4\nBITS=7\nSTOP=2\nPORT=4\nPROTOCOL=5\n"
      "[GLOBALS]\nRSMTIME=5000\nRADIOSEL=8\nMEMORY=255\nRESOLVE=13\n");
  app.ReadConfiguration();
  const RadioProfile& r0 = app.Radios[0];
  EXPECT_EQ(r0.Protocol, Protocol::Local);
  EXPECT_EQ(r0.MaxFreq, 1300);  // ten-hertz units, never megahertz
  EXPECT_EQ(r0.MinFreq, 50000);
  EXPECT_EQ(r0.BaudIndex, 0);
  EXPECT_EQ(r0.DataBits, 8);
  EXPECT_EQ(r0.StopBits, 1);
  EXPECT_EQ(r0.ComPort, 1);
  EXPECT_EQ(r0.MinChan, 0);
  const RadioProfile& r1 = app.Radios[1];
  EXPECT_EQ(r1.Name, RadioProfile::PadName("Scanner"));
  EXPECT_EQ(r1.MaxFreq, 130000000);
  EXPECT_EQ(r1.BaudIndex, 4);
  EXPECT_EQ(r1.DataBits, 7);
  EXPECT_EQ(r1.StopBits, 2);
  EXPECT_EQ(r1.ComPort, 4);
  EXPECT_EQ(r1.Protocol, Protocol::Opto);
  EXPECT_EQ(app.Options.ResumeTime, 10);
  EXPECT_EQ(app.CurRadio, 0);
  EXPECT_EQ(app.Options.UseRadioMemory, 255);
  EXPECT_EQ(app.SpectrumWidth, 0);

  app.WriteConfiguration();
  const std::string text = ReadIni();
  EXPECT_NE(text.find("RSMTIME=10\n"), std::string::npos);
  EXPECT_NE(text.find("RADIOSEL=0\n"), std::string::npos);
  EXPECT_NE(text.find("PROTOCOL=0\n"), std::string::npos);
  EXPECT_NE(text.find("MAXFREQ=1300\n"), std::string::npos);
  EXPECT_NE(text.find("MEMORY=255\n"), std::string::npos);
  EXPECT_NE(text.find("NAME=Scanner             \n"), std::string::npos);
}

TEST_F(ConfigurationTest, ResumeTimeBounds) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"0", 10}, {"1", 1}, {"1000", 1000}, {"1001", 10}, {"-3", 10}, {"abc", 10}};
  for (const auto& c : cases) {
    WriteIni(std::string("[GLOBALS]\nRSMTIME=") + c.value + "\n");
    app.ReadConfiguration();
    EXPECT_EQ(app.Options.ResumeTime, c.expected) << c.value;
  }
}

TEST_F(ConfigurationTest, GarbageNeverStopsTheStartAndStaysInRange) {
  WriteIni(
      "[Radio0]\nNAME=A name far longer than twenty characters\nBAUD=x\nDETECT=77\nADDR=99999\nMAXCHAN=5000\n"
      "TIMEOUT=-40\nMAXFREQ=9e99\nFLOW=-1\n"
      "[GLOBALS]\nUSESTD=7\nMEMSYNC=-1\nSIGRSM=300\nSPEED=250\nPRIORTIME=99999999\nDLYTIME=-5\nSTARTFRQ=junk\n"
      "RADIOSEL=\nPRIORITY=2\n");
  app.ReadConfiguration();
  const RadioProfile& r = app.Radios[0];
  EXPECT_EQ(r.Name, "A name far longer t ");  // 19 characters come back, held as 20
  EXPECT_EQ(r.BaudIndex, 0);
  EXPECT_EQ(r.SignalDetect, SignalDetection::None);
  EXPECT_EQ(r.Address, 8);
  EXPECT_EQ(r.MaxChan, 999);
  EXPECT_EQ(r.Timeout, 0);
  EXPECT_EQ(r.FlowControl, kTrue);
  EXPECT_GT(r.MaxFreq, 0);
  EXPECT_EQ(app.Options.UseStdFreqs, 1);
  EXPECT_EQ(app.Options.MemorySync, 1);
  EXPECT_EQ(app.Options.SignalResume, 1);
  EXPECT_EQ(app.Options.ScanSpeed, 100);
  EXPECT_GE(app.Options.PriorityTime, 0);
  EXPECT_EQ(app.Options.DelayTime, 0);
  EXPECT_EQ(app.SpectrumStart, 0);
  EXPECT_EQ(app.CurRadio, 0);
  EXPECT_EQ(app.Options.PriorityOn, kTrue);
}

TEST_F(ConfigurationTest, LongDatabasePathAndLongDelaySurviveARestart) {
  const std::string path = "/srv/radio/" + std::string(150, 'd') + "/services.dbf";
  app.DbFileName = path;
  app.Options.DelayTime = 250000;
  app.WriteConfiguration();
  app.DbFileName.clear();
  app.Options.DelayTime = 0;
  app.ReadConfiguration();
  EXPECT_EQ(app.DbFileName, path);
  EXPECT_EQ(app.Options.DelayTime, 250000);
}

TEST_F(ConfigurationTest, UnwritableFileIsReported) {
  app.IniPath = dir / "missing-file-as-folder";
  fs::create_directories(app.IniPath);  // a folder where the file should be
  app.WriteConfiguration();
  EXPECT_TRUE(app.ConfigurationWriteFailed);
}

TEST_F(ConfigurationTest, IniValueTurnsTrueAndFalseIntoDigits) {
  app.WriteIniValue("S", "A", "True");
  app.WriteIniValue("S", "B", "False");
  app.WriteIniValue("S", "C", "true");
  const std::string text = ReadIni();
  EXPECT_NE(text.find("A=1\n"), std::string::npos);
  EXPECT_NE(text.find("B=0\n"), std::string::npos);
  EXPECT_NE(text.find("C=true\n"), std::string::npos);
}

}  // namespace
}  // namespace sv
