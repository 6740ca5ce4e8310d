#include "qt/view/main_window_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "qt/view/binders.h"

namespace sv::view {

namespace {

// The panel's palette: a dark front panel, light lettering, amber frame titles.
const char* const kPanelStyle = R"(
QMainWindow, QWidget#front { background-color: #33383d; }
QMenuBar { background-color: #d4d0c8; color: black; }
QGroupBox {
  color: #f0c24a; font-style: italic; font-weight: bold;
  border: 1px solid #5d666e; border-radius: 4px; margin-top: 9px; padding: 2px;
  background-color: #3b4147;
}
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }
QLabel { color: #d8dde2; }
QLabel[role="small"] { color: #aeb7bf; font-size: 7.5pt; }
QLabel[role="value"] {
  color: #9cff9c; background-color: black; border: 1px solid #222; font-weight: bold;
  font-family: monospace; padding: 0 3px;
}
QCheckBox { color: #d8dde2; font-size: 8pt; }
QCheckBox:disabled { color: #7d868e; }
QCheckBox::indicator { width: 10px; height: 10px; border: 1px solid #111; background-color: #f4f4ea; }
QCheckBox::indicator:checked { background-color: #f0c24a; border: 2px solid #f4f4ea; }
QCheckBox::indicator:disabled { background-color: #6b737a; }
QLineEdit {
  border: none; color: black; font-weight: bold; font-size: 9.5pt; padding: 1px 2px;
  selection-background-color: #0a246a;
}
QLineEdit:disabled { color: #777; }
QComboBox { font-weight: bold; background-color: white; color: black; padding: 0 4px; }
QPushButton[role="mode"] {
  background-color: #5a636b; color: white; border: 1px solid #1d2125; border-radius: 3px;
  padding: 3px 8px; font-weight: bold;
}
QPushButton[role="mode"]:checked { background-color: #f0c24a; color: black; }
QPushButton[role="mode"]:disabled { background-color: #454c52; color: #7d868e; }
QPushButton[role="yellow"] { font-weight: bold; font-size: 7.5pt; border: 1px solid #1d2125; border-radius: 3px; padding: 2px 6px; }
QPushButton[role="yellow"]:disabled { color: #8a8a50; }
QPushButton[role="scroll"] {
  background-color: #5a636b; color: white; border: 1px solid #1d2125; border-radius: 3px;
  font-weight: bold; padding: 2px 4px;
}
QLabel[role="cell"] { border: 1px solid #1d2125; font-weight: bold; font-size: 9.5pt; }
)";

void SetRole(QWidget* w, const char* role) { w->setProperty("role", QString::fromLatin1(role)); }

QGroupBox* Group(Frame& model, QWidget* parent) {
  auto* box = new QGroupBox(parent);
  BindFrame(model, box);
  return box;
}

}  // namespace

MainWindowView::MainWindowView(MainWindow& model, QWidget* parent) : QMainWindow(parent), model_(model) {
  setStyleSheet(QString::fromLatin1(kPanelStyle));
  BindMenuBar(model.menu.root, menuBar());

  auto* front = new QWidget(this);
  front->setObjectName(QStringLiteral("front"));
  auto* column = new QVBoxLayout(front);
  column->setContentsMargins(6, 4, 6, 6);
  column->setSpacing(3);
  column->addWidget(BuildMemoryPanel());
  column->addWidget(BuildScanPanel());
  column->addWidget(BuildSearchPanel());
  column->addWidget(BuildVfoPanel());
  auto* meterRow = new QHBoxLayout;
  meterRow->addWidget(BuildSignalFrame(), 3);
  meterRow->addWidget(BuildOptionsFrame(), 1);
  column->addLayout(meterRow);
  column->addWidget(BuildOperationsFrame());
  setCentralWidget(front);

  QPointer<MainWindowView> guard(this);
  model.digitFont.Observe([guard] {
    if (guard) guard->ApplyDigitFace();
  });
  ApplyDigitFace();
  BindWindow(model.window, this);
}

void MainWindowView::closeEvent(QCloseEvent* event) {
  event->ignore();
  model_.window.UserClose();
}

QWidget* MainWindowView::WidgetFor(const Control& control) const {
  for (const auto& [c, w] : widgets_)
    if (c == &control) return w;
  return nullptr;
}

void MainWindowView::Remember(const Control& control, QWidget* widget) { widgets_.emplace_back(&control, widget); }

void MainWindowView::ApplyDigitFace() {
  if (model_.digitFont.Registered())
    face_.Load();
  else
    face_.Unload();
  for (auto& [label, points] : digitLabels_) label->setFont(face_.Font(points));
}

QLabel* MainWindowView::Caption(Label& model) {
  auto* l = new QLabel;
  SetRole(l, "small");
  BindLabel(model, l, false);
  Remember(model, l);
  return l;
}

QLabel* MainWindowView::Value(Label& model) {
  auto* l = new QLabel;
  SetRole(l, "value");
  l->setAlignment(Qt::AlignCenter);
  BindLabel(model, l, false);
  Remember(model, l);
  return l;
}

QLineEdit* MainWindowView::Entry(TextBox& model, int twipsWidth) {
  auto* e = new QLineEdit(this);
  e->setAlignment(Qt::AlignCenter);
  e->setFixedWidth(Twips(this, twipsWidth));
  BindTextBox(model, e);
  Remember(model, e);
  return e;
}

QScrollBar* MainWindowView::Scroll(ScrollBar& model, Qt::Orientation orientation) {
  auto* bar = new QScrollBar(orientation, this);
  BindScrollBar(model, bar);
  Remember(model, bar);
  return bar;
}

QWidget* MainWindowView::BuildMemoryPanel() {
  MemoryPanel& m = model_.memory;
  QGroupBox* box = Group(m.frame, this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(4, 6, 4, 4);
  row->addWidget(Scroll(m.MemScroll, Qt::Vertical));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  row->addLayout(grid, 1);

  auto* chan = Entry(m.ChanEntry, 600);
  grid->addWidget(chan, 1, 0);
  auto* checks = new QHBoxLayout;
  for (CheckBox* c : {&m.MemValidChk, &m.MemDelayChk, &m.MemAttChk, &m.MemRsmChk}) {
    auto* w = new QCheckBox(box);
    BindCheckBox(*c, w);
    Remember(*c, w);
    checks->addWidget(w);
  }
  grid->addLayout(checks, 1, 1);
  grid->addWidget(Caption(m.captions[0]), 0, 2, Qt::AlignHCenter);
  grid->addWidget(Entry(m.FreqEntry, 1500), 1, 2);
  auto* mode = new ModelComboBox(m.ModulationCombo, box);
  BindComboBox(m.ModulationCombo, mode);
  Remember(m.ModulationCombo, mode);
  grid->addWidget(mode, 1, 3);
  struct Counter {
    Label& caption;
    CounterLabel& value;
  };
  int col = 4;
  for (const Counter& c : {Counter{m.captions[1], m.MemCntLbl}, Counter{m.captions[2], m.MemTimeLbl},
                           Counter{m.captions[3], m.MemSigLbl}, Counter{m.captions[4], m.MemTsmpLbl}}) {
    grid->addWidget(Caption(c.caption), 0, col, Qt::AlignHCenter);
    QLabel* v = Value(c.value);
    v->setMinimumWidth(Twips(this, &c.value == &m.MemTsmpLbl ? 1900 : 650));
    v->setToolTip(QStringLiteral("Double-click to reset"));
    grid->addWidget(v, 1, col++);
  }
  grid->addWidget(Caption(m.captions[5]), 2, 0);
  grid->addWidget(Entry(m.MemServTxt, 6000), 2, 1, 1, 7, Qt::AlignLeft);
  grid->setColumnStretch(8, 1);
  return box;
}

QWidget* MainWindowView::BuildScanPanel() {
  ScanPanel& s = model_.scan;
  QGroupBox* box = Group(s.frame, this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(4, 6, 4, 4);
  row->addWidget(Scroll(s.ScanScroll, Qt::Vertical));
  row->addWidget(Entry(s.BankEntry, 600));
  auto* valid = new QCheckBox(box);
  BindCheckBox(s.ScanValidChk, valid);
  Remember(s.ScanValidChk, valid);
  row->addWidget(valid);
  row->addSpacing(8);
  row->addWidget(Caption(s.captions[0]));
  row->addWidget(Entry(s.StartEntry, 600));
  row->addWidget(Caption(s.captions[1]));
  row->addWidget(Entry(s.StopEntry, 600));
  row->addSpacing(8);
  row->addWidget(Caption(s.captions[2]));
  row->addWidget(Entry(s.ScanSrvcTxt, 3600));
  row->addStretch(1);
  return box;
}

QWidget* MainWindowView::BuildSearchPanel() {
  SearchPanel& s = model_.search;
  QGroupBox* box = Group(s.frame, this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(4, 6, 4, 4);
  row->addWidget(Scroll(s.SrchScroll, Qt::Vertical));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  row->addLayout(grid, 1);
  grid->addWidget(Entry(s.BankEntry, 600), 1, 0);
  auto* valid = new QCheckBox(box);
  BindCheckBox(s.SrchValidChk, valid);
  Remember(s.SrchValidChk, valid);
  grid->addWidget(valid, 1, 1);
  int col = 2;
  for (auto [caption, entry] : {std::pair{&s.captions[0], &s.StartEntry}, std::pair{&s.captions[1], &s.StopEntry},
                                std::pair{&s.captions[2], &s.StepEntry}}) {
    grid->addWidget(Caption(*caption), 0, col, Qt::AlignHCenter);
    grid->addWidget(Entry(*entry, 1500), 1, col++);
  }
  auto* mode = new ModelComboBox(s.ModulationCombo, box);
  BindComboBox(s.ModulationCombo, mode);
  Remember(s.ModulationCombo, mode);
  grid->addWidget(mode, 1, col++);
  grid->addWidget(Caption(s.captions[3]), 0, col, Qt::AlignHCenter);
  grid->addWidget(Entry(s.SrchSrvcTxt, 4200), 1, col++);
  grid->setColumnStretch(col, 1);
  return box;
}

QWidget* MainWindowView::DigitPanel(Frame& panel, std::vector<Label*> digits, Label* dot, int dotAfter, double points) {
  auto* w = new QWidget(this);
  w->setAttribute(Qt::WA_StyledBackground, true);
  w->setStyleSheet(QStringLiteral("background-color:%1; border: 2px inset #555; border-radius: 3px;")
                       .arg(CssColor(panel.BackColor())));
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(6, 3, 6, 3);
  row->setSpacing(1);
  auto add = [&](Label& model) {
    auto* l = new QLabel(w);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("border:none;"));
    BindLabel(model, l, true);
    Remember(model, l);
    digitLabels_.emplace_back(l, points);
    row->addWidget(l);
  };
  for (std::size_t i = 0; i < digits.size(); ++i) {
    add(*digits[i]);
    if (dot && static_cast<int>(i + 1) == dotAfter) add(*dot);
  }
  Remember(panel, w);
  return w;
}

QWidget* MainWindowView::BuildVfoPanel() {
  VfoPanel& v = model_.vfo;
  QGroupBox* box = Group(v.frame, this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(6, 8, 6, 4);
  row->setSpacing(10);

  auto button = [&](Button& model, const char* role, bool colours) {
    auto* b = new QPushButton(box);
    SetRole(b, role);
    BindButton(model, b, colours);
    Remember(model, b);
    return b;
  };
  auto digitsOf = [](auto& array) {
    std::vector<Label*> out;
    for (Label& l : array) out.push_back(&l);
    return out;
  };

  // Step value: small digits with their entry box below.
  auto* step = new QVBoxLayout;
  step->addWidget(Caption(v.VFOLabel[0]), 0, Qt::AlignHCenter);
  step->addWidget(DigitPanel(v.StpBkGnd, digitsOf(v.VFOStp), &v.STPDecimal, 4, 13.0));
  step->addWidget(Entry(v.StepEntry, 1500), 0, Qt::AlignHCenter);
  row->addLayout(step);

  auto* freqButtons = new QVBoxLayout;
  freqButtons->addStretch();
  freqButtons->addWidget(button(v.VFOScrlBut[0], "scroll", false));
  freqButtons->addWidget(button(v.VFOScrlBut[1], "scroll", false));
  freqButtons->addStretch();
  row->addLayout(freqButtons);

  auto* freq = new QVBoxLayout;
  freq->addWidget(Caption(v.VFOLabel[1]), 0, Qt::AlignHCenter);
  freq->addWidget(DigitPanel(v.VFObckgnd, digitsOf(v.VFOFrq), &v.FRQDecimal, 4, 22.0));
  freq->addWidget(Entry(v.FreqEntry, 1500), 0, Qt::AlignHCenter);
  row->addLayout(freq);

  auto* controls = new QGridLayout;
  controls->setVerticalSpacing(3);
  controls->addWidget(button(v.VSelBut, "yellow", true), 0, 0);
  auto* att = new QCheckBox(box);
  BindCheckBox(v.VFOAttChk, att);
  Remember(v.VFOAttChk, att);
  controls->addWidget(att, 1, 0);
  controls->addWidget(Caption(v.VFOLabel[2]), 2, 0);
  auto* mode = new ModelComboBox(v.ModulationCombo, box);
  BindComboBox(v.ModulationCombo, mode);
  Remember(v.ModulationCombo, mode);
  controls->addWidget(mode, 3, 0);
  auto* stdBox = new QCheckBox(box);
  BindCheckBox(v.StdChk, stdBox);
  Remember(v.StdChk, stdBox);
  controls->addWidget(stdBox, 4, 0);
  row->addLayout(controls);

  auto* chanButtons = new QVBoxLayout;
  chanButtons->addStretch();
  chanButtons->addWidget(button(v.VFOScrlBut[2], "scroll", false));
  chanButtons->addWidget(button(v.VFOScrlBut[3], "scroll", false));
  chanButtons->addStretch();
  row->addLayout(chanButtons);

  auto* chan = new QVBoxLayout;
  chan->addWidget(Caption(v.VFOLabel[3]), 0, Qt::AlignHCenter);
  QWidget* chanDigits = DigitPanel(v.MemBkgnd, digitsOf(v.Chn), nullptr, 0, 22.0);
  chan->addWidget(chanDigits);
  chan->addWidget(Entry(v.ChanEntry, 600), 0, Qt::AlignHCenter);
  row->addLayout(chan);

  auto* mem = new QVBoxLayout;
  mem->addStretch();
  mem->addWidget(button(v.MemBut, "yellow", true));
  mem->addStretch();
  row->addLayout(mem);
  row->addStretch(1);
  return box;
}

QWidget* MainWindowView::BuildSignalFrame() {
  SignalMeter& m = model_.meter;
  QGroupBox* box = Group(m.frame, this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(6, 8, 6, 4);
  row->setSpacing(2);
  auto* off = new QPushButton(box);
  SetRole(off, "yellow");
  BindButton(m.SigOffButton, off, true);
  Remember(m.SigOffButton, off);
  row->addWidget(off);
  row->addSpacing(6);
  for (Label& cell : m.SigLab) {
    auto* l = new QLabel(box);
    SetRole(l, "cell");
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(Twips(this, 480), Twips(this, 330));
    BindLabel(cell, l, true);
    Remember(cell, l);
    row->addWidget(l);
  }
  row->addStretch(1);
  return box;
}

QWidget* MainWindowView::BuildOptionsFrame() {
  OperationsPanel& o = model_.operations;
  QGroupBox* box = Group(o.optionsFrame, this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(6, 8, 6, 4);
  grid->setVerticalSpacing(0);
  int n = 0;
  for (CheckBox* c : {&o.SyncChk, &o.PrioChk, &o.BankChk, &o.RsmChk, &o.LogChk}) {
    auto* w = new QCheckBox(box);
    BindCheckBox(*c, w);
    Remember(*c, w);
    grid->addWidget(w, n % 3, n / 3);
    ++n;
  }
  return box;
}

QWidget* MainWindowView::BuildOperationsFrame() {
  OperationsPanel& o = model_.operations;
  QGroupBox* box = Group(o.frame, this);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(6, 8, 6, 4);
  column->setSpacing(4);

  auto* modes = new QHBoxLayout;
  auto option = [&](OptionButton& model, bool colours) {
    auto* b = new QPushButton(box);
    SetRole(b, colours ? "yellow" : "mode");
    BindOption(model, b, colours);
    Remember(model, b);
    modes->addWidget(b);
  };
  for (OptionButton& b : o.ScanModeButton) option(b, false);
  modes->addSpacing(12);
  option(o.Mem2VFOButton, true);
  option(o.VFO2MemButton, true);
  column->addLayout(modes);

  auto* row = new QHBoxLayout;
  auto* speed = new QVBoxLayout;
  QLabel* speedLabel = Caption(o.speedlabel);
  speedLabel->setStyleSheet(QStringLiteral("font-family: monospace;"));
  speed->addWidget(speedLabel);
  QScrollBar* bar = Scroll(o.Speedbar, Qt::Horizontal);
  bar->setMinimumWidth(Twips(this, 2400));
  speed->addWidget(bar);
  row->addLayout(speed);
  row->addSpacing(10);
  auto pair = [&](Label& caption, QWidget* value) {
    auto* v = new QVBoxLayout;
    v->addWidget(Caption(caption), 0, Qt::AlignHCenter);
    v->addWidget(value, 0, Qt::AlignHCenter);
    row->addLayout(v);
  };
  pair(o.PriorityCaption, Entry(o.PriorityEntry, 600));
  pair(o.BankCaption, Value(o.BankLabel));
  pair(o.RsmCaption, Value(o.RsmLabel));
  row->addSpacing(10);
  auto* radio = new QVBoxLayout;
  radio->addWidget(Caption(o.RadioSelCaption));
  auto* radioRow = new QHBoxLayout;
  auto* combo = new ModelComboBox(o.RadioSelCmb, box);
  combo->setMinimumWidth(Twips(this, 2800));
  BindComboBox(o.RadioSelCmb, combo);
  Remember(o.RadioSelCmb, combo);
  radioRow->addWidget(combo);
  QLabel* sel = Value(o.SelRadLab);
  sel->setMinimumWidth(Twips(this, 360));
  radioRow->addWidget(sel);
  radio->addLayout(radioRow);
  row->addLayout(radio);
  row->addStretch(1);
  column->addLayout(row);
  return box;
}

}  // namespace sv::view
