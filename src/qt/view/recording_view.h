#pragma once
// Parms > Recording: a modal dialog over the RecordingDialog model, with its level meter.

#include <QWidget>

#include "ui/recording_dialog.h"

class QProgressBar;

namespace sv::view {

class RecordingView : public QWidget {
 public:
  explicit RecordingView(RecordingDialog& model, QWidget* parent = nullptr);
  QProgressBar* Meter() const { return meter_; }

 private:
  QProgressBar* meter_;
};

}  // namespace sv::view
