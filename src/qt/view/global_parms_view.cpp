#include "qt/view/global_parms_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qt/view/dialog_parts.h"

namespace sv::view {

using namespace dialog;

GlobalParmsView::GlobalParmsView(GlobalParmsDialog& m, QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setWindowModality(Qt::ApplicationModal);
  auto* column = new QVBoxLayout(this);

  QGroupBox* frame = Group(m.frame, this);
  auto* grid = new QGridLayout(frame);
  grid->setVerticalSpacing(6);
  int row = 0;
  for (auto [caption, box] : {std::pair{&m.RsmCaption, &m.RsmTxt}, std::pair{&m.DelayCaption, &m.DelayTxt},
                              std::pair{&m.PriorCaption, &m.PriorTxt}}) {
    QLabel* l = Caption(*caption, frame);
    QFont plain = l->font();
    plain.setItalic(false);
    l->setFont(plain);
    grid->addWidget(l, row, 0);
    QLineEdit* e = Entry(*box, frame, 600);
    e->setMaximumWidth(Twips(e, 800));
    grid->addWidget(e, row, 1);
    ++row;
  }
  column->addWidget(frame);

  auto* buttons = new QHBoxLayout;
  for (auto [button, colours] : {std::pair{&m.OKCmd, true}, std::pair{&m.CanCmd, false}, std::pair{&m.UndoCmd, false},
                                 std::pair{&m.HelpCmd, false}})
    buttons->addWidget(Push(*button, this, colours));
  column->addLayout(buttons);

  BindDialogKeys(this, m.OKCmd, m.CanCmd);
  Place(m.window, this);
}

}  // namespace sv::view
