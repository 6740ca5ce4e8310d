#include "qt/view/about_view.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/view/binders.h"

namespace sv::view {

AboutView::AboutView(AboutBox& model, QWidget* parent) : QWidget(parent, Qt::Dialog) {
  const Rgb back = model.window.BackColor();
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(back.r, back.g, back.b));
  setPalette(palette);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(this);
  title->setAlignment(Qt::AlignCenter);
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  big.setItalic(true);
  title->setFont(big);
  title->setStyleSheet(QStringLiteral("color: rgb(0,0,160);"));
  auto* version = new QLabel(this);
  version->setAlignment(Qt::AlignCenter);
  auto* ok = new QPushButton(this);
  ok->setMinimumWidth(Twips(this, 1200));
  layout->addStretch();
  layout->addWidget(title);
  layout->addWidget(version);
  layout->addStretch();
  layout->addWidget(ok, 0, Qt::AlignCenter);
  BindLabel(model.Title, title, false);
  BindLabel(model.Version, version, false);
  BindButton(model.OKCmd, ok, false);
  const Window::Geometry& g = model.window.Bounds();
  setFixedSize(Twips(this, g.width), Twips(this, g.height));
  BindWindow(model.window, this);
}

}  // namespace sv::view
