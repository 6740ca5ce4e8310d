#pragma once
// The little JSON the web API needs: text escaped for a JSON string, and a reader for the flat
// objects clients post ({"frequency_hz": 146520000, "mode": "FM"}). Nested values are refused:
// no request of the API takes one, and a reader that does not recurse cannot be sent deep.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sv {

// `text` as a quoted JSON string; bytes that are not valid UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

struct JsonScalar {
  enum class Kind { Null, Bool, Number, String };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // the string, or the number as written
};

using JsonObject = std::map<std::string, JsonScalar>;

// The object, or nothing with `error` saying what is wrong.
std::optional<JsonObject> ParseFlatJsonObject(std::string_view body, std::string& error);

}  // namespace sv
