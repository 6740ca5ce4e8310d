/*
 * Builds the dialog as one column of three labels and a centred button, ties each to its part of
 * the model, then sizes the window from the model's bounds before binding the window itself.
 */
#include "qt/view/web_page_view.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/view/binders.h"

namespace sv::view {

WebPageView::WebPageView(WebPageBox& model, QWidget* parent) : QWidget(parent, Qt::Dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* where = new QLabel(this);
  auto* access = new QLabel(this);
  auto* token = new QLabel(this);
  // Only these two wrap; the token keeps QLabel's default of no wrapping, so it stays on one line.
  for (QLabel* label : {where, access}) label->setWordWrap(true);
  token->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  token->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  auto* ok = new QPushButton(this);
  ok->setMinimumWidth(Twips(this, 1200));
  layout->addWidget(where);
  layout->addWidget(access);
  layout->addWidget(token);
  layout->addStretch();
  layout->addWidget(ok, 0, Qt::AlignCenter);
  BindLabel(model.Where, where, false);
  BindLabel(model.Access, access, false);
  BindLabel(model.Token, token, false);
  BindButton(model.OKCmd, ok, false);
  const Window::Geometry& g = model.window.Bounds();
  resize(Twips(this, g.width), Twips(this, g.height));
  BindWindow(model.window, this);
}

}  // namespace sv::view
