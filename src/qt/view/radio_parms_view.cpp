#include "qt/view/radio_parms_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qt/view/dialog_parts.h"

namespace sv::view {

using namespace dialog;

namespace {

// Caption on the left, field on the right, one row each; the frame's own font stays italic
// while its fields use the dialog's plain one.
QGridLayout* Rows(QGroupBox* box) {
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  return grid;
}

void Row(QGridLayout* grid, QWidget* caption, QWidget* field) {
  const int row = grid->rowCount();
  QFont plain = caption->font();
  plain.setItalic(false);
  caption->setFont(plain);
  grid->addWidget(caption, row, 0);
  grid->addWidget(field, row, 1);
}

}  // namespace

RadioParmsView::RadioParmsView(RadioParmsDialog& m, QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setWindowModality(Qt::ApplicationModal);
  auto* column = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(Caption(m.RadSelCaption, this));
  top->addWidget(List(m.RadSelCmb, this));
  top->addSpacing(Twips(this, 240));
  top->addWidget(Caption(m.RadNameCaption, this));
  top->addWidget(Entry(m.RadNameTxt, this, 3000), 1);
  column->addLayout(top);

  auto* frames = new QHBoxLayout;
  QGroupBox* serial = Group(m.SerialFrame, this);
  QGridLayout* s = Rows(serial);
  Row(s, Caption(m.PortCaption, serial), List(m.PortCmb, serial));
  Row(s, Caption(m.BaudCaption, serial), List(m.BaudCmb, serial));
  Row(s, Caption(m.BitsCaption, serial), List(m.BitsCmb, serial));
  Row(s, Caption(m.StopCaption, serial), List(m.StopCmb, serial));
  auto* flow = new QCheckBox(serial);
  QFont plain = flow->font();
  plain.setItalic(false);
  flow->setFont(plain);
  BindCheckBox(m.FlowChk, flow);
  s->addWidget(flow, s->rowCount(), 0, 1, 2);
  s->setRowStretch(s->rowCount(), 1);
  frames->addWidget(serial);

  QGroupBox* limits = Group(m.LimitsFrame, this);
  QGridLayout* l = Rows(limits);
  Row(l, Caption(m.OrgCaption, limits), List(m.OrgCmb, limits));
  Row(l, Caption(m.ChanLimCaption, limits), Entry(m.ChanLimTxt, limits, 700));
  Row(l, Caption(m.FrqLimCaption[0], limits), Entry(m.FrqLimTxt[0], limits, 1400));
  Row(l, Caption(m.FrqLimCaption[1], limits), Entry(m.FrqLimTxt[1], limits, 1400));
  l->setRowStretch(l->rowCount(), 1);
  frames->addWidget(limits);

  QGroupBox* program = Group(m.ProgramFrame, this);
  QGridLayout* p = Rows(program);
  Row(p, Caption(m.DetCaption, program), List(m.DetCmb, program));
  Row(p, Caption(m.ProtoCaption, program), List(m.ProtoCmb, program));
  Row(p, Caption(m.AddrCaption, program), Entry(m.AddrTxt, program, 600));
  Row(p, Caption(m.TimeoutCaption, program), List(m.TimeoutCmb, program));
  QLabel* timeoutNote = Caption(m.TimeoutNote, program);
  QFont noteFont = timeoutNote->font();
  noteFont.setItalic(false);
  timeoutNote->setFont(noteFont);
  timeoutNote->setStyleSheet(QStringLiteral("color: #b00000"));
  p->addWidget(timeoutNote, p->rowCount(), 1);
  Row(p, Caption(m.RigModelCaption, program), Entry(m.RigModelTxt, program, 900));
  p->setRowStretch(p->rowCount(), 1);
  frames->addWidget(program);
  column->addLayout(frames);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (auto [button, colours] : {std::pair{&m.OKCmd, true}, std::pair{&m.CanCmd, false}, std::pair{&m.UndoCmd, false},
                                 std::pair{&m.HelpCmd, false}}) {
    QPushButton* b = Push(*button, this, colours);
    b->setMinimumWidth(Twips(this, 1100));
    buttons->addWidget(b);
  }
  buttons->addStretch();
  column->addLayout(buttons);

  BindDialogKeys(this, m.OKCmd, m.CanCmd);
  Place(m.window, this);
}

}  // namespace sv::view
