// The rule's arguments as written, split as the rule's field shows them, and nothing expanded.

#include "engine/alert_program.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(AlertProgram, ArgumentsSplitAtBlanksAndQuotesKeepThem) {
  // Quotes group text and are dropped, even in mid-word: a"b c"d is the single argument ab cd. An
  // empty pair still gives an empty argument, an unclosed quote runs to the end, and a backslash
  // is an ordinary character that does not protect the blank after it.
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

TEST(AlertProgram, TheRecordingIsNamedOnlyOnceTheHitHasEnded) {
  HitEvent e;
  e.hit.audio = "2027-01-03/ch012.ogg";
  auto audio = [&](HitPhase phase) {
    e.phase = phase;
    for (const auto& [name, value] : AlertEnvironment(e, "/rec", 0))
      if (name == "SORVANTA_AUDIO") return value;
    // Tells a variable that is missing from one that is present but empty.
    return std::string("(none)");
  };
  EXPECT_EQ(audio(HitPhase::Begin), "") << "still being recorded";
  EXPECT_EQ(audio(HitPhase::End), "/rec/2027-01-03/ch012.ogg");
  e.hit.audio.clear();
  EXPECT_EQ(audio(HitPhase::End), "");
}

}  // namespace
}  // namespace sv
