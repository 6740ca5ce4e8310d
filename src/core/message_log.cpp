#include "core/app.h"
#include "platform/date_time.h"

namespace sv {

void App::LogMessage(const std::string& text) {
  for (std::size_t n = MessageLines.size() - 1; n > 0; --n) MessageLines[n] = std::move(MessageLines[n - 1]);
  MessageLines[0] = FormatDateTime(host.Now(), "m/d/yy h:mm:ssa/p") + " :" + text;
  if (logEcho) logEcho(MessageLines[0]);
  display().MessageLogChanged();
}

}  // namespace sv
