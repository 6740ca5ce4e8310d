#pragma once
// An application on the test host with a recording display, and a scratch folder of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "core/app.h"
#include "fake_display.h"
#include "files/file_context.h"
#include "scratch_dir.h"
#include "test_host.h"

namespace sv::testing {

// Records built field by field; flags: V valid, D delay, A attenuator, R resume.
inline MemoryChannel Chan(std::int32_t freq, std::uint8_t mode, std::int16_t count, std::int32_t time,
                          std::uint8_t signal, std::string_view flags, std::string service) {
  MemoryChannel ch;
  ch.Freq = freq;
  ch.Mode = mode;
  ch.Count = count;
  ch.Time = time;
  ch.Signal = signal;
  ch.Valid = ToFlag(flags.find('V') != std::string_view::npos);
  ch.Delay = ToFlag(flags.find('D') != std::string_view::npos);
  ch.Att = ToFlag(flags.find('A') != std::string_view::npos);
  ch.Resume = ToFlag(flags.find('R') != std::string_view::npos);
  ch.Service = std::move(service);
  return ch;
}
inline ScanBank Scan(Flag valid, std::int16_t start, std::int16_t stop, std::string service) {
  ScanBank b;
  b.Valid = valid;
  b.Start = start;
  b.Stop = stop;
  b.Service = std::move(service);
  return b;
}
inline SearchBank Search(Flag valid, std::int32_t start, std::int32_t stop, std::int32_t step, std::uint8_t mode,
                         std::string service) {
  SearchBank b;
  b.Valid = valid;
  b.StartFreq = start;
  b.StopFreq = stop;
  b.Step = step;
  b.Mode = mode;
  b.Service = std::move(service);
  return b;
}

// The Status window as the operations drive it.
struct StatusRecorder : ProgressWindow {
  void SetAction(const std::string& text) override { action = text; }
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  void ShowProgress(int step) override {
    ++steps;
    lastStep = step;
    if (onStep) onStep(step);
  }
  std::string action;
  bool visible = false;
  int steps = 0;
  int lastStep = -1;
  std::function<void(int)> onStep;
};

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() {
    app.SetDisplay(display);
  }

  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  MemoryChannel& Ch(int i) { return app.Store.Channels[static_cast<std::size_t>(i)]; }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    for (const auto& line : app.MessageLines)
      if (!line.empty()) lines.push_back(line.substr(line.find(" :") + 2));
    return lines;  // newest first
  }

  TestHost host;
  App app{host};
  FakeDisplay display;
  FileContext ctx{app, FileViews(display)};
  sv::testing::ScratchDir scratch{"sv-files"};
  std::filesystem::path dir = scratch.path();
};

}  // namespace sv::testing
