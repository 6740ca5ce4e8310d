// Who may use the web page: the addresses that count as this machine, the token's own file (made
// for the user alone, refused when others may read it), the comparison, where a request may
// carry the token, and which requests come from another site.

#include "remote/web_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scratch_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// Runs the web page's access helpers over tables of inputs, with no server involved. They are free
// functions that share no state here: one judges address text, one loads or makes the token file,
// one compares two tokens, and two read request headers. The token file is what lasts between
// calls, so a second load has to return what the first one made. A refused file gives an empty
// result and a message, while the header readers answer with an empty token or a plain flag.
TEST(WebAccess, LoopbackAddresses) {
  for (const char* host : {"127.0.0.1", "127.0.0.2", "127.255.255.254", "localhost", "::1", "[::1]"})
    EXPECT_TRUE(IsLoopbackAddress(host)) << host;
  for (const char* host : {"0.0.0.0", "::", "192.168.1.10", "10.0.0.1", "128.0.0.1", "1.127.0.0", "", "::ffff:10.0.0.1"})
    EXPECT_FALSE(IsLoopbackAddress(host)) << host;
}

// The struct starts zeroed so that a file that can't be examined gives 0, which matches none of
// the modes expected here.
mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(WebAccess, TokenFileIsMadeForTheUserAlone) {
  testing::ScratchDir dir("sv-webtoken");
  const fs::path file = dir / "conf" / "web-token";
  // The user's umask is no business of the token's.
  const mode_t old = ::umask(0);
  std::string error;
  const auto made = LoadOrMakeWebToken(file, error);
  ::umask(old);
  ASSERT_TRUE(made) << error;
  // 64 hexadecimal digits carry 32 bytes, or 256 bits.
  EXPECT_EQ(made->size(), 64u);
  EXPECT_EQ(made->find_first_not_of("0123456789abcdef"), std::string::npos) << *made;
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(LoadOrMakeWebToken(file, error), made) << "read again, not made anew";
  testing::ScratchDir other("sv-webtoken");
  EXPECT_NE(LoadOrMakeWebToken(other / "web-token", error), made) << "each made at random";
}

TEST(WebAccess, TokenFileTheUserWrote) {
  testing::ScratchDir dir("sv-webtoken");
  const fs::path file = dir / "web-token";
  // A token written by hand need not look like a made one: this has 22 characters, several of them
  // not hexadecimal, and the blanks around it are trimmed.
  std::ofstream(file) << "  my-own-long-token-text \n";
  // Under a common umask of 022 the stream would leave the file at 0644, which is refused, so
  // group and others lose their access first.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  std::string error;
  EXPECT_EQ(LoadOrMakeWebToken(file, error), "my-own-long-token-text") << error;
}

