#pragma once
// "Global Parms": the three timings, a modal dialog over the GlobalParmsDialog model.

#include <QWidget>

#include "ui/global_parms_dialog.h"

namespace sv::view {

class GlobalParmsView : public QWidget {
 public:
  explicit GlobalParmsView(GlobalParmsDialog& model, QWidget* parent = nullptr);
};

}  // namespace sv::view
