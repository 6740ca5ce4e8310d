#include "core/app.h"
#include "platform/date_time.h"

namespace sv {

void App::LogMessage(const std::string& text) {
  for (std::size_t n = MessageLines.size() - 1; n > 0; --n) MessageLines[n] = std::move(MessageLines[n - 1]);
  MessageLines[0] = FormatDateTime(host.Now(), "m/d/yy h:mm:ssa/p") + " :" + text;
  observer().LogLineAdded(MessageLines[0]);
  views_.log->MessageLogChanged();
}

}  // namespace sv
