// g++ 12 takes the move of a drawing command's variant for a read of an unset member (a known false
// positive of -Wmaybe-uninitialized with std::variant); every command is fully built. Building the
// commands here, out of line, keeps that warning out of every file that draws.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "platform/forms/drawing_surface.h"

namespace sv {

void DrawingSurface::Line(int x1, int y1, int x2, int y2, Rgb color) { Push(LineCmd{x1, y1, x2, y2, color}); }

void DrawingSurface::FillRect(int x1, int y1, int x2, int y2, Rgb color) {
  Push(FillRectCmd{x1, y1, x2, y2, color});
}

void DrawingSurface::Print(std::string text, Rgb color) { Push(TextRowCmd{nextRow_++, std::move(text), color}); }

void DrawingSurface::Push(Command c) {
  commands_.push_back(std::move(c));
  Updated();
}

}  // namespace sv
