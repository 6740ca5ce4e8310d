#pragma once
// The web page's server: HTTP/1.1 and one WebSocket on Qt Network and Qt WebSockets, every
// request, body, connection and queue bounded. What a request means is the API's (src/remote);
// this moves bytes, checks access, serves the page from the program's resources and the
// recordings from their folder.

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <chrono>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "remote/http_head.h"
#include "remote/listen_address.h"
#include "remote/web_api.h"

namespace sv {

struct WebServerOptions {
  // Off loopback every request needs this token; empty: none is asked for (loopback only).
  std::string token;
  bool secure = false;  // served over TLS: the login cookie is marked Secure
  std::filesystem::path recordings;
  std::size_t maxConnections = 32;
  // A request's head and body must arrive within this; a client that dawdles is closed.
  std::chrono::milliseconds requestTime{10000};
  // A WebSocket client whose unread messages pass this is dropped.
  std::int64_t maxSocketBacklog = 1 << 20;
  // How long a posted request may take before the answer says so.
  std::chrono::milliseconds ticketTime{15000};
};

class WebServer : public QObject {
  Q_OBJECT
 public:
  WebServer(WebApi& api, WebServerOptions options, std::unique_ptr<QTcpServer> server = nullptr);
  ~WebServer() override;

  // Empty when listening, else why not.
  std::string Listen(const ListenAddress& address);
  int Port() const { return static_cast<int>(server_->serverPort()); }
  std::size_t Connections() const { return connections_.size() + sockets_.size(); }
  std::size_t WebSockets() const { return sockets_.size(); }

  // Sends what the API has to tell to every WebSocket client (the server calls it itself on a
  // timer; public for the tests and the benchmark).
  void Broadcast();

 private:
  struct Connection;
  void Accept();
  void Read(Connection& c);
  void Serve(Connection& c, const HttpHead& head, std::string body);
  void Reply(Connection& c, int status, std::string_view type, std::string body,
             std::vector<std::pair<std::string, std::string>> headers = {});
  void ServeRecording(Connection& c, const HttpHead& head, std::string_view name);
  void SendMore(Connection& c);
  void Close(Connection& c);
  void CheckPending();
  bool Authorised(const HttpHead& head) const;

  WebApi& api_;
  WebServerOptions options_;
  std::unique_ptr<QTcpServer> server_;
  QWebSocketServer sockets_server_{QStringLiteral("sorvanta"), QWebSocketServer::NonSecureMode};
  std::list<std::unique_ptr<Connection>> connections_;
  std::list<QPointer<QWebSocket>> sockets_;
  QTimer tick_;
};

}  // namespace sv
