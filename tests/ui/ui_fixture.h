#pragma once
// A main window on a test host, with the lists filled as start-up fills them.

#include <gtest/gtest.h>

#include "core/app.h"
#include "platform/test_host.h"
#include "ui/main_window.h"

namespace sv::testing {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    app.display = &w;
    w.FillModulationLists();
    app.Request = 0;
  }
  // Counts the notifications a control sends its view.
  static std::shared_ptr<int> Watch(Control& c) {
    auto n = std::make_shared<int>(0);
    c.Observe([n] { ++*n; });
    return n;
  }
  void UseRadio() { app.Radios[0].Protocol = static_cast<std::int16_t>(Protocol::Icom); }

  TestHost host;
  App app{host};
  MainWindow w{app};
};

}  // namespace sv::testing
