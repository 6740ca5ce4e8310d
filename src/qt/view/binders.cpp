#include "qt/view/binders.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <functional>

#include "platform/cp1252.h"
#include "ui/counter_label.h"
#include "ui/typed_item.h"

namespace sv::view {

QString Decode(const std::string& text) { return QString::fromStdString(StoredTextToUtf8(text)); }
std::string Encode(const QString& text) { return Utf8ToCp1252(text.toStdString()); }
QString CssColor(Rgb c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b); }
int Twips(const QWidget* w, int twips) { return twips * (w ? w->logicalDpiX() : 96) / 1440; }

namespace {

// Runs `f` on every event of one kind that reaches `target`; `consume` stops it there.
class EventHook : public QObject {
 public:
  EventHook(QObject* target, std::function<bool(QEvent*)> f) : QObject(target), f_(std::move(f)) {
    target->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override { return f_(e); }

 private:
  std::function<bool(QEvent*)> f_;
};

// Connects the model's notifications to `sync` for as long as the widget lives.
template <typename W>
void Mirror(Control& model, W* widget, std::function<void(W*)> sync) {
  QPointer<W> guard(widget);
  // The model's hint, where it gives one: a view's own (a counter's) stays otherwise.
  auto all = [&model, sync](W* w) {
    sync(w);
    if (!model.ToolTipText().empty()) w->setToolTip(Decode(model.ToolTipText()));
  };
  model.Observe([guard, all] {
    if (guard) all(guard.data());
  });
  all(widget);
}

void Common(const Control& model, QWidget* w) {
  w->setEnabled(model.Enabled());
  w->setVisible(model.Visible());
}

QString ColourSheet(const Control& model) {
  return QStringLiteral("background-color:%1;color:%2;").arg(CssColor(model.BackColor()), CssColor(model.ForeColor()));
}

}  // namespace

ModelComboBox::ModelComboBox(ComboBox& model, QWidget* parent) : QComboBox(parent), model_(model) {}
void ModelComboBox::showPopup() {
  model_.DropDown();
  QComboBox::showPopup();
}
void ModelComboBox::hidePopup() {
  QComboBox::hidePopup();
  model_.CloseUp();
}

void ModelComboBox::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (text.size() != 1 || !text.at(0).isPrint() || text.at(0).isSpace() ||
      (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QComboBox::keyPressEvent(event);
    return;
  }
  // Keys typed in quick succession spell one prefix; a pause starts a new one.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (now - typedAt_ > QApplication::keyboardInputInterval()) typed_.clear();
  typedAt_ = now;
  typed_ += text;
  // The same key again moves on to the next item it starts, as the window system's lists do.
  const bool again = typed_.size() > 1 && typed_.count(typed_.at(0)) == typed_.size();
  const std::string prefix = Encode(again ? typed_.left(1) : typed_);
  const int from = model_.ListIndex() + (typed_.size() == 1 || again ? 1 : 0);
  const int index = TypedItemIndex(model_, prefix, from);
  if (index >= 0 && index != model_.ListIndex()) {
    model_.Choose(index);
    const QSignalBlocker block(this);
    setCurrentIndex(model_.ListIndex());
  }
  event->accept();
}

void BindLabel(Label& model, QLabel* label, bool paintColours) {
  QString base = label->styleSheet();
  Mirror<QLabel>(model, label, [&model, paintColours, base](QLabel* l) {
    l->setText(Decode(model.Caption()));
    if (paintColours) l->setStyleSheet(base + ColourSheet(model));
    l->setEnabled(model.Enabled());
    if (!model.Visible()) l->setVisible(false);
  });
  auto* counter = dynamic_cast<CounterLabel*>(&model);
  new EventHook(label, [&model, counter](QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      model.Click();
      return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick && counter) {
      counter->DblClick();
      return true;
    }
    return false;
  });
}

void BindButton(Button& model, QPushButton* button, bool paintColours) {
  QString base = button->styleSheet();
  Mirror<QPushButton>(model, button, [&model, paintColours, base](QPushButton* b) {
    b->setText(Decode(model.Caption()).replace('&', "&&"));
    if (paintColours) b->setStyleSheet(base + ColourSheet(model));
    Common(model, b);
  });
  QObject::connect(button, &QPushButton::clicked, button, [&model] { model.Click(); });
}

