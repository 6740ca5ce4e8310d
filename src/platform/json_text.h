#pragma once
// JSON as the network parts speak it: an object written field by field, and a flat object read
// back (strings, numbers, true/false/null). Nested values are refused, not half read: nothing
// this program takes in needs them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sv {

// `text` as a JSON string, quotes included. Bytes that are not valid UTF-8 become U+FFFD, so a
// Windows-1252 service name never makes the whole message unreadable.
std::string JsonQuote(std::string_view text);

class JsonObject {
 public:
  JsonObject& Add(std::string_view key, std::string_view text);
  JsonObject& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
  JsonObject& Add(std::string_view key, std::int64_t number);
  JsonObject& Add(std::string_view key, int number) { return Add(key, std::int64_t{number}); }
  JsonObject& Add(std::string_view key, double number);
  JsonObject& Add(std::string_view key, bool value);
  JsonObject& AddNull(std::string_view key);
  // `json` is already a JSON value (an object built by another JsonObject).
  JsonObject& AddRaw(std::string_view key, std::string_view json);
  std::string Text() const { return body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_ = "{";
};

struct JsonNull {};
using JsonValue = std::variant<JsonNull, bool, double, std::string>;

struct FlatJson {
  std::map<std::string, JsonValue> fields;
  std::string error;  // empty when the text was one flat object
};

FlatJson ParseFlatJson(std::string_view text);

}  // namespace sv
