// JSON written for the network and flat objects read back: escapes, bytes that are not UTF-8,
// numbers, and everything a flat reader must refuse rather than half read.

#include "platform/json_text.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(JsonText, QuotesEscapeWhatJsonNeedsAndReplaceBytesThatAreNotUtf8) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"a\nb\tc\r", "\"a\\nb\\tc\\r\""},
      {std::string("\x01", 1), "\"\\u0001\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
      {"caf\xE9", "\"caf\xEF\xBF\xBD\""},        // a Windows-1252 byte alone
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an overlong form
  };
  // Valid UTF-8 passes through unescaped, while each bad byte becomes U+FFFD, written EF BF BD;
  // the two bytes of the overlong form therefore give two of them.
  for (const auto& c : cases) EXPECT_EQ(JsonQuote(c.in), c.out) << c.in;
}

TEST(JsonText, AnObjectIsBuiltFieldByField) {
  JsonObject inner;
  inner.Add("name", "x");
  JsonObject o;
  // Each call returns the object, so calls chain, and fields keep the order they were added in.
  // AddRaw inserts its text unquoted, so it must already be valid JSON; Add would turn the inner
  // object into a quoted string.
  o.Add("s", "t").Add("i", std::int64_t{-146520000}).Add("d", 1.5).Add("b", true).AddNull("n").AddRaw("o", inner.Text());
  EXPECT_EQ(o.Text(), R"({"s":"t","i":-146520000,"d":1.5,"b":true,"n":null,"o":{"name":"x"}})");
  EXPECT_EQ(JsonObject().Text(), "{}");
}

TEST(JsonText, AFlatObjectReadsBack) {
  const FlatJson j = ParseFlatJson(R"( { "tune_hz" : 146520000, "mode":"FM", "x": -1.5e3, "t":true, "f":false,
                                          "n":null, "u":"\u00e9\ud83d\ude00\n" } )");
  ASSERT_EQ(j.error, "");
  // Numbers come back as double, whole ones too; a frequency in Hz is far below 2^53 and so stays
  // exact.
  EXPECT_EQ(std::get<double>(j.fields.at("tune_hz")), 146520000.0);
  EXPECT_EQ(std::get<std::string>(j.fields.at("mode")), "FM");
  EXPECT_EQ(std::get<double>(j.fields.at("x")), -1500.0);
  EXPECT_EQ(std::get<bool>(j.fields.at("t")), true);
  EXPECT_EQ(std::get<bool>(j.fields.at("f")), false);
  // A null is kept as a value of its own, so a caller can tell it from a name that was not given.
  EXPECT_TRUE(std::holds_alternative<JsonNull>(j.fields.at("n")));
  EXPECT_EQ(std::get<std::string>(j.fields.at("u")), "\xC3\xA9\xF0\x9F\x98\x80\n");
  EXPECT_EQ(ParseFlatJson("{}").error, "");
}

TEST(JsonText, AnythingButOneFlatObjectIsRefusedWhole) {
  // Among these are numbers JSON's grammar forbids (01, 1., .5), one too large for a double
  // (1e999), halves of surrogate pairs, raw control characters and text after the closing brace.
  for (const char* bad : {"", "   ", "[]", "146520000", "\"x\"", "{", "{\"a\":1", "{\"a\":1,}", "{,}", "{\"a\" 1}",
                          "{a:1}", "{'a':1}", "{\"a\":}", "{\"a\":01}", "{\"a\":1.}", "{\"a\":.5}", "{\"a\":+1}",
                          "{\"a\":-}", "{\"a\":1e}", "{\"a\":0x10}", "{\"a\":NaN}", "{\"a\":Infinity}",
                          "{\"a\":tru}", "{\"a\":True}", "{\"a\":\"x}", "{\"a\":\"tab\there\"}",
                          "{\"a\":\"new\nline\"}", "{\"a\":\"\\q\"}", "{\"a\":\"\\x41\"}", "{\"a\":\"\\u12\"}",
                          "{\"a\":\"\\u12G4\"}", "{\"a\":\"\\ud800\"}", "{\"a\":\"\\ud83d\\u0041\"}",
                          "{\"a\":\"\\udcfb\"}", "{\"a\":\"\x01\"}", "{\"a\":\"\xE9\"}", "{\"a\":\"\xC3\"}",
                          "{\"a\":\"\xFF\"}", "{\"a\":1} x", "{\"a\":1}{}", "{\"a\":1,\"a\":2}",
                          "{\"a\":{\"b\":1}}", "{\"a\":[1]}", "{\"a\":1e999}"}) {
    const FlatJson j = ParseFlatJson(bad);
    EXPECT_NE(j.error, "") << bad;
    // No fields survive an error, even when a good one came first, as in {"a":1} x, so a caller
    // cannot act on half a request.
    EXPECT_TRUE(j.fields.empty()) << bad;
  }
  // The wording is fixed here for two refusals, and the second names the repeated key.
  EXPECT_EQ(ParseFlatJson("{\"a\":[1]}").error, "nested values are not taken");
  EXPECT_EQ(ParseFlatJson("{\"a\":1,\"a\":2}").error, "the name a is given twice");
}

TEST(JsonText, DeepNestingCannotReachTheStack) {
  // A reader that called itself for each brace would go 100000 calls deep; this input has to come
  // back as an ordinary error.
  EXPECT_NE(ParseFlatJson("{\"a\":" + std::string(100000, '{')).error, "");
}

}  // namespace
}  // namespace sv
