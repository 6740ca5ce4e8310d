/*
 * Runs the HTTP and WebSocket ends of the web page on Qt's event loop. An accepted socket gets a
 * Connection record; Read collects head and body, Serve chooses the answer, and Reply or
 * ServeRecording writes it, after which the connection closes once its bytes have left. A request
 * the API cannot answer at once waits as a ticket, which the 30 ms tick polls. An upgrade to /ws
 * leaves this path: its socket passes to the WebSocket server and then receives the events that
 * Broadcast takes from the API.
 */
#include "qt/web_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "remote/web_access.h"
#include "remote/web_recordings.h"

namespace sv {

namespace {

const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Error";
  }
}

// A resource that cannot be opened gives an empty string, and the caller then sends its status
// with an empty body.
std::string Resource(const char* name) {
  QFile file(QString::fromUtf8(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Takes the body from WebError so that errors raised here have the same JSON shape as the ones
// made for the API's answers.
std::string ErrorJson(int status, std::string_view message) { return WebError(status, message).body; }

// The most read from a file at once. SendMore tops the socket up while fewer than four of these,
// 256 KiB, are unsent.
constexpr std::int64_t kFileChunk = 64 * 1024;

}  // namespace

// A client's HTTP connection from accept to close. The head is empty until it has been parsed,
// pending is set while an API ticket is open, file while a recording is being sent, and closing
// once nothing more will be queued. The socket pointer turns null if Qt deletes the socket first.
struct WebServer::Connection {
  QPointer<QTcpSocket> socket;
  // Started at accept, so the request time covers head and body together.
  QElapsedTimer since;
  std::optional<HttpHead> head;
  std::optional<WebPending> pending;
  QElapsedTimer pendingSince;
  std::unique_ptr<QFile> file;  // a recording being sent
  std::int64_t fileLeft = 0;
  bool closing = false;
};

WebServer::WebServer(WebApi& api, WebServerOptions options, std::unique_ptr<QTcpServer> server)
    : api_(api), options_(std::move(options)), server_(server ? std::move(server) : std::make_unique<QTcpServer>()) {
  // This signal comes once a socket is in the pending queue, which for QSslServer is after the TLS
  // handshake; newConnection can come before that, when there is nothing to take yet.
  connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &WebServer::Accept);
  connect(&sockets_server_, &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* ws = sockets_server_.nextPendingConnection()) {
      ws->setParent(this);
      sockets_.emplace_back(ws);
      connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
      // The page only listens; anything it sends is read and dropped, so it cannot pile up.
      connect(ws, &QWebSocket::textMessageReceived, ws, [](const QString&) {});
      // A new client gets the whole state first, so the events that follow have something to build
      // on. The doubled braces are fmt's escape for single ones.
      const std::string hello = fmt::format("{{\"type\":\"state\",\"state\":{}}}", api_.StateJson());
      ws->sendTextMessage(QString::fromStdString(hello));
    }
  });
  tick_.setInterval(30);
  connect(&tick_, &QTimer::timeout, this, [this] {
    Broadcast();
    CheckPending();
  });
  tick_.start();
}

WebServer::~WebServer() {
  for (auto& c : connections_)
    if (c->socket) c->socket->abort();
  for (auto& ws : sockets_)
    if (ws) ws->abort();
}

std::string WebServer::Listen(const ListenAddress& address) {
  // QHostAddress parses numeric addresses only and looks no name up, so localhost is replaced
  // here; another name is returned as the reason for not listening.
  const QString host = QString::fromStdString(address.host == "localhost" ? "127.0.0.1" : address.host);
  QHostAddress where;
  if (!where.setAddress(host)) return "not a numeric address: " + address.host;
  server_->setMaxPendingConnections(static_cast<int>(options_.maxConnections));
  if (!server_->listen(where, static_cast<quint16>(address.port))) return server_->errorString().toStdString();
  return {};
}

