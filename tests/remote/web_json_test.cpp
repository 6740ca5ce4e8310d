// The web API's JSON: text escaped so that no byte a radio or a file sends can break out of its
// string, and the flat object reader that takes only what the API's posts hold.

#include "remote/web_json.h"

#include <gtest/gtest.h>

#include <string>

namespace sv {
namespace {

TEST(WebJson, TextIsEscapedAndBadBytesReplaced) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"Fire dispatch", "\"Fire dispatch\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\path", "\"C:\\\\path\""},
      {"a\nb\tc\r", "\"a\\u000ab\\u0009c\\u000d\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x1f\x7f", "\"\\u001f\x7f\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xBB", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xBB\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},                       // cut short
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},       // overlong '/'
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xF5\x80\x80\x80x", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx\""},
      {"\xFFok", "\"\xEF\xBF\xBDok\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

TEST(WebJson, FlatObjectsAreRead) {
  std::string error;
  const auto object = ParseFlatJsonObject(
      " {\"frequency_hz\": 146520000, \"mode\":\"FM\", \"clear\" : true, \"off\":false, \"x\":null,"
      " \"f\":-1.5e2, \"s\":\"a\\\"\\\\\\/\\n\\u00e9\\ud83d\\udcfb\"}\n",
      error);
  ASSERT_TRUE(object) << error;
  EXPECT_EQ(object->size(), 7u);
  EXPECT_EQ(object->at("frequency_hz").kind, JsonScalar::Kind::Number);
  EXPECT_EQ(object->at("frequency_hz").number, 146520000.0);
  EXPECT_EQ(object->at("frequency_hz").text, "146520000");
  EXPECT_EQ(object->at("mode").kind, JsonScalar::Kind::String);
  EXPECT_EQ(object->at("mode").text, "FM");
  EXPECT_TRUE(object->at("clear").boolean);
  EXPECT_EQ(object->at("off").kind, JsonScalar::Kind::Bool);
  EXPECT_FALSE(object->at("off").boolean);
  EXPECT_EQ(object->at("x").kind, JsonScalar::Kind::Null);
  EXPECT_EQ(object->at("f").number, -150.0);
  EXPECT_EQ(object->at("s").text, "a\"\\/\n\xC3\xA9\xF0\x9F\x93\xBB");
  ASSERT_TRUE(ParseFlatJsonObject("{}", error)) << error;
  EXPECT_TRUE(ParseFlatJsonObject("{}", error)->empty());
}

TEST(WebJson, AnythingElseIsRefusedWithWhy) {
  const char* bodies[] = {
      "",
      "   ",
      "[]",
      "146520000",
      "\"text\"",
      "{",
      "{\"a\":1",
      "{\"a\":1,}",
      "{,}",
      "{\"a\" 1}",
      "{a:1}",
      "{'a':1}",
      "{\"a\":}",
      "{\"a\":{\"b\":1}}",
      "{\"a\":[1]}",
      "{\"a\":01}",
      "{\"a\":1.}",
      "{\"a\":.5}",
      "{\"a\":+1}",
      "{\"a\":-}",
      "{\"a\":1e}",
      "{\"a\":1e999}",
      "{\"a\":0x10}",
      "{\"a\":NaN}",
      "{\"a\":Infinity}",
      "{\"a\":tru}",
      "{\"a\":True}",
      "{\"a\":\"unterminated}",
      "{\"a\":\"tab\there\"}",
      "{\"a\":\"new\nline\"}",
      "{\"a\":\"\\x41\"}",
      "{\"a\":\"\\u12\"}",
      "{\"a\":\"\\u12G4\"}",
      "{\"a\":\"\\ud83d\"}",
      "{\"a\":\"\\ud83d\\u0041\"}",
      "{\"a\":\"\\udcfb\"}",
      "{\"a\":\"\xC3\"}",
      "{\"a\":\"\xFF\"}",
      "{\"a\":1} x",
      "{\"a\":1}{}",
      "{\"a\":1,\"a\":2}",
  };
  for (const char* body : bodies) {
    std::string error;
    EXPECT_FALSE(ParseFlatJsonObject(body, error)) << body;
    EXPECT_NE(error, "") << body;
  }
  std::string error;
  ParseFlatJsonObject("{\"a\":1,\"b\":[", error);
  EXPECT_NE(error.find("at byte 11"), std::string::npos) << error;
}

TEST(WebJson, DeepNestingCannotReachTheStack) {
  std::string error;
  const std::string deep = "{\"a\":" + std::string(100000, '{');
  EXPECT_FALSE(ParseFlatJsonObject(deep, error));
}

}  // namespace
}  // namespace sv
