// The rule's arguments as written, split as the rule's field shows them, and nothing expanded.

#include "engine/alert_program.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(AlertProgram, ArgumentsSplitAtBlanksAndQuotesKeepThem) {
  const struct {
    std::string text;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"  a   b ", {"a", "b"}},
      {"--to \"duty officer\" 'x y'", {"--to", "duty officer", "x y"}},
      {"\"\" ''", {"", ""}},
      {"a\"b c\"d", {"ab cd"}},
      {"$(rm -rf ~) `id` $HOME *", {"$(rm", "-rf", "~)", "`id`", "$HOME", "*"}},
      {"back\\ slash", {"back\\", "slash"}},
      {"\"unclosed quote", {"unclosed quote"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitArguments(c.text), c.args) << c.text;
}

}  // namespace
}  // namespace sv
