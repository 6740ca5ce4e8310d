#pragma once
// The whole program on the test host, with a configuration file of the test's own in a scratch
// folder per test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/program.h"
#include "scratch_dir.h"
#include "test_host.h"

namespace sv::testing {

struct ProgramTest : ::testing::Test {
  ScratchDir scratch{"sv-program"};
  std::filesystem::path dir = scratch.path();
  TestHost host;
  std::unique_ptr<Program> program;

  // Builds the program on the configuration `ini` (none when empty) and runs its start-up.
  App& Start(const std::string& ini = {}) {
    if (!ini.empty()) std::ofstream(dir / "SORVANTA.INI") << ini;
    program = std::make_unique<Program>(host, dir / "SORVANTA.INI");
    program->app.StartUp();
    return program->app;
  }
  bool Logged(const std::string& text) const {
    for (const auto& line : program->app.MessageLines)
      if (line.ends_with(" :" + text)) return true;
    return false;
  }
};

}  // namespace sv::testing
