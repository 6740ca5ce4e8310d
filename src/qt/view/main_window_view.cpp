#include "qt/view/main_window_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "qt/view/binders.h"
#include "ui/message_log_place.h"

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
QLabel[role="cell"] { border: 1px solid #1d2125; font-weight: bold; }
QStatusBar { background-color: #d4d0c8; color: black; }
QStatusBar QLabel { color: black; padding: 0 4px; }
QToolTip { color: black; background-color: #ffffe1; border: 1px solid #767676; }
)";

// A digit cell's wheel: whole notches, however finely a touchpad reports them.
class WheelHook : public QObject {
 public:
  WheelHook(QObject* target, std::function<void(int)> notches) : QObject(target), notches_(std::move(notches)) {
    target->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Wheel) return false;
    rest_ += static_cast<QWheelEvent*>(e)->angleDelta().y();
    const int n = rest_ / 120;
    rest_ -= n * 120;
    if (n != 0) notches_(n);
    return true;
  }

 private:
  std::function<void(int)> notches_;
  int rest_ = 0;
};

// The meter cells' lettering at the window's smallest.
constexpr double kCellPoints = 9.5;
// Digits three times their own size fill a large screen; beyond that a window is just big.
constexpr double kLargestScale = 3.0;

void SetRole(QWidget* w, const char* role) { w->setProperty("role", QString::fromLatin1(role)); }

QGroupBox* Group(Frame& model, QWidget* parent) {
  auto* box = new QGroupBox(parent);
  BindFrame(model, box);
  return box;
}

// A service box takes the width a larger window gives its row, up to what a long service text
// needs.
QLineEdit* Widen(QLineEdit* e) {
  const int least = e->width();
  e->setMinimumWidth(least);
  e->setMaximumWidth(least * 2);
  e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return e;
}

// The layout inside one of the frames below the bank panels, which sit a little further in.
template <typename Layout>
Layout* Framed(QGroupBox* box) {
  auto* layout = new Layout(box);
  layout->setContentsMargins(6, 8, 6, 4);
  return layout;
}

// The field grid of a bank panel, beside its scroll bar: captions on row 0 over their fields.
QGridLayout* FieldGrid(QHBoxLayout* row) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  row->addLayout(grid, 1);
  return grid;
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
  // What the larger displays leave of a larger window spreads between the frames, not into
  // blank space around the digits.
  column->addWidget(BuildMemoryPanel());
  column->addStretch(1);
  column->addWidget(BuildScanPanel());
  column->addStretch(1);
  column->addWidget(BuildSearchPanel());
  column->addStretch(1);
  column->addWidget(BuildVfoPanel());
  column->addStretch(1);
  auto* meterRow = new QHBoxLayout;
  meterRow->addWidget(BuildSignalFrame(), 3);
  meterRow->addWidget(BuildOptionsFrame(), 1);
  column->addLayout(meterRow);
  column->addStretch(1);
  column->addWidget(BuildOperationsFrame());
  column->addStretch(1);
  setCentralWidget(front);

  auto* status = new QLabel(this);
  BindLabel(model.windowStatus.StatusLbl, status, false);
  Remember(model.windowStatus.StatusLbl, status);
  statusBar()->addWidget(status, 1);
  statusBar()->setSizeGripEnabled(true);

  saveTimer_ = new QTimer(this);
  saveTimer_->setSingleShot(true);
  saveTimer_->setInterval(500);
  connect(saveTimer_, &QTimer::timeout, this, [this] { SavePlace(); });

  QPointer<MainWindowView> guard(this);
  model.digitFont.Observe([guard] {
    if (guard) guard->ApplyDigitFace();
  });
  ApplyDigitFace();
  BindWindow(model.window, this);
}

QWidget* MainWindowView::WidgetFor(const Control& control) const {
  for (const auto& [c, w] : widgets_)
    if (c == &control) return w;
  return nullptr;
}

MainWindowView::~MainWindowView() { SavePlace(); }

void MainWindowView::Remember(const Control& control, QWidget* widget) {
  widgets_.emplace_back(&control, widget);
}

void MainWindowView::KeepPlace(std::function<std::filesystem::path()> placeFile) { placeFile_ = std::move(placeFile); }

