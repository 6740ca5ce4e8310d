#pragma once

#include <span>
#include <string>

#include "radiosim/sim_time.h"

namespace sv::radiosim {

// "FE FE 08 00 03 FD": upper-case two-digit hex, single blanks.
std::string HexText(std::span<const std::uint8_t> bytes);
// "FA00145000000;" or "D\r": printable ASCII as it is, CR and LF as \r and \n, a backslash doubled,
// other bytes as \xNN.
std::string PrintableText(std::span<const std::uint8_t> bytes);

// The --log file: one line per frame, "> " for received and "< " for sent, each written whole with one
// write() so that a reader following the file never sees half a line. With times stamped (--log-times)
// each line starts with the time since the simulator's start in milliseconds: "1234.567 > ...".
class FrameLog {
 public:
  FrameLog() = default;
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  ~FrameLog();

  // `asText`: frames of a text protocol, logged with PrintableText instead of HexText.
  bool Open(const std::string& path, bool asText, std::string& error);
  bool IsOpen() const { return fd_ >= 0; }
  void StampTimes(bool stamp) { stampTimes_ = stamp; }
  // `at`: when the frame was complete, for the stamp.
  void Received(std::span<const std::uint8_t> bytes, Elapsed at = Elapsed{0}) { Line("> ", bytes, at); }
  void Sent(std::span<const std::uint8_t> bytes, Elapsed at = Elapsed{0}) { Line("< ", bytes, at); }

 private:
  void Line(const char* direction, std::span<const std::uint8_t> bytes, Elapsed at);
  int fd_ = -1;
  bool asText_ = false;
  bool stampTimes_ = false;
};

}  // namespace sv::radiosim
