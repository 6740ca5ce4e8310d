// The Spectrum window in the whole program on the test host.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files/frequency_reader.h"
#include "scratch_dir.h"
#include "test_host.h"
#include "app/program.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

int Bars(const DrawingSurface& plot) {
  int lines = 0;
  for (const auto& cmd : plot.Commands()) lines += std::holds_alternative<DrawingSurface::LineCmd>(cmd) ? 1 : 0;
  return (lines - 102) / 2;  // past the axis and its ticks: a wipe and a bar per reading
}

TEST(SpectrumProgramTest, AFrequencyFileRedrawsAnOpenSpectrumAndExitClosesIt) {
  const sv::testing::ScratchDir scratch("sv-spectrum-program");
  const fs::path dir = scratch.path();
  std::ofstream(dir / "SORVANTA.INI") << "[GLOBALS]\nRESOLVE=9\nSTARTFRQ=14400000\n";
  std::ofstream(dir / "empty.frq") << "";
  TestHost host;
  Program program(host, dir / "SORVANTA.INI");
  App& app = program.app;
  app.StartUp();
  app.RunRequestStep();
  ASSERT_EQ(app.SpectrumWidth, 9);

  program.window.FindMenu("ViewSpectrum")->Click();
  SpectrumWindow& spectrum = program.window.spectrum;
  EXPECT_EQ(spectrum.BeginLbl.Caption(), "144.0mhz");
  EXPECT_EQ(Bars(spectrum.plot), 0);

  // A signal logged behind the window's back shows when the next file has been read.
  app.Store.Channels[7].Freq = 14500000;
  app.Store.Channels[7].Signal = 8;
  EXPECT_EQ(Bars(spectrum.plot), 0);
  ReadFrequencyFile(program.files, (dir / "empty.frq").string());
  EXPECT_EQ(Bars(spectrum.plot), 1);

  spectrum.CenterScrl.Step(2);
  EXPECT_THROW(app.ExitProgram(), ProgramEnded);
  EXPECT_FALSE(spectrum.window.Visible());
  EXPECT_EQ(app.SpectrumOpen, kFalse);
  std::ifstream in(dir / "SORVANTA.INI");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("STARTFRQ=14600000"), std::string::npos) << text;
  EXPECT_NE(text.find("RESOLVE=9"), std::string::npos);
}

}  // namespace
}  // namespace sv