// The kept place goes back before the native window is made, so the window manager maps the
// window there (the message log's way, for the same reason).
void MainWindowView::setVisible(bool visible) {
  if (visible && !placeTried_ && placeFile_) {
    placeTried_ = true;
    const std::filesystem::path file = placeFile_();
    if (const std::optional<ScreenRect> kept = file.empty() ? std::nullopt : ReadKeptPlace(file)) {
      const QScreen* at = screen();
      const QRect room = at ? at->availableGeometry() : QRect();
      const ScreenRect client = OnScreen(*kept, {room.left(), room.top(), room.width(), room.height()}, {});
      setGeometry(client.left, client.top, std::max(client.width, minimumSizeHint().width()),
                  std::max(client.height, minimumSizeHint().height()));
    }
  }
  QMainWindow::setVisible(visible);
}

void MainWindowView::SavePlace() const {
  if (!placeFile_ || !isVisible()) return;
  const std::filesystem::path file = placeFile_();
  if (file.empty()) return;
  const QRect g = geometry();
  WriteKeptPlace(file, {g.left(), g.top(), g.width(), g.height()});
}

void MainWindowView::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Windows shown after this one at start (the message log) must not keep the keys: Ctrl+O and
  // the menus' Alt keys work at once.
  QTimer::singleShot(0, this, [this] {
    activateWindow();
    raise();
  });
}

void MainWindowView::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (isVisible()) saveTimer_->start();
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ScaleDisplays();
  if (isVisible()) saveTimer_->start();
}

void MainWindowView::ScaleDisplays() {
  if (!smallest_.isValid()) return;
  // The largest scale, in tenths, at which the panel still fits the window: the displays take
  // what a larger window offers, and the rest of the panel keeps its size.
  const QSize room = size();
  auto fits = [&] {
    const QSize needed = minimumSizeHint();
    return needed.width() <= room.width() && needed.height() <= room.height();
  };
  double scale = scale_;
  SetDisplayScale(scale);
  while (scale > 1.0 && !fits()) SetDisplayScale(scale = std::max(1.0, scale - 0.1));
  while (scale < kLargestScale && fits()) {
    SetDisplayScale(scale + 0.1);
    if (!fits()) {
      SetDisplayScale(scale);
      break;
    }
    scale += 0.1;
  }
}

void MainWindowView::SetDisplayScale(double scale) {
  scale = std::round(scale * 10.0) / 10.0;
  if (scale == scale_) return;
  scale_ = scale;
  for (auto& [label, points] : digitLabels_) label->setFont(face_.Font(points * scale_));
  for (QLabel* cell : meterCells_) {
    cell->setFixedSize(static_cast<int>(Twips(this, 480) * scale_), static_cast<int>(Twips(this, 330) * scale_));
    QFont f = cell->font();
    f.setPointSizeF(kCellPoints * scale_);
    cell->setFont(f);
  }
  // Measured at once: each widget up to the window, and each layout, would otherwise answer from
  // the sizes it knew before.
  auto remeasure = [this](QWidget* w) {
    for (; w && w != this; w = w->parentWidget()) w->updateGeometry();
  };
  for (auto& [label, points] : digitLabels_) remeasure(label);
  for (QLabel* cell : meterCells_) remeasure(cell);
  for (QLayout* layout : findChildren<QLayout*>()) layout->invalidate();
  if (layout()) layout()->invalidate();
}

