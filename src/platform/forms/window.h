#pragma once
#include "platform/event_host.h"
#include "platform/forms/control.h"

namespace sv {

// A top-level window. Position and size are twips. `ShowModal` runs a nested loop on the host
// until the window is hidden again.
class Window : public Control {
 public:
  explicit Window(std::string name = {}) : Control(std::move(name)) { SetVisible(false); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, caption); }

  struct Geometry {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Geometry&, const Geometry&) = default;
  };
  const Geometry& Bounds() const { return bounds_; }
  void SetBounds(Geometry g) { Assign(bounds_, g); }

  bool Modal() const { return modal_; }

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void ShowModal(EventHost& host) {
    modal_ = true;
    SetVisible(true);
    host.RunModal([this] { return !Visible(); });
    modal_ = false;
  }

  // The user closed the window by its title bar: the handler decides (default: hide it).
  void UserClose() {
    if (onClose)
      onClose();
    else
      Hide();
  }
  std::function<void()> onClose;

 private:
  std::string caption_;
  Geometry bounds_;
  bool modal_ = false;
};

}  // namespace sv
