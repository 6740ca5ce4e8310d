#pragma once
// Where the message log window goes, in screen pixels: beside or below the main window where the
// screen has room, or where the user put it in an earlier run.
//
// A kept place is the client area's rectangle, not the frame's. The client area is what the
// window system itself places and reports; the frame is known to the program only through what
// the window manager says about it, and an X11 manager that maps a window exactly where it was
// asked to says it late or not at all. Put back before the window is mapped, the client area
// lands where it was, and with it the frame the same manager draws around it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sv {

struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  // One past the last column and row.
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool Empty() const { return width <= 0 || height <= 0; }
  bool Contains(const ScreenRect& r) const {
    return r.left >= left && r.top >= top && r.Right() <= Right() && r.Bottom() <= Bottom();
  }
  bool Intersects(const ScreenRect& r) const {
    return !Empty() && !r.Empty() && r.left < Right() && left < r.Right() && r.top < Bottom() && top < r.Bottom();
  }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The window manager's frame around a client area.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

struct LogPlace {
  int frameLeft = 0;
  int frameTop = 0;
  int width = 0;  // of the client area
  int height = 0;

  ScreenRect Frame(const FrameMargins& m) const {
    return {frameLeft, frameTop, width + m.left + m.right, height + m.top + m.bottom};
  }
  friend bool operator==(const LogPlace&, const LogPlace&) = default;
};

struct LogPlacing {
  ScreenRect main;   // the main window's frame
  ScreenRect room;   // the screen's available area; empty when not known
  int width = 0;     // the log's client area as it is made
  int height = 0;
  FrameMargins frame;  // the log's frame
  int lineHeight = 0;  // of the log's font
  int charWidth = 0;
};

// Beside the main window first, then below it, then on its left, then above it: the first of
// these where the whole log fits on the screen. A main window in the middle of a small screen
// leaves room for none: the log gets shorter below it (or narrower beside it) rather than
// covering its controls, and as a last resort runs off the screen's edge on the right.
LogPlace PlaceBesideMain(const LogPlacing& p);

// A kept client area on the screen there is now (a smaller one, or one screen fewer, than when it
// was kept): moved just far enough that its whole frame is on it, as far as it fits.
ScreenRect OnScreen(ScreenRect client, const ScreenRect& room, const FrameMargins& frame);

std::string FormatKeptPlace(const ScreenRect& client);
// Nothing for text that does not name all four figures, or names an empty window.
std::optional<ScreenRect> ParseKeptPlace(std::string_view text);

// The file that keeps the place between runs. Reading a missing or unreadable file gives
// nothing; writing makes its folder if need be and says whether the file was written.
std::optional<ScreenRect> ReadKeptPlace(const std::filesystem::path& file);
bool WriteKeptPlace(const std::filesystem::path& file, const ScreenRect& client);

}  // namespace sv
