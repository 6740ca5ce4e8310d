#pragma once
// One binder per kind of control: the widget mirrors the model, and the user's input goes back
// to the model as the same events a test sends. The model owns every value; widgets only show.

#include <QComboBox>
#include <QString>

#include <string>

#include "platform/forms/forms.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QWidget;

namespace sv::view {

QString Decode(const std::string& text);
std::string Encode(const QString& text);
QString CssColor(Rgb c);
// Twips to pixels through the screen's logical DPI.
int Twips(const QWidget* w, int twips);

// A drop-down list that tells its model when it opens and closes, and picks an item by the
// characters typed on it as the model matches them.
class ModelComboBox : public QComboBox {
 public:
  explicit ModelComboBox(ComboBox& model, QWidget* parent = nullptr);
  void showPopup() override;
  void hidePopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ComboBox& model_;
  QString typed_;
  qint64 typedAt_ = 0;
};

// `paintColours`: the label shows the model's colours (digit cells, meter cells) rather than the
// frame's own background.
void BindLabel(Label& model, QLabel* label, bool paintColours);
void BindButton(Button& model, QPushButton* button, bool paintColours);
void BindCheckBox(CheckBox& model, QCheckBox* box);
void BindOption(OptionButton& model, QAbstractButton* button, bool paintColours);
void BindComboBox(ComboBox& model, ModelComboBox* combo);
void BindScrollBar(ScrollBar& model, QScrollBar* bar);
void BindTextBox(TextBox& model, QLineEdit* edit);
void BindFrame(Frame& model, QGroupBox* box);
void BindMenuBar(MenuItem& root, QMenuBar* bar);
// A top-level window: shown and hidden with its model, closing by the title bar goes to UserClose.
void BindWindow(Window& model, QWidget* widget);
// A dialog's keys: Return and Enter press the focused button, or OK when the focus is elsewhere;
// Escape is Cancel.
void BindDialogKeys(QWidget* dialog, Button& ok, Button& cancel);

}  // namespace sv::view