void MainWindowView::ApplyDigitFace() {
  if (model_.digitFont.Registered())
    face_.Load();
  else
    face_.Unload();
  // The smallest window is measured with the displays at their own size; the window may always
  // be made that small again, however large the displays have grown since.
  scale_ = 1.0;
  for (auto& [label, points] : digitLabels_) label->setFont(face_.Font(points));
  for (QLabel* cell : meterCells_) {
    cell->setFixedSize(Twips(this, 480), Twips(this, 330));
    QFont f = cell->font();
    f.setPointSizeF(kCellPoints);
    cell->setFont(f);
  }
  smallest_ = minimumSizeHint();
  setMinimumSize(smallest_);
  ScaleDisplays();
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

QCheckBox* MainWindowView::Check(CheckBox& model) {
  auto* box = new QCheckBox(this);
  BindCheckBox(model, box);
  Remember(model, box);
  return box;
}

ModelComboBox* MainWindowView::Combo(ComboBox& model) {
  auto* combo = new ModelComboBox(model, this);
  BindComboBox(model, combo);
  Remember(model, combo);
  return combo;
}

QPushButton* MainWindowView::Push(Button& model, const char* role, bool paintColours) {
  auto* b = new QPushButton(this);
  SetRole(b, role);
  BindButton(model, b, paintColours);
  Remember(model, b);
  return b;
}

QPushButton* MainWindowView::Option(OptionButton& model, bool paintColours) {
  auto* b = new QPushButton(this);
  SetRole(b, paintColours ? "yellow" : "mode");
  BindOption(model, b, paintColours);
  Remember(model, b);
  return b;
}

QHBoxLayout* MainWindowView::BankRow(QGroupBox* box, ScrollBar& scroll) {
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(4, 6, 4, 4);
  row->addWidget(Scroll(scroll, Qt::Vertical));
  return row;
}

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
  grid->addWidget(Widen(Entry(m.MemServTxt, 6000)), 2, 1, 1, 8);
  grid->setColumnStretch(8, 1);
  return box;
}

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
  row->addStretch(0);
  return box;
}

QWidget* MainWindowView::BuildSearchPanel() {
  SearchPanel& s = model_.search;
  QGroupBox* box = Group(s.frame, this);
  QGridLayout* grid = FieldGrid(BankRow(box, s.SrchScroll));
  grid->addWidget(Entry(s.BankEntry, 600), 1, 0);
  grid->addWidget(Check(s.SrchValidChk), 1, 1);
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
  grid->setColumnStretch(col + 1, 1);
  return box;
}

QWidget* MainWindowView::DigitPanel(const DigitRow& digits) {
  auto* w = new QWidget(this);
  w->setAttribute(Qt::WA_StyledBackground, true);
  w->setStyleSheet(QStringLiteral("background-color:%1; border: 2px inset #555; border-radius: 3px;")
                       .arg(CssColor(digits.panel.BackColor())));
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(6, 3, 6, 3);
  row->setSpacing(1);
  auto add = [&](Label& model) {
    auto* l = new QLabel(w);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("border:none;"));
    BindLabel(model, l, true);
    Remember(model, l);
    digitLabels_.emplace_back(l, digits.points);
    row->addWidget(l);
    return l;
  };
  for (std::size_t i = 0; i < digits.cells.size(); ++i) {
    QLabel* cell = add(*digits.cells[i]);
    if (digits.wheel) {
      const int k = static_cast<int>(i + 1);
      new WheelHook(cell, [wheel = digits.wheel, k](int notches) { wheel(k, notches); });
    }
    if (digits.dot && static_cast<int>(i + 1) == digits.dotAfter) add(*digits.dot);
  }
  Remember(digits.panel, w);
  w->setToolTip(Decode(digits.panel.ToolTipText()));
  return w;
}

QLayout* MainWindowView::DigitColumn(Label& caption, const DigitRow& digits, TextBox& entry, int entryTwips) {
  auto* column = new QVBoxLayout;
  column->addWidget(Caption(caption), 0, Qt::AlignHCenter);
  column->addWidget(DigitPanel(digits));
  column->addWidget(Entry(entry, entryTwips), 0, Qt::AlignHCenter);
  return column;
}

