#pragma once
// The About box, also the splash window at start.

#include <QWidget>

#include "ui/about_box.h"

namespace sv::view {

class AboutView : public QWidget {
 public:
  explicit AboutView(AboutBox& model, QWidget* parent = nullptr);
};

}  // namespace sv::view
