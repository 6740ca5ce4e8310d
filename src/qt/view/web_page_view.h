#pragma once
// The "Web page" box: where the page listens and its access token, which can be selected and
// copied.

#include <QWidget>

#include "ui/web_page_box.h"

namespace sv::view {

class WebPageView : public QWidget {
 public:
  explicit WebPageView(WebPageBox& model, QWidget* parent = nullptr);
};

}  // namespace sv::view
