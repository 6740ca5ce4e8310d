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
#include "test_host.h"

namespace sv::testing {

struct ProgramTest : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("sv_program_" + std::to_string(::getpid()) + "_" +
                               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  TestHost host;
  std::unique_ptr<Program> program;

  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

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
