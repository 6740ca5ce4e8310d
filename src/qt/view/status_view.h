#pragma once
// The Qt view of the Status window: a small tool window mirroring the model's label, progress
// drawing and Cancel button.

#include <QWidget>

class QLabel;
class QPushButton;

namespace sv {

class StatusWindow;

class StatusView : public QWidget {
 public:
  explicit StatusView(StatusWindow& model, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Sync();
  StatusWindow& model_;
  QLabel* action_;
  QLabel* percent_;
  QPushButton* cancel_;
};

}  // namespace sv
