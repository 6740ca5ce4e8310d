#include "ui/transfer_progress_window.h"

#include <algorithm>

#include <fmt/format.h>

namespace sv {

namespace {

std::string TimeLeftText(const std::optional<std::chrono::seconds>& left) {
  if (!left) return "working out the time left";
  if (*left < std::chrono::seconds{1}) return "less than a second left";
  return fmt::format("about {} left", ClockText(*left));
}

}  // namespace

std::string ClockText(std::chrono::seconds span) {
  const auto s = std::max<std::int64_t>(0, span.count());
  if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
  return fmt::format("{}:{:02}", s / 60, s % 60);
}

TransferProgressWindow::TransferProgressWindow(App& app) : app_(app) {
  window.SetBounds({2400, 2400, 5400, 1800});
  StopCmd.SetCaption("Stop");
  StopCmd.onClick = [this] {
    if (onStop) onStop();
  };
  // Closing the window by its title bar stops the transfer, as a desktop's progress windows do;
  // the window then goes when the transfer has ended.
  window.onClose = [this] { StopCmd.Click(); };
}

void TransferProgressWindow::Begin(const std::string& what, int total) {
  what_ = what;
  total_ = std::max(1, total);
  done_ = 0;
  tenthsTold_ = 0;
  started_ = lastStep_ = app_.host.Elapsed();
  window.SetCaption(what);
  Bar.SetMaximum(total_);
  Bar.SetValue(0);
  ChannelLbl.SetCaption(fmt::format("{} channels to go", total_));
  TimeLeftLbl.SetCaption(TimeLeftText(std::nullopt));
  window.Show();
}

void TransferProgressWindow::Step(int done, int channel) {
  done_ = std::clamp(done, 0, total_);
  lastStep_ = app_.host.Elapsed();
  Bar.SetValue(done_);
  ChannelLbl.SetCaption(fmt::format("channel {} ({} of {})", channel, done_, total_));
  const std::string left = TimeLeftText(TimeLeft());
  TimeLeftLbl.SetCaption(left);
  const int tenths = done_ * 10 / total_;
  if (tenths > tenthsTold_) {
    tenthsTold_ = tenths;
    app_.observer().TransferProgressed(
        fmt::format("{}: {}% (channel {}, {} of {}), {}", what_, tenths * 10, channel, done_, total_, left));
  }
}

void TransferProgressWindow::End() { window.Hide(); }

std::optional<std::chrono::seconds> TransferProgressWindow::TimeLeft() const {
  if (done_ == 0) return std::nullopt;
  const auto spent = lastStep_ - started_;
  const auto left = spent * (total_ - done_) / done_;
  // Rounded up: "about 0:00 left" while channels remain would say the work is over.
  return std::chrono::ceil<std::chrono::seconds>(left);
}

}  // namespace sv
