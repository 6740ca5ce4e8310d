#include "qt/view/transfer_progress_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "qt/view/binders.h"

namespace sv::view {

TransferProgressView::TransferProgressView(TransferProgressWindow& model, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(model), bar_(new QProgressBar(this)) {
  // A window of its own on the desktop's light background: the main window's panel colours,
  // light text for a dark panel, would leave its lines faint here.
  setStyleSheet(QStringLiteral("QLabel { color: palette(window-text); }"));
  auto* column = new QVBoxLayout(this);
  auto* channel = new QLabel(this);
  BindLabel(model.ChannelLbl, channel, false);
  column->addWidget(channel);
  bar_->setTextVisible(true);
  bar_->setFormat(QStringLiteral("%p%"));
  bar_->setMinimumWidth(Twips(this, 4200));
  auto showBar = [this, &model] {
    bar_->setMaximum(model.Bar.Maximum());
    bar_->setValue(model.Bar.Value());
  };
  model.Bar.Observe(showBar);
  showBar();
  column->addWidget(bar_);
  auto* row = new QHBoxLayout;
  auto* left = new QLabel(this);
  BindLabel(model.TimeLeftLbl, left, false);
  row->addWidget(left, 1);
  auto* stop = new QPushButton(this);
  BindButton(model.StopCmd, stop, false);
  row->addWidget(stop);
  column->addLayout(row);
  BindWindow(model.window, this);
  stop->setToolTip(QStringLiteral("Stop the transfer (Escape); the channels done so far stay done"));
}

// Escape stops, as it cancels any other window of work under way.
void TransferProgressView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
    model_.StopCmd.Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Over the upper part of the main window, where the VFO shows the channel moving; the memory
// panel below stays in sight as it follows the transfer.
void TransferProgressView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const QWidget* main = parentWidget();
  if (!main || !main->isVisible()) return;
  const QRect over = main->frameGeometry();
  move(over.left() + (over.width() - frameGeometry().width()) / 2, over.top() + over.height() / 8);
}

}  // namespace sv::view
