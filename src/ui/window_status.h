#pragma once
// The main window's title and status bar: the frequency file in use, marked while channels or
// banks have changes a save would keep, and the radio's state in one line ("KENWOOD on COM1
// (/dev/ttyUSB0), 9600 baud, answering"), as users of other radio programs expect to see them.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "core/app.h"
#include "platform/forms/forms.h"

namespace sv {

struct FileState {
  std::filesystem::path file;  // empty before a file was opened or saved
  bool changed = false;
};

// "Sorvanta" alone while there is nothing to tell; "Sorvanta - marine-vhf.frq*" with changes.
std::string MainWindowTitle(const FileState& state);

// What a COM port's path leads to: the device a link points to (made absolute), the path itself
// otherwise.
std::filesystem::path ShownDevice(const std::filesystem::path& port);

// The status line of a radio profile on `device`, answering or not.
std::string RadioStatusText(const RadioProfile& radio, const std::filesystem::path& device, bool answering);

class WindowStatus {
 public:
  WindowStatus(App& app, Window& window);

  // Brings title and status line up to date: at once when `now`, otherwise at most twice a
  // second, as it is called at every refresh of the VFO.
  void Refresh(bool now = false);

  Label StatusLbl{"StatusLbl"};
  // The frequency file's state; none until the file commands are wired in.
  std::function<FileState()> fileState;
  // The device of COM port n (as the port opens it).
  std::function<std::filesystem::path(int)> portDevice;

 private:
  App& app_;
  Window& window_;
  std::chrono::milliseconds last_{-1000000};
};

}  // namespace sv