void WebServer::Accept() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // HTTP connections and WebSocket clients share this limit: with the default of 32, thirty open
    // WebSockets leave room for two requests.
    if (Connections() >= options_.maxConnections) {
      // Full: said at once, so a flood of connections costs each one a few bytes.
      socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->socket = socket;
    c->since.start();
    // The list holds records by unique_ptr, so this address stays good while others come and go.
    // Close cuts the signals that carry it before the record is destroyed.
    Connection* raw = c.get();
    connections_.push_back(std::move(c));
    connect(socket, &QTcpSocket::readyRead, this, [this, raw] { Read(*raw); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, raw] { SendMore(*raw); });
    connect(socket, &QTcpSocket::disconnected, this, [this, raw] { Close(*raw); });
    // Bytes that arrived before readyRead was connected may bring no further signal, so they are
    // looked for now.
    Read(*raw);
  }
}

// Runs on each bytesWritten and once directly to start a transfer. It refills the socket from the
// file, and when the file is done and the socket's queue is empty, it disconnects.
void WebServer::SendMore(Connection& c) {
  if (!c.socket) return;
  if (c.file) {
    while (c.fileLeft > 0 && c.socket->bytesToWrite() < 4 * kFileChunk) {
      const QByteArray chunk = c.file->read(std::min(c.fileLeft, kFileChunk));
      // An empty read before the promised length is reached, as when the file has been cut short,
      // ends the transfer; otherwise this loop would never finish.
      if (chunk.isEmpty()) {
        c.fileLeft = 0;
        break;
      }
      c.fileLeft -= chunk.size();
      c.socket->write(chunk);
    }
    if (c.fileLeft <= 0) {
      c.file.reset();
      c.closing = true;
    }
  }
  if (c.closing && c.socket->bytesToWrite() == 0) c.socket->disconnectFromHost();
}

// Destroys the record, so the caller must not touch c afterwards. Only the signals to this server
// are cut: the socket's own deleteLater connection stays and still frees it.
void WebServer::Close(Connection& c) {
  if (c.socket) c.socket->disconnect(this);
  connections_.remove_if([&](const std::unique_ptr<Connection>& p) { return p.get() == &c; });
}

bool WebServer::Authorised(const HttpHead& head) const {
  return options_.token.empty() || TokensMatch(RequestToken(head), options_.token);
}

// May be called with only part of a request there. It then returns, leaving unfinished input in
// the socket, and the next readyRead carries on. The head is parsed once and kept in the record;
// the body is taken only when all of its declared length has arrived.
void WebServer::Read(Connection& c) {
  if (!c.socket || c.closing || c.pending) return;
  if (!c.head) {
    // The 4 extra bytes let a head of exactly kMaxHttpHead bytes be seen together with the blank
    // line that ends it.
    const QByteArray seen = c.socket->peek(static_cast<qint64>(kMaxHttpHead) + 4);
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (end < 0) {
      if (static_cast<std::size_t>(seen.size()) > kMaxHttpHead)
        Reply(c, 431, "application/json", ErrorJson(431, "request head too large"));
      return;
    }
    const std::string text(seen.constData(), static_cast<std::size_t>(end + 4));
    int status = 400;
    std::string why;
    std::optional<HttpHead> head = ParseHttpHead(text, status, why);
    if (!head) {
      c.socket->read(end + 4);
      Reply(c, status, "application/json", ErrorJson(status, why));
      return;
    }
    const bool upgrade = head->path == "/ws" && head->Header("upgrade").find("ebsocket") != std::string::npos;
    if (upgrade) {
      if (!Authorised(*head) || CrossSite(*head)) {
        c.socket->read(end + 4);
        // A request that is both cross-site and without a token gets 403.
        const int code = CrossSite(*head) ? 403 : 401;
        Reply(c, code, "application/json", ErrorJson(code, code == 403 ? "cross-site request refused" : "token needed"));
        return;
      }
      // The WebSocket server reads the handshake itself: the bytes were only peeked at.
      QTcpSocket* socket = c.socket;
      // The WebSocket server takes ownership of the socket, so each connection made in Accept is
      // cut, deleteLater included. The record's pointer is cleared before Close, which destroys
      // the record; from there on only the local pointer may be used.
      socket->disconnect();
      c.socket = nullptr;
      Close(c);
      sockets_server_.handleConnection(socket);
      return;
    }
    c.socket->read(end + 4);
    c.head = std::move(*head);
  }
  if (static_cast<std::size_t>(c.socket->bytesAvailable()) < c.head->contentLength) return;
  const QByteArray body = c.socket->read(static_cast<qint64>(c.head->contentLength));
  const HttpHead head = *c.head;
  Serve(c, head, std::string(body.constData(), static_cast<std::size_t>(body.size())));
}

