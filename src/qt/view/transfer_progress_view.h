#pragma once
// The progress of Load All and Set All: a small tool window over the main window with Qt's own
// progress bar, the channel under way, the time left and Stop.

#include <QWidget>

#include "ui/transfer_progress_window.h"

class QProgressBar;

namespace sv::view {

class TransferProgressView : public QWidget {
 public:
  explicit TransferProgressView(TransferProgressWindow& model, QWidget* parent = nullptr);

  QProgressBar* Bar() const { return bar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TransferProgressWindow& model_;
  QProgressBar* bar_;
};

}  // namespace sv::view
