#include "platform/serial_port.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sv {

namespace {

constexpr std::array<int, 6> kSpeeds = {300, 1200, 2400, 4800, 9600, 19200};

bool ReadInt(std::string_view& text, int& value) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc{} || ptr == begin) return false;
  text.remove_prefix(static_cast<std::size_t>(ptr - begin));
  return true;
}

bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<LineSettings> ParseLineSettings(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  LineSettings s;
  if (!text.empty() && (text.front() < '0' || text.front() > '9')) return std::nullopt;
  if (!ReadInt(text, s.baud)) return std::nullopt;
  if (std::find(kSpeeds.begin(), kSpeeds.end(), s.baud) == kSpeeds.end()) return std::nullopt;
  if (!Take(text, ' ') && !Take(text, ',')) return std::nullopt;
  if (text.empty()) return std::nullopt;
  const char parity = static_cast<char>(text.front() & ~0x20);  // either case
  if (parity != 'N' && parity != 'E' && parity != 'O') return std::nullopt;
  s.parity = parity;
  text.remove_prefix(1);
  if (!Take(text, ',')) return std::nullopt;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  if (!ReadInt(text, s.dataBits) || (s.dataBits != 7 && s.dataBits != 8)) return std::nullopt;
  if (!Take(text, ',')) return std::nullopt;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  if (!ReadInt(text, s.stopBits) || (s.stopBits != 1 && s.stopBits != 2)) return std::nullopt;
  if (!text.empty()) return std::nullopt;
  return s;
}

bool CommPort::SetSettings(std::string_view text) {
  const std::optional<LineSettings> parsed = ParseLineSettings(text);
  if (!parsed) return false;
  settingsText_ = std::string(text);
  line_ = *parsed;
  return true;
}

void CommPort::SetOutBufferCount(int count) {
  // Only emptying the queue means anything; a port has no way to invent bytes to send.
  if (count == 0 && PortOpen()) DiscardOutput();
}

bool CommPort::SetPortOpen(bool open) {
  if (!open) {
    if (PortOpen()) ClosePort();
    return true;
  }
  if (PortOpen()) return true;
  return OpenPort();
}

bool CommPort::Output(std::string_view bytes) {
  if (!PortOpen()) return false;
  if (bytes.empty()) return true;
  return Write(bytes);
}

std::string CommPort::Input() {
  if (!PortOpen()) return {};
  const int waiting = InBufferCount();
  if (waiting <= 0) return {};
  std::size_t most = static_cast<std::size_t>(waiting);
  if (inputLen_ > 0) most = std::min(most, static_cast<std::size_t>(inputLen_));
  std::string bytes = Read(most);
  if (nullDiscard_) bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  return bytes;
}

}  // namespace sv