// The order of the checks is the access rule: cross-site posts are refused first, the login and
// the icon are answered without a token, and whatever comes after the Authorised test needs one if
// one is set. A path handled above that test is open to anyone who can connect.
void WebServer::Serve(Connection& c, const HttpHead& head, std::string body) {
  const bool posts = head.method == "POST";
  if (posts && CrossSite(head)) {
    Reply(c, 403, "application/json", ErrorJson(403, "cross-site request refused"));
    return;
  }
  if (head.path == "/login") {
    if (!posts) {
      Reply(c, 405, "application/json", ErrorJson(405, "use POST"));
      return;
    }
    std::string given;
    // A body that does not begin with token= or cannot be decoded counts as an empty token.
    if (body.starts_with("token=")) given = PercentDecode(std::string_view(body).substr(6), true).value_or("");
    if (options_.token.empty() || !TokensMatch(given, options_.token)) {
      Reply(c, 401, "text/html; charset=utf-8", Resource(":/web/login.html"));
      return;
    }
    const std::string cookie = fmt::format("{}={}; Path=/; HttpOnly; SameSite=Strict{}", kWebTokenCookie, given,
                                           options_.secure ? "; Secure" : "");
    // 303 makes the browser fetch / with GET, this time with the cookie.
    Reply(c, 303, "text/plain", "", {{"Location", "/"}, {"Set-Cookie", cookie}});
    return;
  }
  // The icon is the login page's too, and tells nothing.
  if (head.path == "/icon.svg" && (head.method == "GET" || head.method == "HEAD")) {
    Reply(c, 200, "image/svg+xml", Resource(":/web/icon.svg"));
    return;
  }
  if (!Authorised(head)) {
    // Someone opening the page gets the login form to fill in; other paths get JSON, which a
    // script can read.
    if (head.path == "/" || head.path == "/index.html")
      Reply(c, 401, "text/html; charset=utf-8", Resource(":/web/login.html"));
    else
      Reply(c, 401, "application/json", ErrorJson(401, "token needed"), {{"WWW-Authenticate", "Bearer"}});
    return;
  }
  struct Page {
    const char* path;
    const char* resource;
    const char* type;
  };
  // The request's path is only compared with this table, never used to build a resource name. The
  // icon's row is reached only by methods other than GET and HEAD, which get 405 here.
  static constexpr Page pages[] = {{"/", ":/web/index.html", "text/html; charset=utf-8"},
                                   {"/index.html", ":/web/index.html", "text/html; charset=utf-8"},
                                   {"/app.js", ":/web/app.js", "text/javascript; charset=utf-8"},
                                   {"/style.css", ":/web/style.css", "text/css; charset=utf-8"},
                                   {"/icon.svg", ":/web/icon.svg", "image/svg+xml"}};
  for (const Page& page : pages) {
    if (head.path != page.path) continue;
    if (head.method != "GET" && head.method != "HEAD")
      Reply(c, 405, "application/json", ErrorJson(405, "use GET"));
    else
      Reply(c, 200, page.type, Resource(page.resource));
    return;
  }
  constexpr std::string_view recordings = "/api/recordings/";
  if (head.path.starts_with(recordings)) {
    if (head.method != "GET" && head.method != "HEAD")
      Reply(c, 405, "application/json", ErrorJson(405, "use GET"));
    else
      ServeRecording(c, head, std::string_view(head.path).substr(recordings.size()));
    return;
  }
  WebOutcome outcome = api_.Handle(WebRequest{head.method, head.path, head.query, std::move(body)});
  if (auto* response = std::get_if<WebResponse>(&outcome)) {
    Reply(c, response->status, "application/json", std::move(response->body));
    return;
  }
  c.pending = std::move(std::get<WebPending>(outcome));
  c.pendingSince.start();
  // Polled now and not at the next tick, so an outcome already known is sent without delay.
  CheckPending();
}

