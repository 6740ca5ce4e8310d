#pragma once
// "Sorvanta Messages": the ten newest log lines. The lines live in the application, so closing
// the window loses none of them.

#include <array>
#include <string>

#include "platform/forms/forms.h"

namespace sv {

class MessageLogWindow {
 public:
  MessageLogWindow();
  // Clears the window and prints the lines, the newest (line 0) in red.
  void Draw(const std::array<std::string, 10>& lines);

  Window window{"Message"};
  DrawingSurface surface{"MessageSurface"};
};

}  // namespace sv
