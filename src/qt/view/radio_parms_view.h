#pragma once
// "Radio Parms": the profile editor, a modal dialog over the RadioParmsDialog model.

#include <QWidget>

#include "ui/radio_parms_dialog.h"

namespace sv::view {

class RadioParmsView : public QWidget {
 public:
  explicit RadioParmsView(RadioParmsDialog& model, QWidget* parent = nullptr);
};

}  // namespace sv::view
