#pragma once
// Hears, for a test, what the core tells the run around the program: the functions the test sets
// get each new log line and the end of the configuration's writing. It listens to the app from
// its construction to its end.

#include <functional>
#include <string>

#include "core/app.h"

namespace sv::testing {

class RunProbe : public RunObserver {
 public:
  explicit RunProbe(App& app) : app_(app) { app_.SetObserver(*this); }
  ~RunProbe() override { app_.ClearObserver(); }
  RunProbe(const RunProbe&) = delete;
  RunProbe& operator=(const RunProbe&) = delete;

  std::function<void(const std::string&)> onLogLine;
  std::function<void()> onConfigurationWritten;
  std::function<void(const std::string&)> onTransferProgress;

  void LogLineAdded(const std::string& line) override {
    if (onLogLine) onLogLine(line);
  }
  void ConfigurationWritten() override {
    if (onConfigurationWritten) onConfigurationWritten();
  }
  void TransferProgressed(const std::string& line) override {
    if (onTransferProgress) onTransferProgress(line);
  }

 private:
  App& app_;
};

}  // namespace sv::testing