void WebServer::CheckPending() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    // The iterator moves on first, so the loop does not stand on this record should answering it
    // lead Close to erase it.
    Connection& c = **it++;
    if (!c.pending) {
      // A client that has not sent its whole request in time is let go.
      if (!c.closing && !c.file && c.since.elapsed() > options_.requestTime.count())
        Reply(c, 408, "application/json", ErrorJson(408, "request not received in time"));
      continue;
    }
    const RequestOutcome outcome = c.pending->ticket.Outcome();
    // Only a ticket still waiting can time out: with the default of 15 seconds it is skipped at
    // 14.9 and gets 504 from 15 on. One that has an outcome is answered from it, however late.
    if (outcome == RequestOutcome::Waiting && c.pendingSince.elapsed() < options_.ticketTime.count()) continue;
    WebResponse response = outcome == RequestOutcome::Waiting ? WebError(504, "the request loop did not take it in time")
                                                              : c.pending->finish(outcome);
    // Left set, the ticket would be polled and answered again at the next tick.
    c.pending.reset();
    Reply(c, response.status, "application/json", std::move(response.body));
  }
}

void WebServer::Reply(Connection& c, int status, std::string_view type, std::string body,
                      std::vector<std::pair<std::string, std::string>> headers) {
  if (!c.socket) return;
  std::string out = fmt::format(
      "HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\nCache-Control: no-store\r\n"
      "X-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY\r\n"
      "Content-Security-Policy: default-src 'self'; media-src 'self'; connect-src 'self'; frame-ancestors 'none'\r\n",
      status, StatusText(status), type, body.size());
  for (const auto& [name, value] : headers) out += fmt::format("{}: {}\r\n", name, value);
  out += "\r\n";
  // HEAD gets the headers GET would, with the length of the body left out. When no head could be
  // parsed the method is unknown, and the body is sent.
  if (!c.head || c.head->method != "HEAD") out += body;
  c.socket->write(out.data(), static_cast<qint64>(out.size()));
  c.closing = true;
  if (c.socket->bytesToWrite() == 0) c.socket->disconnectFromHost();
}

