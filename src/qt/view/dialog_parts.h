#pragma once
// Widgets of the two settings dialogs, each bound to its control model.

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "qt/view/binders.h"

namespace sv::view::dialog {

// Lists and boxes: bold upright, also inside a frame whose caption is italic.
inline QFont Bold(QFont f) {
  f.setBold(true);
  f.setItalic(false);
  return f;
}

inline QLabel* Caption(Label& model, QWidget* parent) {
  auto* l = new QLabel(parent);
  BindLabel(model, l, false);
  return l;
}

inline QLineEdit* Entry(TextBox& model, QWidget* parent, int twipsWidth) {
  auto* e = new QLineEdit(parent);
  e->setFont(Bold(e->font()));
  e->setMinimumWidth(Twips(e, twipsWidth));
  BindTextBox(model, e);
  return e;
}

inline ModelComboBox* List(ComboBox& model, QWidget* parent) {
  auto* c = new ModelComboBox(model, parent);
  c->setFont(Bold(c->font()));
  BindComboBox(model, c);
  return c;
}

inline QPushButton* Push(Button& model, QWidget* parent, bool paintColours) {
  auto* b = new QPushButton(parent);
  BindButton(model, b, paintColours);
  return b;
}

inline QGroupBox* Group(Frame& model, QWidget* parent) {
  auto* box = new QGroupBox(parent);
  QFont f = box->font();
  f.setItalic(true);
  box->setFont(f);
  BindFrame(model, box);
  return box;
}

}  // namespace sv::view::dialog