QWidget* MainWindowView::BuildVfoPanel() {
  VfoPanel& v = model_.vfo;
  QGroupBox* box = Group(v.frame, this);
  auto* row = Framed<QHBoxLayout>(box);
  row->setSpacing(10);

  auto digitsOf = [](auto& array) {
    std::vector<Label*> out;
    for (Label& l : array) out.push_back(&l);
    return out;
  };
  // Buttons on their own, centred on the row's height.
  auto centred = [&](std::initializer_list<QWidget*> buttons) {
    auto* column = new QVBoxLayout;
    column->addStretch();
    for (QWidget* b : buttons) column->addWidget(b);
    column->addStretch();
    row->addLayout(column);
  };
  auto scrollPair = [&](int first) {
    // Named, so the upper button is made first whatever order arguments are evaluated in.
    QPushButton* up = Push(v.VFOScrlBut[first], "scroll", false);
    QPushButton* down = Push(v.VFOScrlBut[first + 1], "scroll", false);
    centred({up, down});
  };

  row->addLayout(DigitColumn(v.VFOLabel[0],
                             {v.StpBkGnd, digitsOf(v.VFOStp), &v.STPDecimal, 4, 13.0,
                              [&v](int k, int notches) { v.WheelStepDigit(k, notches); }},
                             v.StepEntry, 1500));
  scrollPair(0);
  row->addLayout(DigitColumn(v.VFOLabel[1],
                             {v.VFObckgnd, digitsOf(v.VFOFrq), &v.FRQDecimal, 4, 22.0,
                              [&v](int k, int notches) { v.WheelFreqDigit(k, notches); }},
                             v.FreqEntry, 1500));

  auto* controls = new QGridLayout;
  controls->setVerticalSpacing(3);
  controls->addWidget(Push(v.VSelBut, "yellow", true), 0, 0);
  controls->addWidget(Check(v.VFOAttChk), 1, 0);
  controls->addWidget(Caption(v.VFOLabel[2]), 2, 0);
  controls->addWidget(Combo(v.ModulationCombo), 3, 0);
  controls->addWidget(Check(v.StdChk), 4, 0);
  row->addLayout(controls);

  scrollPair(2);
  row->addLayout(DigitColumn(v.VFOLabel[3], {v.MemBkgnd, digitsOf(v.Chn), nullptr, 0, 22.0}, v.ChanEntry, 600));
  centred({Push(v.MemBut, "yellow", true)});
  row->addStretch(1);
  return box;
}

QWidget* MainWindowView::BuildSignalFrame() {
  SignalMeter& m = model_.meter;
  QGroupBox* box = Group(m.frame, this);
  auto* row = Framed<QHBoxLayout>(box);
  row->setSpacing(2);
  row->addWidget(Push(m.SigOffButton, "yellow", true));
  QPushButton* lockOut = Push(m.LockOutBut, "button", false);
  row->addWidget(lockOut);
  // Key L, wherever the focus is in the window, as a click of the button would.
  auto* key = new QShortcut(QKeySequence(Qt::Key_L), this);
  key->setContext(Qt::WindowShortcut);
  connect(key, &QShortcut::activated, this, [&m] { m.LockOutBut.Click(); });
  row->addSpacing(6);
  for (Label& cell : m.SigLab) {
    auto* l = new QLabel(box);
    SetRole(l, "cell");
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(Twips(this, 480), Twips(this, 330));
    BindLabel(cell, l, true);
    Remember(cell, l);
    meterCells_.push_back(l);
    row->addWidget(l);
  }
  row->addStretch(1);
  return box;
}

QWidget* MainWindowView::BuildOptionsFrame() {
  OperationsPanel& o = model_.operations;
  QGroupBox* box = Group(o.optionsFrame, this);
  auto* grid = Framed<QGridLayout>(box);
  grid->setVerticalSpacing(0);
  int n = 0;
  for (CheckBox* c : {&o.SyncChk, &o.PrioChk, &o.BankChk, &o.RsmChk, &o.LogChk}) {
    grid->addWidget(Check(*c), n % 3, n / 3);
    ++n;
  }
  return box;
}

QWidget* MainWindowView::BuildOperationsFrame() {
  OperationsPanel& o = model_.operations;
  QGroupBox* box = Group(o.frame, this);
  auto* column = Framed<QVBoxLayout>(box);
  column->setSpacing(4);

  auto* modes = new QHBoxLayout;
  for (OptionButton& b : o.ScanModeButton) modes->addWidget(Option(b, false));
  modes->addSpacing(12);
  modes->addWidget(Option(o.Mem2VFOButton, true));
  modes->addWidget(Option(o.VFO2MemButton, true));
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
  ModelComboBox* combo = Combo(o.RadioSelCmb);
  combo->setMinimumWidth(Twips(this, 2800));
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
