#pragma once
// The main window: a receiver's front panel over the MainWindow model. Layout and looks only;
// every handler lives in the model.

#include <QMainWindow>

#include <vector>

#include "qt/view/digit_face.h"
#include "ui/main_window.h"

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace sv::view {

class MainWindowView : public QMainWindow {
 public:
  explicit MainWindowView(MainWindow& model, QWidget* parent = nullptr);

  // For the view tests: the widget bound to a control model.
  QWidget* WidgetFor(const Control& control) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildMemoryPanel();
  QWidget* BuildScanPanel();
  QWidget* BuildSearchPanel();
  QWidget* BuildVfoPanel();
  QWidget* BuildSignalFrame();
  QWidget* BuildOptionsFrame();
  QWidget* BuildOperationsFrame();
  QWidget* DigitPanel(Frame& panel, std::vector<Label*> digits, Label* dot, int dotAfter, double points);
  void ApplyDigitFace();

  QLabel* Caption(Label& model);
  QLabel* Value(Label& model);
  QLineEdit* Entry(TextBox& model, int twipsWidth);
  QScrollBar* Scroll(ScrollBar& model, Qt::Orientation orientation);
  void Remember(const Control& control, QWidget* widget);

  MainWindow& model_;
  DigitFace face_;
  std::vector<std::pair<QLabel*, double>> digitLabels_;
  std::vector<std::pair<const Control*, QWidget*>> widgets_;
};

}  // namespace sv::view