void BindCheckBox(CheckBox& model, QCheckBox* box) {
  Mirror<QCheckBox>(model, box, [&model](QCheckBox* b) {
    b->setText(Decode(model.Caption()));
    const QSignalBlocker block(b);
    b->setChecked(model.Value() != 0);
    Common(model, b);
  });
  QObject::connect(box, &QCheckBox::clicked, box, [&model, box] {
    model.Click();
    const QSignalBlocker block(box);
    box->setChecked(model.Value() != 0);
  });
}

void BindOption(OptionButton& model, QAbstractButton* button, bool paintColours) {
  button->setCheckable(true);
  button->setAutoExclusive(false);
  QString base = button->styleSheet();
  Mirror<QAbstractButton>(model, button, [&model, paintColours, base](QAbstractButton* b) {
    b->setText(Decode(model.Caption()).replace('&', "&&"));
    const QSignalBlocker block(b);
    b->setChecked(model.Value());
    if (paintColours) b->setStyleSheet(base + ColourSheet(model));
    Common(model, b);
  });
  QObject::connect(button, &QAbstractButton::clicked, button, [&model, button] {
    model.Click();
    const QSignalBlocker block(button);
    button->setChecked(model.Value());
  });
}

void BindComboBox(ComboBox& model, ModelComboBox* combo) {
  Mirror<ModelComboBox>(model, combo, [&model](ModelComboBox* c) {
    const QSignalBlocker block(c);
    bool same = c->count() == model.ListCount();
    for (int i = 0; same && i < model.ListCount(); ++i) same = c->itemText(i) == Decode(model.ItemText(i));
    if (!same) {
      c->clear();
      for (const auto& item : model.Items()) c->addItem(Decode(item.text));
    }
    c->setCurrentIndex(model.ListIndex());
    Common(model, c);
  });
  QObject::connect(combo, &QComboBox::activated, combo, [&model, combo](int index) {
    model.Choose(index);
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(model.ListIndex());
  });
}

void BindScrollBar(ScrollBar& model, QScrollBar* bar) {
  Mirror<QScrollBar>(model, bar, [&model](QScrollBar* b) {
    const QSignalBlocker block(b);
    b->setRange(std::min(model.Min(), model.Max()), std::max(model.Min(), model.Max()));
    b->setSingleStep(model.SmallChange());
    b->setPageStep(model.LargeChange());
    b->setValue(model.Value());
    Common(model, b);
  });
  QObject::connect(bar, &QScrollBar::actionTriggered, bar, [&model, bar](int action) {
    const int wanted = bar->sliderPosition();
    if (action == QAbstractSlider::SliderMove)
      model.Drag(wanted);
    else if (action != QAbstractSlider::SliderNoAction)
      model.Step(wanted - model.Value());
    bar->setSliderPosition(model.Value());
  });
}

void BindTextBox(TextBox& model, QLineEdit* edit) {
  QString base = edit->styleSheet();
  Mirror<QLineEdit>(model, edit, [&model, base](QLineEdit* e) {
    const QSignalBlocker block(e);
    const QString text = Decode(model.Text());
    if (e->text() != text) e->setText(text);
    e->setMaxLength(model.MaxLength() > 0 ? model.MaxLength() : 32767);
    if (model.SelLength() > 0)
      e->setSelection(model.SelStart(), model.SelLength());
    else
      e->setCursorPosition(model.SelStart());
    e->setStyleSheet(base + QStringLiteral("background-color:%1;").arg(CssColor(model.BackColor())));
    Common(model, e);
  });
  // Keys go to the model's key handler; the box shows what the model made of them.
  new EventHook(edit, [&model, edit](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    auto syncSelection = [&] {
      const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
      model.SetSelection(start, static_cast<int>(edit->selectedText().size()));
    };
    // A text held as UTF-8 is edited by the box itself and comes back whole (textEdited below):
    // the model's key path works on single Windows-1252 bytes.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter && IsUtf8Beyond7Bit(model.Text())) return false;
    if (model.onNavKey) {
      switch (key->key()) {
        case Qt::Key_Up: model.PressNavKey(TextBox::NavKey::Up); return true;
        case Qt::Key_Down: model.PressNavKey(TextBox::NavKey::Down); return true;
        case Qt::Key_PageUp: model.PressNavKey(TextBox::NavKey::PageUp); return true;
        case Qt::Key_PageDown: model.PressNavKey(TextBox::NavKey::PageDown); return true;
        default: break;
      }
    }
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        syncSelection();
        model.TypeKey(TextBox::kEnter);
        // The box edits nothing on Enter: the key goes on to the window, where a dialog takes it
        // for OK.
        e->ignore();
        return true;
      case Qt::Key_Backspace:
        syncSelection();
        model.TypeKey(TextBox::kBackspace);
        return true;
      case Qt::Key_Delete:
        syncSelection();
        if (model.SelLength() == 0) model.SetSelection(model.SelStart(), 1);
        if (model.SelLength() > 0) model.TypeKey(TextBox::kBackspace);
        return true;
      default:
        break;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const std::string typed = Encode(key->text());
    if (typed.size() != 1 || static_cast<unsigned char>(typed[0]) < 32) return false;  // navigation keys
    syncSelection();
    model.TypeKey(typed[0]);
    return true;
  });
  // Pasting and cutting replace the text as a whole.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [&model](const QString& text) {
    model.UserEdit(IsUtf8Beyond7Bit(model.Text()) ? text.toStdString() : Encode(text));
  });
}

