#pragma once
// The Status window: the name of the running operation, a progress bar and Cancel. Cancel only
// raises CancelRequested; the operations look at it between their steps.

#include "core/app.h"
#include "files/file_context.h"
#include "platform/forms/drawing_surface.h"
#include "platform/forms/label.h"
#include "platform/forms/window.h"

namespace sv {

class StatusWindow : public ProgressWindow {
 public:
  explicit StatusWindow(App& app);

  void SetAction(const std::string& text) override { ActionLbl.SetCaption(text); }
  void Show() override { Status.Show(); }
  void Hide() override { Status.Hide(); }
  void ShowProgress(int step) override;

  Window Status{"Status"};
  Label ActionLbl{"ActionLbl"};
  DrawingSurface Progress{"Progress"};
  Label percent{"percent"};
  Button Cancel{"Cancel"};

 private:
  App& app_;
};

}  // namespace sv