TEST(WebAccess, TokenFilesThatAreRefused) {
  testing::ScratchDir dir("sv-webtoken");
  const fs::path readable = dir / "readable";
  std::ofstream(readable) << "0123456789abcdef0123456789abcdef\n";
  // This makes 0640, and the next file gets 0604: read access for the group alone or for others
  // alone is each enough to refuse.
  fs::permissions(readable, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::path everyone = dir / "everyone";
  std::ofstream(everyone) << "0123456789abcdef0123456789abcdef\n";
  fs::permissions(everyone, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  const fs::path shortToken = dir / "short";
  std::ofstream(shortToken) << "abc\n";
  fs::permissions(shortToken, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path link = dir / "link";
  fs::create_symlink(readable, link);
  fs::create_directory(dir / "folder");
  fs::create_directory(dir / "locked");
  // Mode 0500 lets the owner enter and list the directory but not create a file in it, so making a
  // token there must fail.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    fs::path file;
    const char* says;
  };
  const Case cases[] = {
      {readable, "other users"},
      {everyone, "other users"},
      {shortToken, "16 characters"},
      {link, ""},
      {dir / "folder", "not a regular file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(LoadOrMakeWebToken(c.file, error)) << c.file;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
    EXPECT_NE(error, "") << c.file;
  }
  // A refused file is not repaired: its mode is still 0640 after the attempt.
  EXPECT_EQ(ModeOf(readable), 0640u) << "left as it was";
  // Root passes over directory permissions and could make the file, so this check is skipped for
  // it.
  if (::geteuid() != 0) {
    std::string error;
    EXPECT_FALSE(LoadOrMakeWebToken(dir / "locked" / "web-token", error));
    EXPECT_NE(error.find("not made"), std::string::npos) << error;
  }
}

TEST(WebAccess, TokensMatchOnlyWhenEqual) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  EXPECT_TRUE(TokensMatch(token, token));
  // The near misses are one character short, one too long, wrong in the first place, and wrong in
  // the last place by case alone. The copy with a zero byte appended would pass a comparison that
  // stops at the terminator, so lengths have to count.
  for (const std::string& given : {std::string(), token.substr(0, 31), token + "0", "1" + token.substr(1),
                                  token.substr(0, 31) + "F", std::string(token.size(), '\0'), token + std::string(1, '\0')})
    EXPECT_FALSE(TokensMatch(given, token)) << given;
  EXPECT_FALSE(TokensMatch("", "")) << "no token set is never a match";
}

// Headers go straight into the map without being parsed, so callers write their names in lower
// case. A name given twice would keep its last value.
HttpHead Head(std::initializer_list<std::pair<std::string, std::string>> headers) {
  HttpHead head;
  head.method = "POST";
  head.path = "/api/tune";
  for (const auto& [name, value] : headers) head.headers[name] = value;
  return head;
}

TEST(WebAccess, WhereTheTokenIsTaken) {
  struct Case {
    HttpHead head;
    std::string token;
  };
  // This request carries a token under two query names and no header, and must count as having
  // none. URLs tend to end up in browser histories and server logs.
  HttpHead inQuery = Head({});
  inQuery.query["token"] = "secret-in-url";
  inQuery.query["access_token"] = "secret-in-url";
  // The Bearer scheme matches in any case and blanks around its token are dropped. A cookie's name
  // has to match whole, so a longer name that contains it at the start or end does not count. When
  // both are present, the Authorization header wins over the cookie.
  const Case cases[] = {
      {Head({{"authorization", "Bearer abc123"}}), "abc123"},
      {Head({{"authorization", "bearer  abc123 "}}), "abc123"},
      {Head({{"authorization", "Basic YWJjOjEyMw=="}}), ""},
      {Head({{"authorization", "Bearer"}}), ""},
      {Head({{"cookie", "sorvanta_token=abc123"}}), "abc123"},
      {Head({{"cookie", "theme=dark; sorvanta_token=abc123; other=1"}}), "abc123"},
      {Head({{"cookie", "xsorvanta_token=abc123"}}), ""},
      {Head({{"cookie", "sorvanta_token_old=abc123"}}), ""},
      {Head({{"cookie", "sorvanta_token"}}), ""},
      {Head({{"authorization", "Bearer first"}, {"cookie", "sorvanta_token=second"}}), "first"},
      {inQuery, ""},
      {Head({}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestToken(c.head), c.token);
}

TEST(WebAccess, CrossSiteRequests) {
  struct Case {
    HttpHead head;
    bool cross;
  };
  // Origin is compared with Host by name and port, leaving the scheme out, so http and https both
  // pass while port 8081 against 8080 does not. An Origin with no Host to compare it with counts
  // as cross-site. Of the Sec-Fetch-Site values, same-site is refused along with cross-site, and
  // the last case shows that such a value outweighs a matching Origin.
  const Case cases[] = {
      {Head({}), false},  // curl, scripts
      {Head({{"host", "radio.lan:8080"}, {"origin", "http://radio.lan:8080"}}), false},
      {Head({{"host", "radio.lan:8080"}, {"origin", "https://radio.lan:8080"}}), false},
      {Head({{"host", "radio.lan:8080"}, {"origin", "http://evil.example"}}), true},
      {Head({{"host", "radio.lan:8080"}, {"origin", "http://radio.lan:8081"}}), true},
      {Head({{"host", "radio.lan:8080"}, {"origin", "null"}}), true},
      {Head({{"origin", "http://radio.lan:8080"}}), true},
      {Head({{"sec-fetch-site", "same-origin"}}), false},
      {Head({{"sec-fetch-site", "none"}}), false},
      {Head({{"sec-fetch-site", "cross-site"}}), true},
      {Head({{"sec-fetch-site", "same-site"}}), true},
      {Head({{"host", "radio.lan"}, {"origin", "http://radio.lan"}, {"sec-fetch-site", "cross-site"}}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(CrossSite(c.head), c.cross) << c.head.Header("origin") << c.head.Header("sec-fetch-site");
}

}  // namespace
}  // namespace sv
