#pragma once
// "Sorvanta Messages": the message log window.

#include <QWidget>

#include "ui/message_log_window.h"

namespace sv::view {

class MessageLogView : public QWidget {
 public:
  explicit MessageLogView(MessageLogWindow& model, QWidget* parent = nullptr);
};

}  // namespace sv::view
