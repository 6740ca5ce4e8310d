#include "qt/view/spectrum_view.h"

#include <QLabel>
#include <QPalette>
#include <QScrollBar>

#include "qt/view/binders.h"
#include "qt/view/drawing_widget.h"

namespace sv::view {

namespace {
// Layout in twips: the plot takes the left part, the width bar the right edge above the centre
// bar, which runs along the bottom.
constexpr int kBar = 255;
constexpr int kLabelHeight = 255;
constexpr int kAxisLabelWidth = 1000;
}  // namespace

SpectrumView::SpectrumView(SpectrumWindow& model, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  const Window::Geometry& g = model.window.Bounds();
  auto px = [this](int twips) { return Twips(this, twips); };
  const int width = g.width;
  const int height = g.height;
  const int plotRight = width - kBar;
  const int plotBottom = height - kBar;

  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);

  auto* plot = new DrawingWidget(model.plot, this);
  plot->setGeometry(0, 0, px(plotRight), px(plotBottom));
  plot->setToolTip(Decode(model.plot.ToolTipText()));

  auto* widthBar = new QScrollBar(Qt::Vertical, this);
  widthBar->setGeometry(px(plotRight), 0, px(kBar), px(plotBottom));
  BindScrollBar(model.WidthScrl, widthBar);
  auto* centreBar = new QScrollBar(Qt::Horizontal, this);
  centreBar->setGeometry(0, px(plotBottom), px(width), px(kBar));
  BindScrollBar(model.CenterScrl, centreBar);

  auto label = [&](Label& m, int x, int y, int w, int h, Qt::Alignment align) {
    auto* l = new QLabel(this);
    l->setAlignment(align);
    l->setGeometry(px(x), px(y), px(w), px(h));
    // The colours are fixed: set once, so a new caption does not restyle the label.
    l->setStyleSheet(QStringLiteral("color:%1;background-color:%2;").arg(CssColor(m.ForeColor()), CssColor(m.BackColor())));
    BindLabel(m, l, false);
    return l;
  };
  const int axisLabelTop = 3230;
  label(model.BeginLbl, 500 - kAxisLabelWidth / 2, axisLabelTop, kAxisLabelWidth, kLabelHeight, Qt::AlignCenter);
  label(model.CenterLbl, 3000 - kAxisLabelWidth / 2, axisLabelTop, kAxisLabelWidth, kLabelHeight, Qt::AlignCenter);
  label(model.EndLbl, 5500 - kAxisLabelWidth / 2, axisLabelTop, kAxisLabelWidth, kLabelHeight, Qt::AlignCenter);
  label(model.Statlbl, 3000 - 1400, 240, 2800, kLabelHeight, Qt::AlignCenter);
  label(model.StartCaption, 120, plotBottom - kLabelHeight - 60, 2000, kLabelHeight, Qt::AlignLeft | Qt::AlignVCenter);
  // Narrower than a letter pair, so the caption wraps to one letter a line.
  QLabel* widthCaption = label(model.WidthCaption, plotRight - 260, 700, 240, 2400, Qt::AlignCenter);
  widthCaption->setWordWrap(true);

  setFixedSize(px(width), px(height));
  move(px(g.left), px(g.top));
  BindWindow(model.window, this);
}

}  // namespace sv::view
