// The QApplication of the view tests lives between the test run's set-up and tear-down: a static
// one would outlive Qt's own globals and crash at exit.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Under a display (the test script runs the suite in Xvfb) the windows are real X windows,
    // as a user sees them; without one they render offscreen.
    if (const char* display = std::getenv("DISPLAY"); display && *display) setenv("QT_QPA_PLATFORM", "xcb", 1);
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[8] = "test_qt";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
