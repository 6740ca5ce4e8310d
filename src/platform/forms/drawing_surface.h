#pragma once
#include <variant>
#include <vector>

#include "platform/forms/control.h"

namespace sv {

// A surface whose drawing persists: it keeps the list of drawing commands and the view replays
// them, so covering and uncovering a window loses nothing. Coordinates are twips.
class DrawingSurface : public Control {
 public:
  using Control::Control;

  struct LineCmd {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rgb color;
  };
  struct FillRectCmd {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rgb color;
  };
  struct TextRowCmd {
    int row = 0;  // printed rows, top to bottom
    std::string text;
    Rgb color;
  };
  using Command = std::variant<LineCmd, FillRectCmd, TextRowCmd>;

  void Cls() {
    commands_.clear();
    nextRow_ = 0;
    Updated();
  }
  void Line(int x1, int y1, int x2, int y2, Rgb color);
  void FillRect(int x1, int y1, int x2, int y2, Rgb color);
  // Prints one row of text below the previous one.
  void Print(std::string text, Rgb color);

  const std::vector<Command>& Commands() const { return commands_; }

 private:
  void Push(Command c);
  std::vector<Command> commands_;
  int nextRow_ = 0;
};

}  // namespace sv
