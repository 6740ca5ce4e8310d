#pragma once
// Replays a drawing surface's commands, so what the program drew survives any repaint.

#include <QWidget>

#include "platform/forms/drawing_surface.h"

namespace sv::view {

class DrawingWidget : public QWidget {
 public:
  DrawingWidget(DrawingSurface& surface, QWidget* parent = nullptr);

  // Asks for room for every row of text printed on it, so a scroll area around it can show a
  // long line whole.
  void SetSizeToText(bool on);
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize TextSize() const;
  DrawingSurface& surface_;
  bool sizeToText_ = false;
};

}  // namespace sv::view
