#include "ui/message_log_place.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <system_error>

#include "platform/file_kind.h"
#include "platform/regular_file.h"

namespace sv {
namespace {

constexpr std::array<std::string_view, 4> kKeys = {"left", "top", "width", "height"};

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

LogPlace PlaceBesideMain(const LogPlacing& p) {
  const FrameMargins& f = p.frame;
  const int frameWidth = p.width + f.left + f.right;
  const int frameHeight = p.height + f.top + f.bottom;
  const ScreenRect& main = p.main;
  const std::array<ScreenRect, 4> places = {
      ScreenRect{main.Right(), main.top, frameWidth, frameHeight},
      ScreenRect{main.left, main.Bottom(), frameWidth, frameHeight},
      ScreenRect{main.left - frameWidth, main.top, frameWidth, frameHeight},
      ScreenRect{main.left, main.top - frameHeight, frameWidth, frameHeight},
  };
  for (const ScreenRect& r : places)
    if (p.room.Empty() || p.room.Contains(r)) return {r.left, r.top, p.width, p.height};

  // Shorter below, still whole lines wide, if four lines fit there; else narrower beside it.
  const int heightBelow = p.room.Bottom() - main.Bottom() - f.top - f.bottom;
  const int widthBeside = p.room.Right() - main.Right() - f.left - f.right;
  if (heightBelow >= 4 * p.lineHeight + 8 && main.width <= p.room.width) {
    const int left = std::max(p.room.left, std::min(main.left, p.room.Right() - frameWidth));
    return {left, main.Bottom(), p.width, heightBelow};
  }
  if (widthBeside >= 40 * p.charWidth) return {main.Right(), main.top, widthBeside, p.height};
  return {main.Right(), main.top, p.width, p.height};
}

ScreenRect OnScreen(ScreenRect client, const ScreenRect& room, const FrameMargins& frame) {
  if (room.Empty()) return client;
  const ScreenRect r{client.left - frame.left, client.top - frame.top, client.width + frame.left + frame.right,
                     client.height + frame.top + frame.bottom};
  // The top-left corner wins where the frame is larger than the screen: the title bar stays on it.
  client.left = std::max(room.left, std::min(r.left, room.Right() - r.width)) + frame.left;
  client.top = std::max(room.top, std::min(r.top, room.Bottom() - r.height)) + frame.top;
  return client;
}

std::string FormatKeptPlace(const ScreenRect& client) {
  return fmt::format("{} {}\n{} {}\n{} {}\n{} {}\n", kKeys[0], client.left, kKeys[1], client.top, kKeys[2],
                     client.width, kKeys[3], client.height);
}

std::optional<ScreenRect> ParseKeptPlace(std::string_view text) {
  std::array<std::optional<int>, 4> figures;
  while (!text.empty()) {
    const auto end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    const auto gap = line.find(' ');
    if (gap == std::string_view::npos) continue;
    const auto key = std::find(kKeys.begin(), kKeys.end(), line.substr(0, gap));
    if (key == kKeys.end()) continue;
    const std::string_view value = Trimmed(line.substr(gap + 1));
    int n = 0;
    const auto [at, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || at != value.data() + value.size()) return std::nullopt;
    figures[static_cast<std::size_t>(key - kKeys.begin())] = n;
  }
  if (!std::all_of(figures.begin(), figures.end(), [](const auto& f) { return f.has_value(); })) return std::nullopt;
  const ScreenRect client{*figures[0], *figures[1], *figures[2], *figures[3]};
  if (client.Empty()) return std::nullopt;
  return client;
}

// A FIFO in the file's place would hold the open (or the read) for ever, at start and at exit.
std::optional<ScreenRect> ReadKeptPlace(const std::filesystem::path& file) {
  constexpr std::size_t kLargestPlace = 4096;
  const FileText read = ReadRegularFile(file, kLargestPlace);
  if (read.status != FileReadStatus::Ok) return std::nullopt;
  return ParseKeptPlace(read.text);
}

bool WriteKeptPlace(const std::filesystem::path& file, const ScreenRect& client) {
  if (!WriteTargetProblem(file).empty()) return false;
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << FormatKeptPlace(client);
  out.close();
  return static_cast<bool>(out);
}

}  // namespace sv
