#include "qt/view/drawing_widget.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

#include "qt/view/binders.h"

namespace sv::view {

namespace {
QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

DrawingWidget::DrawingWidget(DrawingSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
  setAutoFillBackground(false);
  QPointer<DrawingWidget> guard(this);
  surface_.Observe([guard] {
    if (!guard) return;
    if (guard->sizeToText_) guard->updateGeometry();
    guard->update();
  });
}

void DrawingWidget::SetSizeToText(bool on) {
  sizeToText_ = on;
  updateGeometry();
}

QSize DrawingWidget::TextSize() const {
  int width = 0;
  int rows = 0;
  for (const auto& command : surface_.Commands())
    if (const auto* c = std::get_if<DrawingSurface::TextRowCmd>(&command)) {
      width = std::max(width, fontMetrics().horizontalAdvance(Decode(c->text)));
      rows = std::max(rows, c->row + 1);
    }
  return {width + 6, rows * fontMetrics().height() + 2};
}

QSize DrawingWidget::minimumSizeHint() const { return sizeToText_ ? TextSize() : QWidget::minimumSizeHint(); }
QSize DrawingWidget::sizeHint() const { return sizeToText_ ? TextSize() : QWidget::sizeHint(); }

void DrawingWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(surface_.BackColor()));
  const int lineHeight = fontMetrics().height();
  const int baseline = fontMetrics().ascent();
  auto px = [this](int twips) { return Twips(this, twips); };
  for (const auto& command : surface_.Commands()) {
    if (const auto* c = std::get_if<DrawingSurface::LineCmd>(&command)) {
      p.setPen(ToQColor(c->color));
      p.drawLine(px(c->x1), px(c->y1), px(c->x2), px(c->y2));
    } else if (const auto* c = std::get_if<DrawingSurface::FillRectCmd>(&command)) {
      p.fillRect(QRect(QPoint(px(c->x1), px(c->y1)), QPoint(px(c->x2), px(c->y2))).normalized(), ToQColor(c->color));
    } else if (const auto* c = std::get_if<DrawingSurface::TextRowCmd>(&command)) {
      p.setPen(ToQColor(c->color));
      p.drawText(2, c->row * lineHeight + baseline, Decode(c->text));
    }
  }
}

}  // namespace sv::view
