#include "ui/status_window.h"

#include <fmt/format.h>

namespace sv {

StatusWindow::StatusWindow(App& app) : app_(app) {
  Status.SetCaption("Status");
  Status.SetBounds({2640, 2760, 4680, 2592});
  ActionLbl.SetCaption("Sorting");
  percent.SetCaption("0%");
  Cancel.SetCaption("Cancel");
  Cancel.onClick = [this] { app_.CancelRequested = kTrue; };
}

void StatusWindow::ShowProgress(int step) {
  const int p = step / 10;
  Progress.Cls();
  const Rgb frame = Status.ForeColor();
  Progress.Line(280, 480, 4280, 480, frame);
  Progress.Line(4280, 480, 4280, 1020, frame);
  Progress.Line(4280, 1020, 280, 1020, frame);
  Progress.Line(280, 1020, 280, 480, frame);
  if (p > 0) Progress.FillRect(300, 500, 300 + 40 * p, 1000, colors::Red);
  percent.SetCaption(fmt::format("{}%", p));
}

}  // namespace sv
