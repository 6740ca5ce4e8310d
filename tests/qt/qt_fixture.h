#pragma once
// A main window model and its Qt view on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>

#include "core/app.h"
#include "test_host.h"
#include "qt/view/about_view.h"
#include "qt/view/global_parms_view.h"
#include "qt/view/main_window_view.h"
#include "qt/view/message_log_view.h"
#include "qt/view/radio_parms_view.h"
#include "qt/view/spectrum_view.h"
#include "ui/main_window.h"

namespace sv::testing {

// The test environment (qt_environment.cpp) creates the application before the first test.
inline QApplication& TestApplication() { return *qApp; }

class ViewTest : public ::testing::Test {
 protected:
  ViewTest() {
    app.SetDisplay(w);
    w.FillModulationLists();
    app.Queue.Request = RequestCode::Manual;
  }
  template <typename W>
  W* Widget(const Control& c) {
    return dynamic_cast<W*>(view->WidgetFor(c));
  }

  QApplication& qapp = TestApplication();  // before any widget
  TestHost host;
  App app{host};
  MainWindow w{app};
  std::unique_ptr<view::MainWindowView> view = std::make_unique<view::MainWindowView>(w);
};

}  // namespace sv::testing
