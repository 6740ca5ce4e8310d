#pragma once

#include <span>
#include <string>

#include "radiosim/sim_time.h"

namespace radiosim {

// "FE FE 08 00 03 FD": upper-case two-digit hex, single blanks.
std::string hex_text(std::span<const std::uint8_t> bytes);

// The --log file: one line per frame, "> " for received and "< " for sent, each written whole with one
// write() so that a reader following the file never sees half a line.
class FrameLog {
 public:
  FrameLog() = default;
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  ~FrameLog();

  bool open(const std::string& path, std::string& error);
  bool is_open() const { return fd_ >= 0; }
  void received(std::span<const std::uint8_t> bytes) { line("> ", bytes); }
  void sent(std::span<const std::uint8_t> bytes) { line("< ", bytes); }

 private:
  void line(const char* direction, std::span<const std::uint8_t> bytes);
  int fd_ = -1;
};

}  // namespace radiosim
