/*
 * Turns the raw bytes of an HTTP request head into an HttpHead, or into a status and a reason when
 * something in it is not accepted. ParseHttpHead works from front to back: size, request line,
 * path and query, header lines, and last the checks that need the full set of headers. The small
 * helpers judge or trim one piece of text each, and Fail carries a refusal out. Nothing is kept
 * between calls, and the first fault found decides the answer.
 */
#include "remote/http_head.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace sv {

namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 0x7F may have.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// An empty name is no token, nor is one with a blank or a colon in it.
bool IsToken(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// A bare CR or LF, a NUL or another control byte inside a line: servers and proxies split such
// lines differently, which is how one request is made to look like two.
bool HasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
}

// Fills both out-parameters and gives the empty result, so a refusal is one return statement. A
// successful parse leaves status and error as the caller set them.
std::optional<HttpHead> Fail(int code, const char* why, int& status, std::string& error) {
  status = code;
  error = why;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && plusIsSpace) {
      out += ' ';
    } else if (c == '%') {
      unsigned value = 0;
      // Both hex digits must be there: "%41" has size 3 and passes with i = 0, while "%4" has size
      // 2 and is refused before from_chars could read past the end.
      if (i + 2 >= text.size()) return std::nullopt;
      const auto r = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
      // from_chars stops at the first character that is no hex digit, so "%4g" yields 4 with the
      // pointer one short and is refused. The end pointer has to be checked as well as the error
      // code.
      if (r.ec != std::errc{} || r.ptr != text.data() + i + 3 || value == 0) return std::nullopt;
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<HttpHead> ParseHttpHead(std::string_view head, int& status, std::string& error) {
  if (head.size() > kMaxHttpHead) return Fail(431, "request head too large", status, error);
  const std::size_t lineEnd = head.find("\r\n");
  if (lineEnd == std::string_view::npos) return Fail(400, "no request line", status, error);
  const std::string_view line = head.substr(0, lineEnd);
  if (HasControl(line)) return Fail(400, "control byte in the request line", status, error);
  const std::size_t sp1 = line.find(' ');
  const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  // Exactly two spaces, hence three parts: "GET /a b HTTP/1.1" has a third one and is refused.
  if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
    return Fail(400, "malformed request line", status, error);
  HttpHead out;
  out.method = std::string(line.substr(0, sp1));
  const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view version = line.substr(sp2 + 1);
  if (!IsToken(out.method)) return Fail(400, "malformed method", status, error);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return Fail(400, "not HTTP/1.x", status, error);
  if (target.empty() || target.front() != '/') return Fail(400, "the target must be a path", status, error);
  const std::size_t q = target.find('?');
  // The target is cut at '?' before decoding, so an encoded "%3F" stays part of the path. A plus
  // sign is left alone here and means a space in the query only.
  const std::optional<std::string> path = PercentDecode(target.substr(0, q), false);
  if (!path) return Fail(400, "malformed path", status, error);
  out.path = *path;
  if (q != std::string_view::npos) {
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
      const std::size_t amp = rest.find('&');
      // Pairs are split while still encoded, so "%26" or "%3D" inside a value cannot end it. In
      // "a=1&b&a=2" the key b gets an empty value and the later a wins, leaving a = "2".
      const std::string_view pair = rest.substr(0, amp);
      const std::size_t eq = pair.find('=');
      const auto key = PercentDecode(pair.substr(0, eq), true);
      const auto value = PercentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), true);
      if (!key || !value) return Fail(400, "malformed query", status, error);
      // An empty key, as between the ampersands of "a=1&&b=2", is skipped and not refused.
      if (!key->empty()) out.query[*key] = *value;
      if (amp == std::string_view::npos) break;
      rest.remove_prefix(amp + 1);
    }
  }
  std::size_t at = lineEnd + 2;
  while (at < head.size()) {
    const std::size_t end = head.find("\r\n", at);
    if (end == std::string_view::npos) return Fail(400, "unterminated header", status, error);
    // The blank line ends the headers, and bytes after it are not looked at.
    if (end == at) break;
    const std::string_view h = head.substr(at, end - at);
    if (HasControl(h)) return Fail(400, "control byte in a header", status, error);
    const std::size_t colon = h.find(':');
    // The name is tested untrimmed, so "Host : x" is refused for its blank before the colon, and
    // so is a continuation line that begins with a blank.
    if (colon == std::string_view::npos || !IsToken(h.substr(0, colon))) return Fail(400, "malformed header", status, error);
    const std::string name = Lower(h.substr(0, colon));
    const std::string value(Trim(h.substr(colon + 1)));
    // Two lengths, or a length beside a transfer coding, is how requests are smuggled.
    if ((name == "content-length" || name == "host") && out.headers.count(name))
      return Fail(400, "repeated header", status, error);
    // Other repeated headers are joined in order, "a" and "b" becoming "a, b"; an empty earlier
    // value is simply replaced.
    auto& slot = out.headers[name];
    slot = slot.empty() ? value : slot + ", " + value;
    at = end + 2;
  }
  if (out.headers.count("transfer-encoding")) return Fail(501, "transfer codings are not accepted", status, error);
  if (const auto it = out.headers.find("content-length"); it != out.headers.end()) {
    std::size_t n = 0;
    const auto r = std::from_chars(it->second.data(), it->second.data() + it->second.size(), n);
    // The whole value must be digits: an empty one, "+5" or "5x" fails here. A number too big for
    // size_t also ends as 400, and only one that fits but exceeds the limit gets 413.
    if (r.ec != std::errc{} || r.ptr != it->second.data() + it->second.size())
      return Fail(400, "malformed Content-Length", status, error);
    if (n > kMaxHttpBody) return Fail(413, "request body too large", status, error);
    out.contentLength = n;
  }
  return out;
}

}  // namespace sv
