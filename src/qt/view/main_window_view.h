#pragma once
// The main window: a receiver's front panel over the MainWindow model. Layout and looks only;
// every handler lives in the model.

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <vector>

#include "qt/view/digit_face.h"
#include "ui/main_window.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace sv::view {

class ModelComboBox;

class MainWindowView : public QMainWindow {
 public:
  explicit MainWindowView(MainWindow& model, QWidget* parent = nullptr);
  ~MainWindowView() override;

  // For the view tests: the widget bound to a control model.
  QWidget* WidgetFor(const Control& control) const;
  // The file that keeps the window's place between runs (asked for when it is read or written:
  // the configuration folder is known only once the program has started); none keeps nothing.
  void KeepPlace(std::function<std::filesystem::path()> placeFile);
  // How much larger than at its smallest the displays are drawn.
  double DisplayScale() const { return scale_; }

 protected:
  void setVisible(bool visible) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QWidget* BuildMemoryPanel();
  QWidget* BuildScanPanel();
  QWidget* BuildSearchPanel();
  QWidget* BuildVfoPanel();
  QWidget* BuildSignalFrame();
  QWidget* BuildOptionsFrame();
  QWidget* BuildOperationsFrame();

  // A row of digit cells on its coloured panel; `dot` goes in after the first `dotAfter` cells.
  struct DigitRow {
    Frame& panel;
    std::vector<Label*> cells;
    Label* dot;
    int dotAfter;
    double points;
    // The mouse wheel over digit k (1 = leftmost), notches up (+) or down (-).
    std::function<void(int k, int notches)> wheel = {};
  };
  QWidget* DigitPanel(const DigitRow& digits);
  // Caption, digits and the entry that types them, stacked.
  QLayout* DigitColumn(Label& caption, const DigitRow& digits, TextBox& entry, int entryTwips);
  void ApplyDigitFace();
  // The digits and the meter cells grow with the window beyond its smallest size.
  void ScaleDisplays();
  void SetDisplayScale(double scale);
  void SavePlace() const;

  // One maker per kind of control: the widget, bound to its model and remembered for WidgetFor.
  QLabel* Caption(Label& model);
  QLabel* Value(Label& model);
  QLineEdit* Entry(TextBox& model, int twipsWidth);
  QScrollBar* Scroll(ScrollBar& model, Qt::Orientation orientation);
  QCheckBox* Check(CheckBox& model);
  ModelComboBox* Combo(ComboBox& model);
  QPushButton* Push(Button& model, const char* role, bool paintColours);
  QPushButton* Option(OptionButton& model, bool paintColours);
  // The row of a bank panel (memory, scan, search), starting with its vertical scroll bar.
  QHBoxLayout* BankRow(QGroupBox* box, ScrollBar& scroll);
  void Remember(const Control& control, QWidget* widget);

  MainWindow& model_;
  DigitFace face_;
  std::vector<std::pair<QLabel*, double>> digitLabels_;
  std::vector<QLabel*> meterCells_;
  std::vector<std::pair<const Control*, QWidget*>> widgets_;
  double scale_ = 1.0;
  QSize smallest_;
  std::function<std::filesystem::path()> placeFile_;
  bool placeTried_ = false;
  QTimer* saveTimer_ = nullptr;
};

}  // namespace sv::view
