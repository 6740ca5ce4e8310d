#include "qt/view/message_log_view.h"

#include <QScreen>
#include <QVBoxLayout>

#include <array>

#include "qt/view/binders.h"
#include "qt/view/drawing_widget.h"

namespace sv::view {

MessageLogView::MessageLogView(MessageLogWindow& model, QWidget* parent) : QWidget(parent, Qt::Window) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new DrawingWidget(model.surface, this));
  const Window::Geometry& g = model.window.Bounds();
  move(Twips(this, g.left), Twips(this, g.top));
  resize(Twips(this, g.width), Twips(this, g.height));
  BindWindow(model.window, this);
}

void MessageLogView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_ || !clearOf_ || !clearOf_->isVisible()) return;
  placed_ = true;
  // The place the log was designed for lies over our main window, which is laid out larger than
  // the original: it moves beside the main window, below it or to its right, where the screen
  // holds it; the user's own moves are kept afterwards.
  const QRect main = clearOf_->frameGeometry();
  const QRect mine = frameGeometry();
  if (!mine.intersects(main)) return;
  const QScreen* screen = clearOf_->screen();
  const QRect room = screen ? screen->availableGeometry() : QRect();
  const std::array<QPoint, 4> places = {QPoint(mine.left(), main.bottom() + 1), QPoint(main.right() + 1, mine.top()),
                                        QPoint(main.right() + 1, main.top()), QPoint(mine.left(), main.top() - mine.height())};
  for (const QPoint& at : places) {
    const QRect there(at, mine.size());
    if (room.isNull() || room.contains(there)) {
      move(at);
      return;
    }
  }
  move(main.right() + 1, main.top());  // off the screen's edge rather than over the controls
}

}  // namespace sv::view
