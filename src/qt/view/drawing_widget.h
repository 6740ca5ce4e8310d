#pragma once
// Replays a drawing surface's commands, so what the program drew survives any repaint.

#include <QWidget>

#include "platform/forms/drawing_surface.h"

namespace sv::view {

class DrawingWidget : public QWidget {
 public:
  DrawingWidget(DrawingSurface& surface, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DrawingSurface& surface_;
};

}  // namespace sv::view
