#include "qt/view/status_view.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "platform/cp1252.h"
#include "ui/status_window.h"

namespace sv {
namespace {

// Twips to pixels at 96 dots per inch.
int Px(int twips) { return twips * 96 / 1440; }

QString Text(const std::string& stored) { return QString::fromStdString(StoredTextToUtf8(stored)); }

}  // namespace

StatusView::StatusView(StatusWindow& model, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(model) {
  action_ = new QLabel(this);
  action_->setAlignment(Qt::AlignCenter);
  action_->setGeometry(Px(1920) - Px(975) / 2, Px(240), Px(975) * 2, Px(255));
  percent_ = new QLabel(this);
  percent_->setAlignment(Qt::AlignCenter);
  QFont bold = percent_->font();
  bold.setBold(true);
  percent_->setFont(bold);
  percent_->setGeometry(Px(2040), Px(1320), Px(555), Px(240));
  cancel_ = new QPushButton(this);
  cancel_->setGeometry(Px(1680), Px(1800), Px(1335), Px(495));
  connect(cancel_, &QPushButton::clicked, this, [this] { model_.Cancel.Click(); });
  auto sync = [this] { Sync(); };
  model_.Status.Observe(sync);
  model_.ActionLbl.Observe(sync);
  model_.percent.Observe(sync);
  model_.Cancel.Observe(sync);
  model_.Progress.Observe([this] { update(); });
  Sync();
}

void StatusView::Sync() {
  const auto& b = model_.Status.Bounds();
  setWindowTitle(Text(model_.Status.Caption()));
  setGeometry(Px(b.left), Px(b.top), Px(b.width), Px(b.height));
  action_->setText(Text(model_.ActionLbl.Caption()));
  percent_->setText(Text(model_.percent.Caption()));
  cancel_->setText(Text(model_.Cancel.Caption()));
  cancel_->setEnabled(model_.Cancel.Enabled());
  if (model_.Status.Visible() != isVisible()) setVisible(model_.Status.Visible());
}

void StatusView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  auto color = [](Rgb c) { return QColor(c.r, c.g, c.b); };
  for (const auto& command : model_.Progress.Commands()) {
    if (const auto* line = std::get_if<DrawingSurface::LineCmd>(&command)) {
      painter.setPen(color(line->color));
      painter.drawLine(Px(line->x1), Px(line->y1), Px(line->x2), Px(line->y2));
    } else if (const auto* fill = std::get_if<DrawingSurface::FillRectCmd>(&command)) {
      painter.fillRect(QRect(QPoint(Px(fill->x1), Px(fill->y1)), QPoint(Px(fill->x2), Px(fill->y2))), color(fill->color));
    }
  }
}

// Closing by the title bar only hides, as the model's windows do.
void StatusView::closeEvent(QCloseEvent* event) {
  event->ignore();
  model_.Status.UserClose();
}

}  // namespace sv
