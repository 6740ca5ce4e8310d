// The main window's size, place and keys: displays that grow with the window, the place kept
// between runs, and the keys the window takes at start.

#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "qt/view/binders.h"
#include "qt/view/main_window_view.h"
#include "ui/message_log_place.h"

namespace sv::view {

namespace {

// The meter cells' lettering at the window's smallest.
constexpr double kCellPoints = 9.5;
// Digits three times their own size fill a large screen; beyond that a window is just big.
constexpr double kLargestScale = 3.0;

}  // namespace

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

}  // namespace sv::view
