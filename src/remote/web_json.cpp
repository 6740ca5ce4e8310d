/*
 * Reads one flat JSON object strictly and writes text as a JSON string. ParseFlatJsonObject runs a
 * Reader once over the body: Object takes names and values in turn through String and Scalar,
 * which move a shared cursor forward, and the first error ends the reading with its byte position.
 * Nested objects and arrays are refused. Utf8Length serves both directions: reading refuses bad
 * UTF-8, while JsonString replaces it.
 */
#include "remote/web_json.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include <fmt/format.h>

namespace sv {

namespace {

// The length of the UTF-8 sequence at `at`, or 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view s, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(at);
  // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
  // three; 0xF0 >> 3 is 30, so four. `at` must be inside the text, as the byte is read unchecked.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || at + n > s.size() || (n > 1 && c < 0xC2) || c > 0xF4) return n == 1 ? 1 : 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((b(at + i) & 0xC0) != 0x80) return 0;
  if (n == 3 && c == 0xE0 && b(at + 1) < 0xA0) return 0;  // overlong
  if (n == 3 && c == 0xED && b(at + 1) >= 0xA0) return 0;  // a surrogate
  if (n == 4 && c == 0xF0 && b(at + 1) < 0x90) return 0;
  // F4 90 and up would lie above U+10FFFF, the last code point.
  if (n == 4 && c == 0xF4 && b(at + 1) >= 0x90) return 0;
  return n;
}

// A single-use cursor over the text: at_ is never set back, and s_ does not own its characters, so
// they must outlive the Reader. Take and Word do not skip blanks; Object calls Space wherever
// blanks are allowed.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  std::optional<JsonObject> Object(std::string& error) {
    JsonObject out;
    Space();
    if (!Take('{')) return Fail(error, "a JSON object was expected");
    Space();
    if (Take('}')) return End(out, error);
    for (;;) {
      Space();
      // A comma leads back here, so {"a":1,} fails: after a comma a name must follow.
      std::optional<std::string> key = String();
      if (!key) return Fail(error, "a quoted name was expected");
      Space();
      if (!Take(':')) return Fail(error, "':' was expected");
      Space();
      std::optional<JsonScalar> value = Scalar();
      if (!value) return Fail(error, "a value was expected (numbers, text, true, false or null)");
      // A name given twice is read one way here and another way by whatever else reads it.
      if (!out.emplace(std::move(*key), std::move(*value)).second) return Fail(error, "a name given twice");
      Space();
      if (Take('}')) return End(out, error);
      if (!Take(',')) return Fail(error, "',' or '}' was expected");
    }
  }

 private:
  std::optional<JsonObject> End(JsonObject& out, std::string& error) {
    Space();
    // The whole body must be the one object: {"a":1} {"b":2} is refused, not read as its first
    // half.
    if (at_ != s_.size()) return Fail(error, "text after the object");
    return std::move(out);
  }
  std::optional<JsonObject> Fail(std::string& error, const char* what) {
    error = fmt::format("{} at byte {}", what, at_);
    return std::nullopt;
  }
  void Space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n')) ++at_;
  }
  bool Take(char c) {
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Does not ask where the word ends: in "truex" it takes "true", and Object then fails on the 'x'
  // for want of a ',' or '}'.
  bool Word(std::string_view w) {
    if (s_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  // Writes a code point as UTF-8, six bits to each following byte: U+00E9 becomes C3 A9, and
  // U+20AC becomes E2 82 AC. Surrogates must be joined or refused beforehand, as String does.
  static void Append(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  std::optional<std::uint32_t> Hex4() {
    if (at_ + 4 > s_.size()) return std::nullopt;
    std::uint32_t v = 0;
    const auto r = std::from_chars(s_.data() + at_, s_.data() + at_ + 4, v, 16);
    // All four characters must be hex digits: "00g1" stops at the 'g' and is refused.
    if (r.ec != std::errc{} || r.ptr != s_.data() + at_ + 4) return std::nullopt;
    at_ += 4;
    return v;
  }
  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    while (at_ < s_.size()) {
      const char c = s_[at_];
      if (c == '"') {
        ++at_;
        return out;
      }
      // Raw control characters, a line break included, must come escaped.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        const std::size_t n = Utf8Length(s_, at_);
        if (n == 0) return std::nullopt;
        out.append(s_.substr(at_, n));
        at_ += n;
        continue;
      }
      if (++at_ >= s_.size()) return std::nullopt;
      const char e = s_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::optional<std::uint32_t> cp = Hex4();
          if (!cp) return std::nullopt;
          if (*cp >= 0xD800 && *cp < 0xDC00) {
            if (!Word("\\u")) return std::nullopt;
            const std::optional<std::uint32_t> low = Hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
            *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
          } else if (*cp >= 0xDC00 && *cp <= 0xDFFF) {
            return std::nullopt;
          }
          Append(out, *cp);
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;
  }
  std::optional<JsonScalar> Scalar() {
    JsonScalar v;
    if (at_ >= s_.size()) return std::nullopt;
    if (s_[at_] == '"') {
      std::optional<std::string> text = String();
      if (!text) return std::nullopt;
      v.kind = JsonScalar::Kind::String;
      v.text = std::move(*text);
      return v;
    }
    if (Word("true") || Word("false")) {
      v.kind = JsonScalar::Kind::Bool;
      // The cursor is past the word, so four back is the 't' of "true" but the 'a' of "false".
      v.boolean = s_[at_ - 4] == 't';
      return v;
    }
    if (Word("null")) return v;
    // The number's form is checked by hand before the conversion, so "+1", ".5" and "1." are
    // refused. `from` marks its start, sign included.
    const std::size_t from = at_;
    Take('-');
    if (at_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[at_]))) return std::nullopt;
    // A leading zero may not be followed by a digit: "012" is refused, "0" and "0.5" pass.
    if (s_[at_] == '0' && at_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_ + 1]))) return std::nullopt;
    while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    if (Take('.')) {
      if (at_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[at_]))) return std::nullopt;
      while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (at_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[at_]))) return std::nullopt;
      while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    v.kind = JsonScalar::Kind::Number;
    v.text = std::string(s_.substr(from, at_ - from));
    const auto r = std::from_chars(v.text.data(), v.text.data() + v.text.size(), v.number);
    // A number too large for a double, such as 1e999, is refused and not turned into infinity.
    if (r.ec != std::errc{}) return std::nullopt;
    return v;
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const std::size_t n = Utf8Length(text, at);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    if (n == 1) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        out += fmt::format("\\u{:04x}", c);
      } else {
        out += static_cast<char>(c);
      }
    } else {
      out.append(text.substr(at, n));
    }
    at += n;
  }
  return out + '"';
}

// The object returned holds its own strings, so `body` need only live through the call. `error` is
// written only on failure; on success it keeps what the caller had in it.
std::optional<JsonObject> ParseFlatJsonObject(std::string_view body, std::string& error) {
  return Reader(body).Object(error);
}

}  // namespace sv
