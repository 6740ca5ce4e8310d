#pragma once
// "Alerts": the rules and the chosen rule's boxes, a modal dialog over the AlertsDialog model.

#include <QWidget>

#include "ui/alerts_dialog.h"

namespace sv::view {

class AlertsView : public QWidget {
 public:
  explicit AlertsView(AlertsDialog& model, QWidget* parent = nullptr);
};

}  // namespace sv::view
