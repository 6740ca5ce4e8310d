// Whether the desktop program has a display to open its windows on.

#include <gtest/gtest.h>

#include "qt/command_line.h"

namespace sv {
namespace {

TEST(DisplayAvailable, AnyOfPlatformX11OrWayland) {
  struct Case {
    const char* qpa;
    const char* display;
    const char* wayland;
    bool available;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false}, {"", "", "", false},         {nullptr, ":0", nullptr, true},
      {nullptr, nullptr, "wayland-0", true}, {"offscreen", nullptr, nullptr, true}, {"", "localhost:10.0", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayAvailable(c.qpa, c.display, c.wayland), c.available)
        << (c.qpa ? c.qpa : "-") << " " << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
}

TEST(DisplayAvailable, TheMessageIsOneLineNamingTheHeadlessRun) {
  const std::string text = NoDisplayText();
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  EXPECT_NE(text.find("no display"), std::string::npos);
  EXPECT_NE(text.find("sorvanta --headless"), std::string::npos);
}

}  // namespace
}  // namespace sv
