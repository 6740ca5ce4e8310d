#include "qt/rigctl_server.h"

#include <QHostAddress>
#include <QTimer>

#include <algorithm>
#include <array>

namespace sv {

namespace {

// A client is served this much at a time; what it sent beyond waits a little, so a client that
// floods commands cannot hold the window, nor stretch the request loop's waits, which count turns
// of the event loop: the pause keeps most turns free of network work. One command at a time, as
// clients send them, is answered the moment it arrives.
constexpr qint64 kReadChunk = 4 * 1024;
constexpr int kBacklogPauseMs = 5;
// What Qt reads ahead from the system for one client; beyond it, TCP holds the sender back.
constexpr qint64 kReadAhead = 64 * 1024;
// Answers a client has not read yet: beyond this, its commands wait until it catches up.
constexpr qint64 kMaxUnsent = 256 * 1024;
// How often a set waiting for the request loop is looked at: a small part of a radio exchange.
constexpr int kHeldPollMs = 2;

}  // namespace

RigctlServer::RigctlServer(App& app, FrontPanel& panel) : app_(app), panel_(panel) {
  connect(&server_, &QTcpServer::newConnection, this, &RigctlServer::Accept);
  heldTimer_.setInterval(kHeldPollMs);
  connect(&heldTimer_, &QTimer::timeout, this, &RigctlServer::ResumeHeld);
}

RigctlServer::~RigctlServer() {
  for (auto& c : clients_)
    if (c->socket) c->socket->abort();
}

std::string RigctlServer::Listen(const ListenAddress& where) {
  if (!server_.listen(QHostAddress(QString::fromStdString(where.host)), static_cast<quint16>(where.port)))
    return server_.errorString().toStdString();
  return {};
}

void RigctlServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (clients_.size() >= kMaxClients) {
      // Full: the newcomer is closed at once rather than left waiting without an answer.
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setParent(this);
    auto client = std::make_unique<Client>(Client{socket, RigctlSession(app_, panel_)});
    Client* raw = client.get();
    clients_.push_back(std::move(client));
    socket->setReadBufferSize(kReadAhead);
    connect(socket, &QTcpSocket::readyRead, this, [this, raw] {
      if (!raw->scheduled) Serve(raw);  // a backlog is served when its pause is over
    });
    // Once a client has read its backlog of answers, its waiting commands are served again.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, raw] {
      if (raw->stalled && raw->socket && raw->socket->bytesToWrite() <= kMaxUnsent) {
        raw->stalled = false;
        Serve(raw);
      }
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, raw] { Drop(raw); });
  }
}

void RigctlServer::Serve(Client* client) {
  client->scheduled = false;
  QTcpSocket* socket = client->socket;
  if (socket == nullptr || socket->state() != QAbstractSocket::ConnectedState) return;
  // A set waiting for the loop holds the client's later lines; they stay with the system
  // meanwhile, and ResumeHeld comes back for them.
  if (client->session.Holding()) return;
  if (socket->bytesToWrite() > kMaxUnsent) {
    client->stalled = true;  // bytesWritten brings us back
    return;
  }

  std::array<char, kReadChunk> buffer;
  const qint64 got = socket->read(buffer.data(), static_cast<qint64>(buffer.size()));
  if (got <= 0) return;
  std::string answers;
  const bool keep = client->session.Receive(std::string_view(buffer.data(), static_cast<std::size_t>(got)), answers);
  if (!Deliver(client, answers, keep)) return;
  if (client->session.Holding()) {
    if (!heldTimer_.isActive()) heldTimer_.start();
    return;
  }
  if (socket->bytesAvailable() > 0 && !client->scheduled) {
    client->scheduled = true;
    QTimer::singleShot(kBacklogPauseMs, this, [this, client] {
      // The client may have gone in the meantime.
      if (std::any_of(clients_.begin(), clients_.end(), [client](const auto& c) { return c.get() == client; }))
        Serve(client);
    });
  }
}

bool RigctlServer::Deliver(Client* client, const std::string& answers, bool keep) {
  QTcpSocket* socket = client->socket;
  if (socket == nullptr) return false;
  if (!answers.empty()) socket->write(answers.data(), static_cast<qint64>(answers.size()));
  if (keep) return true;
  if (client->session.QuitRequested()) {
    socket->disconnectFromHost();  // after the last answer has gone out
  } else {
    socket->abort();  // an overlong line: nothing more for this client
    Drop(client);
  }
  return false;
}

void RigctlServer::ResumeHeld() {
  bool holding = false;
  // Deliver may drop a client: walk a copy of the list.
  std::vector<Client*> clients;
  for (const auto& c : clients_) clients.push_back(c.get());
  for (Client* client : clients) {
    if (!client->session.Holding()) continue;
    std::string answers;
    const bool keep = client->session.Resume(answers);
    if (!Deliver(client, answers, keep)) continue;
    if (client->session.Holding()) {
      holding = true;
    } else if (client->socket && client->socket->bytesAvailable() > 0 && !client->scheduled) {
      Serve(client);
      holding = holding || client->session.Holding();
    }
  }
  if (!holding) heldTimer_.stop();
}

void RigctlServer::Drop(Client* client) {
  const auto it = std::find_if(clients_.begin(), clients_.end(), [client](const auto& c) { return c.get() == client; });
  if (it == clients_.end()) return;
  if (QTcpSocket* socket = (*it)->socket) {
    socket->disconnect(this);
    socket->deleteLater();
  }
  clients_.erase(it);
}

}  // namespace sv
