// The main window's three bank panels: memory channel, scan bank and search bank, each a row
// that starts with its scroll bar.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "qt/view/main_window_parts.h"
#include "qt/view/main_window_view.h"

namespace sv::view {

using namespace main_window_parts;

namespace {

// A service box takes the width a larger window gives its row, up to what a long service text
// needs.
QLineEdit* Widen(QLineEdit* e) {
  // Expects a box fresh from Entry, whose fixed width has already set its size. That width becomes
  // the minimum and twice it the maximum, so a box made 400 pixels wide may grow to 800.
  const int least = e->width();
  e->setMinimumWidth(least);
  e->setMaximumWidth(least * 2);
  e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return e;
}

// The field grid of a bank panel, beside its scroll bar: captions on row 0 over their fields.
QGridLayout* FieldGrid(QHBoxLayout* row) {
  // The stretch of 1 gives the grid all the width the scroll bar leaves.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  row->addLayout(grid, 1);
  return grid;
}

}  // namespace

// Installs the layout on the box, so call it once for each box. The caller adds its fields to the
// returned row, after the scroll bar.
QHBoxLayout* MainWindowView::BankRow(QGroupBox* box, ScrollBar& scroll) {
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(4, 6, 4, 4);
  row->addWidget(Scroll(scroll, Qt::Vertical));
  return row;
}

// Columns 0 to 3 hold the channel, the check boxes, the frequency and the modulation; the counters
// follow from column 4, and the service text has row 2.
QWidget* MainWindowView::BuildMemoryPanel() {
  MemoryPanel& m = model_.memory;
  QGroupBox* box = Group(m.frame, this);
  QGridLayout* grid = FieldGrid(BankRow(box, m.MemScroll));

  grid->addWidget(Entry(m.ChanEntry, 600), 1, 0);
  auto* checks = new QHBoxLayout;
  for (CheckBox* c : {&m.MemValidChk, &m.MemDelayChk, &m.MemAttChk, &m.MemRsmChk}) checks->addWidget(Check(*c));
  grid->addLayout(checks, 1, 1);
  grid->addWidget(Caption(m.captions[0]), 0, 2, Qt::AlignHCenter);
  grid->addWidget(Entry(m.FreqEntry, 1500), 1, 2);
  grid->addWidget(Combo(m.ModulationCombo), 1, 3);
  // Holds references, not copies, so the binding reaches the model's own labels and the address
  // test below can recognise MemTsmpLbl.
  struct Counter {
    Label& caption;
    CounterLabel& value;
  };
  int col = 4;
  for (const Counter& c : {Counter{m.captions[1], m.MemCntLbl}, Counter{m.captions[2], m.MemTimeLbl},
                           Counter{m.captions[3], m.MemSigLbl}, Counter{m.captions[4], m.MemTsmpLbl}}) {
    grid->addWidget(Caption(c.caption), 0, col, Qt::AlignHCenter);
    QLabel* v = Value(c.value);
    // MemTsmpLbl gets 1900 twips and the other counters 650.
    v->setMinimumWidth(Twips(this, &c.value == &m.MemTsmpLbl ? 1900 : 650));
    v->setToolTip(QStringLiteral("Double-click to reset"));
    grid->addWidget(v, 1, col++);
  }
  grid->addWidget(Caption(m.captions[5]), 2, 0);
  // Spans columns 1 to 8. Column 8 has no field above it and takes the spare width, so the service
  // box can grow without pulling the counters apart.
  grid->addWidget(Widen(Entry(m.MemServTxt, 6000)), 2, 1, 1, 8);
  grid->setColumnStretch(8, 1);
  return box;
}

// Everything sits on one line, so the captions stand beside their fields and no grid is needed.
QWidget* MainWindowView::BuildScanPanel() {
  ScanPanel& s = model_.scan;
  QGroupBox* box = Group(s.frame, this);
  QHBoxLayout* row = BankRow(box, s.ScanScroll);
  row->addWidget(Entry(s.BankEntry, 600));
  row->addWidget(Check(s.ScanValidChk));
  row->addSpacing(8);
  row->addWidget(Caption(s.captions[0]));
  row->addWidget(Entry(s.StartEntry, 600));
  row->addWidget(Caption(s.captions[1]));
  row->addWidget(Entry(s.StopEntry, 600));
  row->addSpacing(8);
  row->addWidget(Caption(s.captions[2]));
  row->addWidget(Widen(Entry(s.ScanSrvcTxt, 3600)), 1);
  // Takes what is left once the service box has reached its maximum width.
  row->addStretch(0);
  return box;
}

QWidget* MainWindowView::BuildSearchPanel() {
  SearchPanel& s = model_.search;
  QGroupBox* box = Group(s.frame, this);
  QGridLayout* grid = FieldGrid(BankRow(box, s.SrchScroll));
  grid->addWidget(Entry(s.BankEntry, 600), 1, 0);
  grid->addWidget(Check(s.SrchValidChk), 1, 1);
  // Counts on through the loop and past it: start, stop and step take columns 2 to 4, the
  // modulation 5 and the service text 6.
  int col = 2;
  for (auto [caption, entry] : {std::pair{&s.captions[0], &s.StartEntry}, std::pair{&s.captions[1], &s.StopEntry},
                                std::pair{&s.captions[2], &s.StepEntry}}) {
    grid->addWidget(Caption(*caption), 0, col, Qt::AlignHCenter);
    grid->addWidget(Entry(*entry, 1500), 1, col++);
  }
  grid->addWidget(Combo(s.ModulationCombo), 1, col++);
  grid->addWidget(Caption(s.captions[3]), 0, col, Qt::AlignHCenter);
  grid->addWidget(Widen(Entry(s.SrchSrvcTxt, 4200)), 1, col);
  grid->setColumnStretch(col, 1);
  // The empty column after the service text shares the spare width equally with it.
  grid->setColumnStretch(col + 1, 1);
  return box;
}

}  // namespace sv::view
