// g++ 12 sees the drawing commands' variant move as reading an unset member (a known false
// positive of -Wmaybe-uninitialized with std::variant); every command is fully built.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "ui/message_log_window.h"

namespace sv {

MessageLogWindow::MessageLogWindow() {
  window.SetCaption("Sorvanta Messages");
  window.SetBackColor(colors::White);
  window.SetBounds({1056, 6756, 5928, 2688});
  surface.SetBackColor(colors::White);
}

void MessageLogWindow::Draw(const std::array<std::string, 10>& lines) {
  surface.Cls();
  for (std::size_t n = 0; n < lines.size(); ++n) surface.Print(lines[n], n == 0 ? colors::Red : colors::Black);
}

}  // namespace sv
