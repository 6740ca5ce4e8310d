// The request head as the web page's server takes it: what is read from a well-formed head, and
// every head that is refused (with its status) before any of it reaches the API.

#include "remote/http_head.h"

#include <gtest/gtest.h>

#include <string>

namespace sv {
namespace {

// Clearing the status first means a refusal that set none shows up as 0 against the expected code.
// A refusal must also leave an error text; that check is not fatal, so the caller still gets the
// empty result and can test the status.
std::optional<HttpHead> Parse(const std::string& head, int& status) {
  std::string error;
  status = 0;
  auto out = ParseHttpHead(head, status, error);
  if (!out) {
    EXPECT_NE(error, "") << head;
  }
  return out;
}

TEST(HttpHead, ReadsTheRequest) {
  int status = 0;
  // The head mixes cases on purpose: an encoded colon, a plus in a name and in a value, a name
  // with no equals sign, an empty name, and one header sent twice in different letter case.
  const auto head = Parse(
      "POST /api/tune?since=2027-01-03T14%3A30%3A00&limit=5&x+y=a+b&flag&=skip HTTP/1.1\r\n"
      "Host: radio.lan:8080\r\nContent-Type: application/json\r\nContent-Length: 42\r\n"
      "X-Many: one\r\nx-many:  two \t\r\nCookie: a=1\r\n\r\n",
      status);
  ASSERT_TRUE(head) << status;
  EXPECT_EQ(head->method, "POST");
  EXPECT_EQ(head->path, "/api/tune");
  EXPECT_EQ(head->query.at("since"), "2027-01-03T14:30:00");
  EXPECT_EQ(head->query.at("limit"), "5");
  // In the query a plus is a space, in names as well as in values.
  EXPECT_EQ(head->query.at("x y"), "a b");
  EXPECT_EQ(head->query.at("flag"), "");
  // A pair with an empty name, here "=skip", is left out rather than stored under "".
  EXPECT_EQ(head->query.count(""), 0u);
  EXPECT_EQ(head->Header("host"), "radio.lan:8080");
  EXPECT_EQ(head->Header("content-type"), "application/json");
  // Repeated headers are joined in order with a comma and a space, after the blanks and the tab
  // around each value are trimmed.
  EXPECT_EQ(head->Header("x-many"), "one, two");
  EXPECT_EQ(head->Header("absent"), "");
  EXPECT_EQ(head->contentLength, 42u);

  // An encoded slash in the path is decoded to a plain one, so the path read here has more
  // segments than the one sent. HTTP/1.0 without a single header is accepted.
  const auto plain = Parse("GET /api/recordings/2027%2F01%2Fa+b.wav HTTP/1.0\r\n\r\n", status);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->path, "/api/recordings/2027/01/a+b.wav") << "a path's + is a plus";
  EXPECT_EQ(plain->contentLength, 0u);
}

TEST(HttpHead, BadHeadsAreRefused) {
  struct Case {
    std::string head;
    int status;
  };
  // As long as the whole head may be, so the request line and header name around it push the last
  // row over the limit.
  const std::string big(kMaxHttpHead, 'a');
  // Content-Length may not repeat, even with equal values, though X-Many above may.
  // Transfer-Encoding gives 501 whether or not a length comes with it. The row with a NUL passes
  // its length, 26, because a plain literal would end at the NUL.
  const Case cases[] = {
      {"", 400},
      {"GET / HTTP/1.1", 400},
      {"GET /\r\n\r\n", 400},
      {"GET  / HTTP/1.1\r\n\r\n", 400},
      {"GET / HTTP/1.1 x\r\n\r\n", 400},
      {"GET / HTTP/2\r\n\r\n", 400},
      {"GET / http/1.1\r\n\r\n", 400},
      {"G(T / HTTP/1.1\r\n\r\n", 400},
      {"GET http://evil/ HTTP/1.1\r\n\r\n", 400},
      {"GET * HTTP/1.1\r\n\r\n", 400},
      {"GET /%zz HTTP/1.1\r\n\r\n", 400},
      {"GET /%4 HTTP/1.1\r\n\r\n", 400},
      {"GET /a%00b HTTP/1.1\r\n\r\n", 400},
      {"GET /?a=%00 HTTP/1.1\r\n\r\n", 400},
      {"GET /\x01 HTTP/1.1\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nNoColon\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\n: empty name\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost : x\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: x", 400},
      // Lines a proxy may split where this server would not.
      {"GET / HTTP/1.1\r\nX: a\nContent-Length: 5\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nX: a\rContent-Length: 5\r\n\r\n", 400},
      {std::string("GET / HTTP/1.1\r\nX: a\0b\r\n\r\n", 26), 400},
      {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: 5, 5\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: +5\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: 0x10\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
      {"POST / HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
      {"POST / HTTP/1.1\r\nContent-Length: 10485760\r\n\r\n", 413},
      {"POST / HTTP/1.1\r\nContent-Length: " + std::to_string(kMaxHttpBody + 1) + "\r\n\r\n", 413},
      {"GET / HTTP/1.1\r\nX: " + big + "\r\n\r\n", 431},
  };
  for (const Case& c : cases) {
    int status = 0;
    // The message is cut to 80 characters so that the oversized row does not flood the output.
    EXPECT_FALSE(Parse(c.head, status)) << c.head.substr(0, 80);
    EXPECT_EQ(status, c.status) << c.head.substr(0, 80);
  }
  int status = 0;
  // This pairs with the kMaxHttpBody + 1 row to fix the limit exactly. No body follows, as the
  // declared length alone decides.
  EXPECT_TRUE(Parse("POST / HTTP/1.1\r\nContent-Length: " + std::to_string(kMaxHttpBody) + "\r\n\r\n", status))
      << "the largest body allowed";
}

TEST(HttpHead, PercentDecoding) {
  // The second argument says whether a plus becomes a space: false for paths, true for queries.
  EXPECT_EQ(PercentDecode("a%20b+c", false), "a b+c");
  EXPECT_EQ(PercentDecode("a%20b+c", true), "a b c");
  // Hex digits count in either case. The decoder does not resolve dots, so "../" comes out as it
  // is.
  EXPECT_EQ(PercentDecode("%2e%2E%2f", false), "../");
  EXPECT_EQ(PercentDecode("%C3%A9", false), "\xC3\xA9");
  // Empty input is a success holding an empty string, unlike the failures below, which hold no
  // value.
  EXPECT_EQ(PercentDecode("", false), "");
  EXPECT_FALSE(PercentDecode("%", false));
  EXPECT_FALSE(PercentDecode("%a", false));
  EXPECT_FALSE(PercentDecode("%g0", false));
  // A number parser that takes a sign would read "+1" as 1; both characters must be hex digits.
  EXPECT_FALSE(PercentDecode("%+1", false));
  EXPECT_FALSE(PercentDecode("%00", false));
}

}  // namespace
}  // namespace sv
