#include "radiosim/memory_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include "radiosim/parse_util.h"

namespace sv::radiosim {

namespace {

constexpr std::size_t kLongestFile = 1 << 20;

std::string_view TrimSpace(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

bool ParseLine(std::string_view line, const Protocol& protocol, RadioState& state, std::string& why) {
  const auto parts = Split(line, ',');
  if (parts.size() != 4) {
    why = "expected CHANNEL,MHZ,MODE,ATT";
    return false;
  }
  const auto channel = ParseCount(TrimSpace(parts[0]), RadioState::kChannels - 1);
  if (!channel) {
    why = fmt::format("channel '{}' is not 0..{}", TrimSpace(parts[0]), RadioState::kChannels - 1);
    return false;
  }
  const auto freq = ParseMhz(TrimSpace(parts[1]));
  if (!freq || *freq == 0 || !state.InRange(*freq)) {
    why = fmt::format("frequency '{}' is not megahertz within {} to {}", TrimSpace(parts[1]),
                      FormatMhz(state.minFreq), FormatMhz(state.maxFreq));
    return false;
  }
  const auto mode = protocol.ModeNamed(TrimSpace(parts[2]));
  if (!mode) {
    why = fmt::format("mode '{}' is not one of {}", TrimSpace(parts[2]), protocol.ModeNames());
    return false;
  }
  const std::string_view att = TrimSpace(parts[3]);
  if (att != "0" && att != "1") {
    why = fmt::format("attenuator '{}' is not 0 or 1", att);
    return false;
  }
  auto& memory = state.MemoryAt(static_cast<int>(*channel));
  if (memory) {
    why = fmt::format("channel {} appears twice", *channel);
    return false;
  }
  Memory filled;
  filled.freq = *freq;
  filled.mode = *mode;
  filled.att = att == "1";
  memory = filled;
  return true;
}

}  // namespace

bool ParseMemoryText(std::string_view text, const Protocol& protocol, RadioState& state, std::string& error) {
  int number = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const auto end = rest.find('\n');
    const std::string_view raw = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    ++number;
    const std::string_view line = TrimSpace(raw);
    if (line.empty() || line.front() == '#') continue;
    std::string why;
    if (!ParseLine(line, protocol, state, why)) {
      error = fmt::format("line {}: {}: {}", number, why, line);
      return false;
    }
  }
  return true;
}

std::string MemoryText(const Protocol& protocol, const RadioState& state) {
  std::string text;
  for (int channel = 0; channel < RadioState::kChannels; ++channel) {
    const auto& memory = state.MemoryAt(channel);
    if (!memory) continue;
    text += fmt::format("{},{},{},{}\n", channel, FormatMhz(memory->freq), protocol.ModeName(memory->mode),
                        memory->att ? 1 : 0);
  }
  return text;
}

bool ReadMemoryFile(const std::string& path, const Protocol& protocol, RadioState& state, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    if (errno == ENOENT) return true;
    error = fmt::format("--memory {}: {}", path, std::strerror(errno));
    return false;
  }
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= kLongestFile) {
    text.append(buffer, n);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    error = fmt::format("--memory {}: cannot read it", path);
    return false;
  }
  if (text.size() > kLongestFile) {
    error = fmt::format("--memory {}: larger than {} bytes, not a memory file", path, kLongestFile);
    return false;
  }
  std::string why;
  if (!ParseMemoryText(text, protocol, state, why)) {
    error = fmt::format("--memory {}: {}", path, why);
    return false;
  }
  return true;
}

bool WriteMemoryFile(const std::string& path, const Protocol& protocol, const RadioState& state,
                     std::string& error) {
  const std::string text = MemoryText(protocol, state);
  const std::string temporary = fmt::format("{}.radiosim-{}", path, ::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = fmt::format("cannot write {}: {}", temporary, std::strerror(errno));
    return false;
  }
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      done += static_cast<std::size_t>(written);
    }
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    error = fmt::format("cannot write {}: {}", temporary, std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = fmt::format("cannot replace {}: {}", path, std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace sv::radiosim
