#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace sv {
namespace {

struct ByteCase {
  unsigned char byte;
  std::string utf8;
};

TEST(Cp1252, EachByteHasItsStandardCharacter) {
  const ByteCase cases[] = {
      {0x00, std::string(1, '\0')},
      {'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xE2\x82\xAC"},  // euro sign
      {0x82, "\xE2\x80\x9A"},  // single low quote
      {0x83, "\xC6\x92"},      // f with hook
      {0x8A, "\xC5\xA0"},      // S caron
      {0x8C, "\xC5\x92"},      // OE
      {0x8E, "\xC5\xBD"},      // Z caron
      {0x93, "\xE2\x80\x9C"},  // left double quote
      {0x96, "\xE2\x80\x93"},  // en dash
      {0x99, "\xE2\x84\xA2"},  // trade mark
      {0x9F, "\xC5\xB8"},      // Y diaeresis
      {0xA0, "\xC2\xA0"},      // no-break space
      {0xE9, "\xC3\xA9"},      // e acute
      {0xFF, "\xC3\xBF"},      // y diaeresis
      // The five bytes the code page leaves undefined stand for the C1 controls of their value.
      {0x81, "\xC2\x81"},
      {0x8D, "\xC2\x8D"},
      {0x8F, "\xC2\x8F"},
      {0x90, "\xC2\x90"},
      {0x9D, "\xC2\x9D"},
  };
  for (const ByteCase& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(Cp1252ToUtf8(byte), c.utf8) << "byte " << int{c.byte};
    EXPECT_EQ(Utf8ToCp1252(c.utf8), byte) << "byte " << int{c.byte};
  }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(Cp1252, MixedTextConvertsBothWays) {
  const std::string stored = "Caf\xE9 \x80" "5 \x93quoted\x94";
  const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC" "5 \xE2\x80\x9Cquoted\xE2\x80\x9D";
  EXPECT_EQ(Cp1252ToUtf8(stored), utf8);
  EXPECT_EQ(Utf8ToCp1252(utf8), stored);
}

struct Utf8Case {
  const char* label;
  std::string utf8;
  std::string expected;
};

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const Utf8Case cases[] = {
      {"CJK", "a\xE6\x97\xA5" "b", "a?b"},
      {"emoji (4 bytes)", "\xF0\x9F\x98\x80", "?"},
      {"C1 control with a defined byte", "\xC2\x80", "?"},
      {"Latin Extended-A", "\xC4\x80", "?"},
      {"replacement character", "\xEF\xBF\xBD", "?"},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected) << c.label;
}

TEST(Cp1252, MalformedUtf8GivesOneQuestionMarkPerBadByte) {
  const Utf8Case cases[] = {
      {"lone continuation byte", "a\x80z", "a?z"},
      {"truncated at the end", "a\xE2\x82", "a??"},
      {"truncated before ASCII", "\xE2\x82" "A", "??A"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"overlong NUL", "\xC0\x80", "??"},
      {"overlong three-byte", "\xE0\x80\xAF", "???"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"invalid lead byte", "\xFF" "A", "?A"},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected) << c.label;
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

TEST(StoredText, WellFormedUtf8IsShownAsUtf8AndAnythingElseAsWindows1252) {
  struct Row {
    const char* stored;
    const char* shown;
  };
  const Row rows[] = {
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},                    // written on Linux
      {"\xE2\x82\xAC" "5 \xF0\x9F\x93\xBB", "\xE2\x82\xAC" "5 \xF0\x9F\x93\xBB"},  // euro sign, radio
      {"Caf\xE9", "Caf\xC3\xA9"},                        // Windows-1252
      {"plain", "plain"},
      {"\xC3", "\xC3\x83"},                              // a lead byte alone
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // overlong form
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},  // beyond U+10FFFF
  };
  for (const Row& r : rows) EXPECT_EQ(StoredTextToUtf8(r.stored), r.shown) << r.stored;
}

}  // namespace
}  // namespace sv
