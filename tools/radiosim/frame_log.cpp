#include "radiosim/frame_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

namespace sv::radiosim {

std::string HexText(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text.push_back(' ');
    text += fmt::format("{:02X}", bytes[i]);
  }
  return text;
}

std::string PrintableText(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) {
    if (byte == '\r') {
      text += "\\r";
    } else if (byte == '\n') {
      text += "\\n";
    } else if (byte == '\\') {
      text += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      text.push_back(static_cast<char>(byte));
    } else {
      text += fmt::format("\\x{:02X}", byte);
    }
  }
  return text;
}

FrameLog::~FrameLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool FrameLog::Open(const std::string& path, bool asText, std::string& error) {
  asText_ = asText;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error = fmt::format("cannot open log {}: {}", path, std::strerror(errno));
    return false;
  }
  return true;
}

void FrameLog::Line(const char* direction, std::span<const std::uint8_t> bytes, Elapsed at) {
  if (fd_ < 0) return;
  std::string text;
  if (stampTimes_) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(at).count();
    text = fmt::format("{}.{:03} ", us / 1000, us % 1000);
  }
  text += direction + (asText_ ? PrintableText(bytes) : HexText(bytes)) + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a log that cannot be written must not stop the radio
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace sv::radiosim
