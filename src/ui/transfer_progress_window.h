#pragma once
// The small window Load All and Set All show while they run: a bar, "channel N (n of M)", the
// time left worked out from the host's clock, and Stop. It opens when a transfer begins and
// closes itself when the transfer ends, done or stopped. Each tenth of the way is also told to
// the run, which logs it where no window shows the bar.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/app.h"
#include "platform/forms/forms.h"

namespace sv {

class TransferProgressWindow {
 public:
  explicit TransferProgressWindow(App& app);

  void Begin(const std::string& what, int total);
  void Step(int done, int channel);
  void End();

  // The time the rest of the channels will take at the pace so far; none before the first one.
  std::optional<std::chrono::seconds> TimeLeft() const;

  Window window{"Transfer"};
  Label ChannelLbl{"ChannelLbl"};
  ProgressBar Bar{"Bar"};
  Label TimeLeftLbl{"TimeLeftLbl"};
  Button StopCmd{"StopCmd"};
  // What Stop does: the main window selects Manual, as its own Manual button would.
  std::function<void()> onStop;

 private:
  App& app_;
  std::string what_;
  int total_ = 1;
  int done_ = 0;
  int tenthsTold_ = 0;
  std::chrono::milliseconds started_{0};
  std::chrono::milliseconds lastStep_{0};
};

// "1:05", "12:00", "1:02:03": minutes and seconds, hours only when there are some.
std::string ClockText(std::chrono::seconds span);

}  // namespace sv
