#pragma once
// Raw HTTP/1.1 and WebSocket clients for the web page's end-to-end tests and its benchmark:
// plain sockets, so that a test sends exactly the bytes it means (a path with "..", a lying
// length, a head that never ends), and reads the server's answer as it comes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace sv::testing {

class RawClient {
 public:
  RawClient(const std::string& address, int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    int one = 1;
    if (connected_) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return connected_; }
  int Fd() const { return fd_; }
  bool Closed() const { return closed_; }

  // False once the peer no longer takes bytes (it closed, or reset the connection).
  bool Send(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Reads what has come within `wait` (0: what is there now), at most until the peer closes;
  // appended to Received().
  void ReadFor(std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!closed_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, left.count()))) <= 0) {
        if (left.count() <= 0) break;
        continue;
      }
      char buf[65536];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      received_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Reads until `text` has come (or the peer closed, or the deadline passed).
  bool ReadUntil(const std::string& text, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    const std::chrono::milliseconds step{deadline.count() == 0 ? 0 : 20};
    while (received_.find(text) == std::string::npos && !closed_) {
      ReadFor(step);
      if (std::chrono::steady_clock::now() >= end) break;
    }
    return received_.find(text) != std::string::npos;
  }
  std::string& Received() { return received_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string received_;
};

struct HttpAnswer {
  int status = 0;  // 0: no answer
  std::string head;
  std::string body;
};

// The server answers each request and closes: the answer is everything up to the close.
inline HttpAnswer SendHttp(const std::string& address, int port, const std::string& request,
                           std::chrono::milliseconds deadline = std::chrono::seconds{20}) {
  RawClient c(address, port);
  HttpAnswer out;
  if (!c.Connected() || !c.Send(request)) return out;
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!c.Closed() && std::chrono::steady_clock::now() < end) c.ReadFor(std::chrono::milliseconds{50});
  const std::string& all = c.Received();
  const std::size_t split = all.find("\r\n\r\n");
  if (!all.starts_with("HTTP/1.1 ") || split == std::string::npos) return out;
  out.status = std::stoi(all.substr(9, 3));
  out.head = all.substr(0, split);
  out.body = all.substr(split + 4);
  return out;
}

inline std::string HttpRequest(const std::string& method, const std::string& target, const std::string& body = {},
                               const std::string& headers = {}) {
  std::string out = method + " " + target + " HTTP/1.1\r\nHost: sorvanta\r\n" + headers;
  if (!body.empty() || method == "POST") out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return out + "\r\n" + body;
}

// A WebSocket client that reads the server's text messages (unmasked frames, as a server sends).
class RawWebSocket {
 public:
  // Sends the handshake; the answer is read when first asked for.
  RawWebSocket(const std::string& address, int port, const std::string& headers = {}) : client_(address, port) {
    client_.Send("GET /ws HTTP/1.1\r\nHost: sorvanta\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
                 headers + "\r\n");
  }
  // True once the server's answer to the handshake has come (within `wait`).
  bool TakeHandshake(std::chrono::milliseconds wait) {
    if (!handshake_.empty()) return true;
    if (!client_.ReadUntil("\r\n\r\n", wait)) return false;
    std::string& got = client_.Received();
    const std::size_t end = got.find("\r\n\r\n");
    handshake_ = got.substr(0, end);
    got.erase(0, end + 4);
    return true;
  }
  const std::string& Handshake() {
    TakeHandshake(std::chrono::seconds{10});
    return handshake_;
  }
  bool Open() { return Handshake().starts_with("HTTP/1.1 101"); }
  RawClient& Client() { return client_; }

  // The next text message, or empty when none came within `deadline`.
  std::string Next(std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::string message;
    for (;;) {
      if (TakeHandshake(std::chrono::milliseconds{0}) && TakeFrame(message)) return message;
      if (client_.Closed()) return {};
      client_.ReadFor(std::chrono::milliseconds{deadline.count() == 0 ? 0 : 10});
      if (TakeHandshake(std::chrono::milliseconds{0}) && TakeFrame(message)) return message;
      if (std::chrono::steady_clock::now() >= end) return {};
    }
  }
  // The next message holding `text`.
  std::string NextWith(const std::string& text, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      std::string m = Next(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
      if (m.find(text) != std::string::npos) return m;
      if (m.empty() && client_.Closed()) break;
    }
    return {};
  }

 private:
  bool TakeFrame(std::string& message) {
    std::string& b = client_.Received();
    if (b.size() < 2) return false;
    std::uint64_t len = static_cast<unsigned char>(b[1]) & 0x7F;
    std::size_t at = 2;
    if (len == 126) {
      if (b.size() < 4) return false;
      len = (std::uint64_t{static_cast<unsigned char>(b[2])} << 8) | static_cast<unsigned char>(b[3]);
      at = 4;
    } else if (len == 127) {
      if (b.size() < 10) return false;
      len = 0;
      for (std::size_t i = 2; i < 10; ++i) len = (len << 8) | static_cast<unsigned char>(b[i]);
      at = 10;
    }
    if (b.size() < at + len) return false;
    const int opcode = static_cast<unsigned char>(b[0]) & 0x0F;
    message = b.substr(at, len);
    b.erase(0, at + len);
    return opcode == 1 || (opcode != 1 && TakeFrame(message));
  }

  RawClient client_;
  std::string handshake_;
};

}  // namespace sv::testing
