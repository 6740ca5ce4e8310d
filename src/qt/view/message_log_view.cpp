#include "qt/view/message_log_view.h"

#include <QVBoxLayout>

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

}  // namespace sv::view
