/*
 * Builds the alerts dialog from top to bottom: the rule list with its buttons, a framed two-column
 * grid for the chosen rule, and a bottom row of buttons. Widgets are bound to the model's controls
 * as they are made, so the view keeps no values of its own. The bindings refer to the model, which
 * must outlive the view.
 */
#include "qt/view/alerts_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qt/view/dialog_parts.h"

namespace sv::view {

using namespace dialog;

namespace {

QCheckBox* Check(CheckBox& model, QWidget* parent) {
  auto* c = new QCheckBox(parent);
  BindCheckBox(model, c);
  return c;
}

}  // namespace

AlertsView::AlertsView(AlertsDialog& m, QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setWindowModality(Qt::ApplicationModal);
  auto* column = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(Caption(m.ListCaption, this));
  ModelComboBox* list = List(m.RuleList, this);
  list->setMinimumWidth(Twips(list, 3600));
  top->addWidget(list, 1);
  for (Button* b : {&m.AddCmd, &m.RemoveCmd}) top->addWidget(Push(*b, this, false));
  column->addLayout(top);

  QGroupBox* frame = Group(m.frame, this);
  auto* grid = new QGridLayout(frame);
  grid->setVerticalSpacing(4);
  int row = 0;
  grid->addWidget(Check(m.EnabledChk, frame), row++, 1);
  // The model sets the order of these rows; `row` also counts the extra rows slipped in below, so
  // later boxes move down by themselves.
  for (auto [caption, box] : m.RuleBoxes()) {
    grid->addWidget(Caption(*caption, frame), row, 0);
    QLineEdit* e = Entry(*box, frame, 5400);
    if (box == &m.StrengthTxt || box == &m.LimitTxt) e->setMaximumWidth(Twips(e, 900));
    grid->addWidget(e, row++, 1);
    if (box == &m.StrengthTxt) {
      grid->addWidget(Caption(m.HoursCaption, frame), row, 0);
      auto* hours = new QHBoxLayout;
      for (TextBox* t : {&m.FromTxt, &m.ToTxt}) {
        QLineEdit* h = Entry(*t, frame, 600);
        h->setMaximumWidth(Twips(h, 700));
        hours->addWidget(h);
      }
      // The stretch takes the spare width, keeping the two hour boxes together at the left.
      hours->addStretch();
      grid->addLayout(hours, row++, 1);
    }
    if (box == &m.LimitTxt) {
      grid->addWidget(Check(m.AtEndChk, frame), row++, 1);
      grid->addWidget(Check(m.NotifyChk, frame), row++, 1);
    }
  }
  QLabel* problem = Caption(m.Problem, frame);
  problem->setStyleSheet(QStringLiteral("color: #b00000"));
  grid->addWidget(problem, row++, 0, 1, 2);
  column->addWidget(frame);

  auto* buttons = new QHBoxLayout;
  // Only Apply is painted in its model's colours.
  for (auto [button, colours] : {std::pair{&m.ApplyCmd, true}, std::pair{&m.FireCmd, false}, std::pair{&m.CloseCmd, false}})
    buttons->addWidget(Push(*button, this, colours));
  column->addLayout(buttons);

  // Enter thus applies the rule, and Escape closes the dialog.
  BindDialogKeys(this, m.ApplyCmd, m.CloseCmd);
  Place(m.window, this);
}

}  // namespace sv::view
