#pragma once
// "Sorvanta Messages": the message log window.

#include <QWidget>

#include "ui/message_log_window.h"

namespace sv::view {

class MessageLogView : public QWidget {
 public:
  explicit MessageLogView(MessageLogWindow& model, QWidget* parent = nullptr);
  // The window the log must not cover when it first opens (the main window).
  void KeepClearOf(const QWidget* other) { clearOf_ = other; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const QWidget* clearOf_ = nullptr;
  bool placed_ = false;
};

}  // namespace sv::view
