#pragma once
// An HTTP/1.1 request's head as the web page's server reads it: bounded, strict, and plain, so
// what a client may send is decided here and tested without a socket.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sv {

inline constexpr std::size_t kMaxHttpHead = 16 * 1024;  // request line and headers
inline constexpr std::size_t kMaxHttpBody = 64 * 1024;  // the API's bodies are a few bytes

struct HttpHead {
  std::string method;
  std::string path;  // percent-decoded, without the query
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;  // names in lower case
  std::size_t contentLength = 0;

  std::string Header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string{} : it->second;
  }
};

// The head up to and including its blank line; nothing with `status` (400, 413, 431, 501) and
// `error` saying why.
std::optional<HttpHead> ParseHttpHead(std::string_view head, int& status, std::string& error);

// Percent-decoding; nothing for a malformed escape or an encoded NUL.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

}  // namespace sv
