/*
 * Loads or makes the web page's access token, finds the token in a request, compares the two, and
 * tells loopback names and requests from other sites apart. No function keeps state between calls.
 * What LoadOrMakeWebToken returns serves as `token` in TokensMatch, and what RequestToken returns
 * as `given`; a request without a token gives an empty text, which does not match.
 */
#include "remote/web_access.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace sv {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool IsLoopbackAddress(std::string_view host) {
  return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

std::optional<std::string> LoadOrMakeWebToken(const std::filesystem::path& file, std::string& error) {
  // O_NOFOLLOW makes a symbolic link fail with an errno other than ENOENT, so it is reported and
  // no new file is made. O_NONBLOCK keeps a FIFO from holding the open until a writer comes; the
  // type check below then turns it away.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    std::string text;
    // Type and mode are asked of the open descriptor, not the path, so the file checked is the
    // file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      error = file.string() + " is not a regular file";
      return std::nullopt;
    }
    if ((st.st_mode & 077) != 0) {
      ::close(fd);
      error = file.string() + " can be read by other users: make it 0600 (chmod 600)";
      return std::nullopt;
    }
    std::array<char, 512> buf{};
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    ::close(fd);
    if (n < 0) {
      error = fmt::format("{}: {}", file.string(), std::strerror(errno));
      return std::nullopt;
    }
    const std::string token(Trim(std::string_view(buf.data(), static_cast<std::size_t>(n))));
    if (token.size() < 16) {
      error = file.string() + " holds no token of at least 16 characters";
      return std::nullopt;
    }
    return token;
  }
  // Only an absent file leads on to making one; a file that is there but cannot be opened is left
  // as it is.
  if (errno != ENOENT) {
    error = fmt::format("{}: {}", file.string(), std::strerror(errno));
    return std::nullopt;
  }
  std::array<unsigned char, 32> random{};
  if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
    error = "no random bytes for a token";
    return std::nullopt;
  }
  std::string token;
  for (unsigned char b : random) token += fmt::format("{:02x}", b);
  std::error_code ec;
  // A failure here is not looked at: the open below then fails too and reports why.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // With O_EXCL a file that appeared since the first open makes this fail instead of being
  // overwritten.
  const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    error = fmt::format("{} not made: {}", file.string(), std::strerror(errno));
    return std::nullopt;
  }
  const std::string line = token + "\n";
  const bool written = ::write(out, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  const bool closed = ::close(out) == 0;
  // A part-written file must go, or the next start would find it and take or refuse a cut token.
  if (!written || !closed) {
    ::unlink(file.c_str());
    error = file.string() + " not written";
    return std::nullopt;
  }
  return token;
}

bool TokensMatch(std::string_view given, std::string_view token) {
  // Every byte of the longer is looked at, and the lengths join the difference.
  const std::size_t n = std::max(given.size(), token.size());
  unsigned diff = given.size() == token.size() ? 0u : 1u;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char a = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    const unsigned char b = i < token.size() ? static_cast<unsigned char>(token[i]) : 0;
    diff |= static_cast<unsigned>(a ^ b);
  }
  return diff == 0 && !token.empty();
}

std::string RequestToken(const HttpHead& head) {
  const std::string auth = head.Header("authorization");
  if (auth.size() > 7 && (auth.compare(0, 7, "Bearer ") == 0 || auth.compare(0, 7, "bearer ") == 0))
    return std::string(Trim(std::string_view(auth).substr(7)));
  const std::string all = head.Header("cookie");
  std::string_view rest = all;
  while (!rest.empty()) {
    const std::size_t semi = rest.find(';');
    const std::string_view pair = Trim(rest.substr(0, semi));
    // The '=' test keeps out longer names with the same start: "sorvanta_token2=x" has '2' in that
    // place.
    if (pair.size() > kWebTokenCookie.size() && pair.starts_with(kWebTokenCookie) && pair[kWebTokenCookie.size()] == '=')
      return std::string(pair.substr(kWebTokenCookie.size() + 1));
    // Needed to end the loop: npos + 1 is 0, so the remove_prefix below would drop nothing.
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  return {};
}

bool CrossSite(const HttpHead& head) {
  const std::string site = head.Header("sec-fetch-site");
  if (site == "cross-site" || site == "same-site") return true;
  // A request without an Origin passes here. One that has it must name this Host, under either
  // scheme; an Origin of "null" counts as another site.
  const std::string origin = head.Header("origin");
  if (origin.empty()) return false;
  const std::string host = head.Header("host");
  return origin != "http://" + host && origin != "https://" + host;
}

}  // namespace sv