void BindFrame(Frame& model, QGroupBox* box) {
  Mirror<QGroupBox>(model, box, [&model](QGroupBox* b) {
    b->setTitle(Decode(model.Caption()));
    Common(model, b);
  });
}

namespace {
void FillMenu(MenuItem& item, QMenu* menu);

void BindAction(MenuItem& item, QAction* action) {
  QPointer<QAction> guard(action);
  auto sync = [&item, guard] {
    if (!guard) return;
    guard->setText(Decode(item.Caption()));
    guard->setEnabled(item.Enabled());
    guard->setVisible(item.Visible());
    guard->setShortcut(QKeySequence(QString::fromStdString(item.Shortcut())));
  };
  item.Observe(sync);
  sync();
}

void FillMenu(MenuItem& item, QMenu* menu) {
  menu->clear();
  for (const auto& child : item.Items()) {
    if (child->IsSeparator()) {
      menu->addSeparator();
    } else if (!child->Items().empty()) {
      QMenu* sub = menu->addMenu(Decode(child->Caption()));
      FillMenu(*child, sub);
      BindAction(*child, sub->menuAction());
    } else {
      QAction* action = menu->addAction(Decode(child->Caption()));
      MenuItem* model = child.get();
      QObject::connect(action, &QAction::triggered, action, [model] { model->Click(); });
      BindAction(*child, action);
    }
  }
}
}  // namespace

void BindMenuBar(MenuItem& root, QMenuBar* bar) {
  for (const auto& top : root.Items()) {
    QMenu* menu = bar->addMenu(Decode(top->Caption()));
    // Entries added later by other parts (the Clear submenu) are picked up when the menu opens.
    MenuItem* model = top.get();
    QObject::connect(menu, &QMenu::aboutToShow, menu, [model, menu] {
      if (menu->actions().size() != static_cast<qsizetype>(model->Items().size())) FillMenu(*model, menu);
    });
    FillMenu(*top, menu);
    BindAction(*top, menu->menuAction());
  }
}

void BindWindow(Window& model, QWidget* widget) {
  Mirror<QWidget>(model, widget, [&model](QWidget* w) {
    w->setWindowTitle(Decode(model.Caption()));
    if (w->isVisible() != model.Visible()) w->setVisible(model.Visible());
  });
  // The model decides whether the window goes; it hides the widget itself if so.
  new EventHook(widget, [&model](QEvent* e) {
    if (e->type() != QEvent::Close) return false;
    e->ignore();
    model.UserClose();
    return true;
  });
}

void BindDialogKeys(QWidget* dialog, Button& ok, Button& cancel) {
  // The fields let these keys through to the dialog: only a dropped-down list keeps them, as
  // its popup is a window of its own.
  new EventHook(dialog, [dialog, &ok, &cancel](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget()); button && dialog->isAncestorOf(button))
          button->click();
        else
          ok.Click();
        return true;
      case Qt::Key_Escape:
        cancel.Click();
        return true;
      default:
        return false;
    }
  });
}

}  // namespace sv::view
