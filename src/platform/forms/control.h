#pragma once
// Base of the control models. A control holds its state and its handlers; the view observes it
// through `Observe` and mirrors every change, and sends user input back as the same events.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sv {

// A colour as (red, green, blue), 0..255 each.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colors {
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb WindowBackground{255, 255, 255};
}  // namespace colors

// A list of callbacks; controls use it for their change notifications to the view.
template <typename... Args>
class Notifier {
 public:
  using Slot = std::function<void(Args...)>;
  void Connect(Slot slot) { slots_.push_back(std::move(slot)); }
  void Emit(Args... args) const {
    for (const auto& slot : slots_) slot(args...);
  }

 private:
  std::vector<Slot> slots_;
};

class Control {
 public:
  explicit Control(std::string name = {}) : name_(std::move(name)) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  const std::string& Name() const { return name_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { Assign(enabled_, enabled); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { Assign(visible_, visible); }
  Rgb ForeColor() const { return foreColor_; }
  void SetForeColor(Rgb c) { Assign(foreColor_, c); }
  Rgb BackColor() const { return backColor_; }
  void SetBackColor(Rgb c) { Assign(backColor_, c); }
  // The hint shown while the pointer rests on the control; empty for none.
  const std::string& ToolTipText() const { return toolTipText_; }
  void SetToolTipText(std::string text) { Assign(toolTipText_, text); }

  // The view's hook: called after any property of the control changed.
  void Observe(std::function<void()> onUpdate) { updated_.Connect(std::move(onUpdate)); }

 protected:
  void Updated() const { updated_.Emit(); }
  template <typename T>
  bool Assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    Updated();
    return true;
  }

 private:
  std::string name_;
  bool enabled_ = true;
  bool visible_ = true;
  Rgb foreColor_ = colors::Black;
  Rgb backColor_ = colors::WindowBackground;
  std::string toolTipText_;
  Notifier<> updated_;
};

}  // namespace sv