// Sends a recording, or one byte range of it. It writes its own headers because Reply needs the
// whole body in memory, while here SendMore reads the file piece by piece.
void WebServer::ServeRecording(Connection& c, const HttpHead& head, std::string_view name) {
  std::string why;
  const std::optional<std::filesystem::path> path = ServableRecording(options_.recordings, name, why);
  if (!path) {
    Reply(c, 404, "application/json", ErrorJson(404, why));
    return;
  }
  auto file = std::make_unique<QFile>(QString::fromStdString(path->string()));
  if (!file->open(QIODevice::ReadOnly)) {
    Reply(c, 404, "application/json", ErrorJson(404, "recording not found"));
    return;
  }
  const std::int64_t size = file->size();
  // Both ends are inclusive, as in Content-Range; without a Range header they span the whole file.
  std::int64_t from = 0;
  std::int64_t to = size - 1;
  const std::string range = head.Header("range");
  const bool partial = !range.empty();
  if (partial) {
    // One range: bytes=A-B, bytes=A- or bytes=-N.
    const std::string_view r(range);
    const std::size_t dash = r.find('-');
    bool ok = r.starts_with("bytes=") && dash != std::string_view::npos && r.find(',') == std::string_view::npos;
    // The whole text must be one number that is not negative: an empty string, 12x, -5 and a value
    // too large for 64 bits all fail.
    const auto number = [&](std::string_view s, std::int64_t& v) {
      const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
      return !s.empty() && res.ec == std::errc{} && res.ptr == s.data() + s.size() && v >= 0;
    };
    // For a file of 1000 bytes, 200-299 gives 100 bytes, 900- gives 900 to 999, 900-5000 is cut to
    // the same, -300 starts at 700, and -5000 starts at 0 and so gives the whole file.
    if (ok) {
      const std::string_view a = r.substr(6, dash - 6);
      const std::string_view b = r.substr(dash + 1);
      std::int64_t x = 0, y = 0;
      if (a.empty()) {
        ok = number(b, y) && y > 0;
        from = std::max<std::int64_t>(0, size - y);
      } else {
        ok = number(a, x) && (b.empty() || (number(b, y) && y >= x));
        from = x;
        if (!b.empty()) to = std::min(y, size - 1);
      }
    }
    // A start at or past the end is refused, 1000- in a file of 1000 bytes for one; so is a range
    // of an empty file. The header tells the client the real size.
    if (!ok || from >= size) {
      Reply(c, 416, "application/json", ErrorJson(416, "range not satisfiable"), {{"Content-Range", fmt::format("bytes */{}", size)}});
      return;
    }
  }
  const std::int64_t length = size == 0 ? 0 : to - from + 1;
  const std::string ext = path->extension().string();
  const char* type = ext == ".opus" || ext == ".ogg" ? "audio/ogg" : ext == ".flac" ? "audio/flac" : "audio/wav";
  std::string out = fmt::format(
      "HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nAccept-Ranges: bytes\r\nConnection: close\r\n"
      "X-Content-Type-Options: nosniff\r\n",
      partial ? 206 : 200, StatusText(partial ? 206 : 200), type, length);
  if (partial) out += fmt::format("Content-Range: bytes {}-{}/{}\r\n", from, to, size);
  out += "\r\n";
  c.socket->write(out.data(), static_cast<qint64>(out.size()));
  // Nothing follows the headers here, so no file is attached and SendMore only has to close once
  // they are sent.
  if (head.method == "HEAD" || length == 0) {
    c.closing = true;
    SendMore(c);
    return;
  }
  file->seek(from);
  c.file = std::move(file);
  c.fileLeft = length;
  // The rest goes as the client takes it (bytesWritten), a few chunks in flight at most.
  SendMore(c);
}

void WebServer::Broadcast() {
  // A client that disconnected was deleted through deleteLater, which leaves its QPointer null.
  sockets_.remove_if([](const QPointer<QWebSocket>& ws) { return ws.isNull(); });
  const std::vector<std::string> events = api_.TakeEvents();
  if (events.empty()) return;
  for (auto it = sockets_.begin(); it != sockets_.end();) {
    QWebSocket* ws = *it;
    // A client that does not read is let go before its queue grows past the bound. An aborted
    // socket tells no one it went, so it leaves the list here rather than by its signal: else
    // it would keep its place among the connections for good.
    if (ws->bytesToWrite() > options_.maxSocketBacklog || ws->state() != QAbstractSocket::ConnectedState) {
      ws->disconnect(this);
      ws->abort();
      ws->deleteLater();
      it = sockets_.erase(it);
      continue;
    }
    for (const std::string& e : events) ws->sendTextMessage(QString::fromStdString(e));
    ++it;
  }
}

}  // namespace sv
