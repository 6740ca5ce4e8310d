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
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>


#include "qt/view/binders.h"
#include "qt/view/main_window_parts.h"

namespace sv::view {

using namespace main_window_parts;

namespace {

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
