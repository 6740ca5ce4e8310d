// A new user's first start: no configuration, no database and nothing else in the working
// directory. The program names what it hears from the starter database it finds beside itself.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "child_process.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

// The program is started from inside this folder and leaves it at once.
class StartIn {
 public:
  explicit StartIn(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
  ~StartIn() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

TEST(FirstStart, EmptyWorkingDirectoryNamesAHitFromTheShippedDatabase) {
  const sv::testing::ScratchDir scratch("sv-first-start");
  const fs::path dir = scratch.path();
  const fs::path work = dir / "work", cfg = dir / "cfg", simOut = dir / "sim", out = dir / "out";
  for (const fs::path& d : {work, cfg, simOut, out}) fs::create_directories(d);

  ChildProcess sim(SV_RADIOSIM, {"--protocol", "opto", "--link", (cfg / "com1").string(), "--signal", "156.8:9"},
                   simOut);
  ASSERT_TRUE(sim.WaitForText("radiosim ready")) << sim.Errors();
  std::ofstream(cfg / "SORVANTA.INI") << "[Radio0]\nNAME=Simulator\nBAUD=4\nPORT=1\nPROTOCOL=5\nADDR=8\nDETECT=2\n"
                                         "TIMEOUT=100\nMAXFREQ=99900000\nMINFREQ=50000\n";
  std::ofstream(cfg / "scan.frq", std::ios::binary) << "14 146.52 FM 0 0 VALID NODELAY \r\n"
                                                       "16 156.8 FM 0 0 VALID NODELAY \r\n"
                                                       "SCAN\r\n";
  const fs::path saved = out / "saved.frq";
  {
    std::optional<ChildProcess> program;
    {
      StartIn in(work);
      program.emplace(SV_SORVANTA_BIN,
                      std::vector<std::string>{"--headless", "--config", (cfg / "SORVANTA.INI").string(),
                                               (cfg / "scan.frq").string(), "--save", saved.string()},
                      out);
    }
    ASSERT_TRUE(program->WaitForText("CH 016 0156.80000mhz"))
        << program->Output() << program->Errors();
    ASSERT_EQ(program->Stop(SIGTERM), 0);
  }
  const std::string log = ReadFile(out / "stdout.txt");
  EXPECT_NE(log.find("Loading new DBF file " + (fs::path(SV_BINARY_DIR) / "share/sorvanta/Sorvanta.dbf").string()),
            std::string::npos)
      << log;
  EXPECT_EQ(ReadFile(out / "stderr.txt").find("DB Read"), std::string::npos) << ReadFile(out / "stderr.txt");
  EXPECT_TRUE(fs::is_empty(work)) << "nothing is written into the working directory";

  // The hit's channel carries the service from the database; 146.52 had no signal, so no name.
  const std::string text = ReadFile(saved);
  const std::size_t ch16 = text.find("\r\n016 0156.80000 ");
  ASSERT_NE(ch16, std::string::npos) << text;
  const std::string line16 = text.substr(ch16 + 2, text.find("\r\n", ch16 + 2) - ch16 - 2);
  EXPECT_TRUE(line16.ends_with("Marine ch 16 distress safety and calling")) << line16;
  const std::size_t ch14 = text.find("\r\n014 0146.52000 ");
  ASSERT_NE(ch14, std::string::npos) << text;
  EXPECT_EQ(text.substr(ch14, text.find("\r\n", ch14 + 2) - ch14).find("Amateur"), std::string::npos);
  sim.Stop(SIGTERM);
}

}  // namespace
}  // namespace sv::testing
