#pragma once
// A main window on a test host, with the lists filled as start-up fills them.

#include <gtest/gtest.h>

#include <vector>

#include "core/app.h"
#include "test_host.h"
#include "ui/main_window.h"

namespace sv::testing {

// An engine that only records the mode buttons' clicks.
class RecordingEngine : public NoEngine {
 public:
  void SelectMode(RequestCode mode) override { selected.push_back(ToInt(mode)); }
  std::vector<int> selected;
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    app.SetDisplay(w);
    w.FillModulationLists();
    app.Queue.Request = RequestCode::Manual;
  }
  // Counts the notifications a control sends its view.
  static std::shared_ptr<int> Watch(Control& c) {
    auto n = std::make_shared<int>(0);
    c.Observe([n] { ++*n; });
    return n;
  }
  void UseRadio() { app.Radios[0].Protocol = Protocol::Icom; }

  TestHost host;
  App app{host};
  MainWindow w{app};
};

}  // namespace sv::testing
