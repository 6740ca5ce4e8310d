#include "qt/rigctl_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>

namespace sv {

namespace {

// A client is served this much at a time; what it sent beyond waits a little, so a client that
// floods commands cannot hold the window, nor stretch the request loop's waits, which count turns
// of the event loop: the pause keeps most turns free of network work. One command at a time, as
// clients send them, is answered the moment it arrives.
constexpr std::size_t kReadChunk = 4 * 1024;
constexpr int kBacklogPauseMs = 5;
// Answers a client has not read yet: beyond this, its commands wait until it catches up, and
// TCP holds the sender back.
constexpr std::size_t kMaxUnsent = 256 * 1024;
// How often a set waiting for the request loop is looked at: a small part of a radio exchange.
constexpr int kHeldPollMs = 2;

}  // namespace

RigctlServer::RigctlServer(const RigctlParts& parts, FrontPanel& panel, std::chrono::seconds idleLimit)
    : parts_(parts), panel_(panel), idleLimit_(idleLimit), idleTimer_(parts.host, "rigctld idle") {
  listener_.onConnection = [this](int fd) { Accept(fd); };
  idleTimer_.onTimer = [this] { CloseIdle(); };
  heldTimer_.setInterval(kHeldPollMs);
  connect(&heldTimer_, &QTimer::timeout, this, &RigctlServer::ResumeHeld);
}

RigctlServer::~RigctlServer() {
  for (auto& c : clients_) {
    c->readable.reset();
    c->writable.reset();
    ::close(c->fd);
  }
}

std::string RigctlServer::Listen(const ListenAddress& where) {
  if (!listener_.listen(QHostAddress(QString::fromStdString(where.host)), static_cast<quint16>(where.port)))
    return listener_.errorString().toStdString();
  return {};
}

bool RigctlServer::Admitted(int fd) const {
  if (allow_.Empty()) return true;
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  std::array<char, INET6_ADDRSTRLEN> text{};
  const void* bytes = peer.ss_family == AF_INET6 ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr)
                                                 : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&peer)->sin_addr);
  if (::inet_ntop(peer.ss_family, bytes, text.data(), text.size()) == nullptr) return false;
  return allow_.Allows(text.data());
}

void RigctlServer::Accept(int fd) {
  // An address the list leaves out is closed before it takes a place or is told anything.
  if (!Admitted(fd)) {
    ::close(fd);
    return;
  }
  if (clients_.size() >= kMaxClients) {
    // Full: the client whose last whole command is oldest makes way, so that idle or trickling
    // connections can never keep out a client that works.
    const auto quietest = std::min_element(clients_.begin(), clients_.end(), [](const auto& a, const auto& b) {
      return a->lastCommand < b->lastCommand;
    });
    Close(**quietest);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  auto client = std::make_unique<Client>(nextId_++, fd, RigctlSession(parts_, panel_, secret_));
  client->lastCommand = parts_.host.Elapsed();
  const std::uint64_t id = client->id;
  client->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  client->writable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
  client->writable->setEnabled(false);
  connect(client->readable.get(), &QSocketNotifier::activated, this, [this, id] {
    if (Client* c = Find(id)) Serve(*c);
  });
  connect(client->writable.get(), &QSocketNotifier::activated, this, [this, id] {
    Client* c = Find(id);
    if (c == nullptr || !Flush(*c)) return;
    // Once a client has read its backlog of answers, its waiting commands are served again.
    if (c->stalled && c->unsent.size() <= kMaxUnsent) {
      c->stalled = false;
      Serve(*c);
    }
  });
  clients_.push_back(std::move(client));
  if (!idleTimer_.Running()) ArmIdleTimer();
}

RigctlServer::Client* RigctlServer::Find(std::uint64_t id) {
  const auto it = std::find_if(clients_.begin(), clients_.end(), [id](const auto& c) { return c->id == id; });
  return it == clients_.end() ? nullptr : it->get();
}

void RigctlServer::Serve(Client& client) {
  client.scheduled = false;
  client.readable->setEnabled(false);
  if (client.ending) return;
  // A set waiting for the loop holds the client's later lines; they stay with the system
  // meanwhile, and ResumeHeld comes back for them.
  if (client.session.Holding()) return;
  if (client.unsent.size() > kMaxUnsent) {
    client.stalled = true;  // the client's reading of its answers brings us back
    return;
  }

  std::array<char, kReadChunk> buffer;
  const ssize_t got = ::recv(client.fd, buffer.data(), buffer.size(), 0);
  if (got < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      client.readable->setEnabled(true);
      return;
    }
    Close(client);  // reset by the client
    return;
  }
  std::string answers;
  bool keep = true;
  const std::uint64_t before = client.session.Commands();
  if (got == 0) {
    // The client has shut down its side: what it sent before is answered (a last line without
    // its line end too), then the connection is closed.
    keep = client.session.Receive("\n", answers);
    client.ending = true;
  } else {
    keep = client.session.Receive(std::string_view(buffer.data(), static_cast<std::size_t>(got)), answers);
  }
  NoteCommands(client, before);
  if (!Deliver(client, answers, keep)) return;
  if (client.session.Holding()) {
    if (!heldTimer_.isActive()) heldTimer_.start();
    return;
  }
  if (client.ending) return;
  if (client.unsent.size() > kMaxUnsent) {
    client.stalled = true;
  } else if (static_cast<std::size_t>(got) < buffer.size()) {
    client.readable->setEnabled(true);  // all read: the next command is answered as it comes
  } else if (!client.scheduled) {
    // There may be more: a backlog is served after a pause.
    client.scheduled = true;
    QTimer::singleShot(kBacklogPauseMs, this, [this, id = client.id] {
      if (Client* c = Find(id)) Serve(*c);
    });
  }
}

bool RigctlServer::Deliver(Client& client, const std::string& answers, bool keep) {
  client.unsent += answers;
  if (!keep) {
    if (!client.session.QuitRequested()) {
      Close(client);  // an overlong line: nothing more for this client
      return false;
    }
    client.ending = true;  // "q": closed after the last answer has gone out
  }
  return Flush(client);
}

bool RigctlServer::Flush(Client& client) {
  std::size_t sent = 0;
  while (sent < client.unsent.size()) {
    const ssize_t n = ::send(client.fd, client.unsent.data() + sent, client.unsent.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Close(client);  // the client is gone
    return false;
  }
  if (sent > 0) client.unsent.erase(0, sent);
  if (client.unsent.empty() && client.ending && !client.session.Holding()) {
    Close(client);
    return false;
  }
  client.writable->setEnabled(!client.unsent.empty());
  return true;
}

void RigctlServer::ResumeHeld() {
  bool holding = false;
  // Deliver and Serve may close a client: walk the ids of the clients as they are now.
  std::vector<std::uint64_t> ids;
  for (const auto& c : clients_) ids.push_back(c->id);
  for (const std::uint64_t id : ids) {
    Client* client = Find(id);
    if (client == nullptr || !client->session.Holding()) continue;
    std::string answers;
    const std::uint64_t before = client->session.Commands();
    const bool keep = client->session.Resume(answers);
    NoteCommands(*client, before);
    if (!Deliver(*client, answers, keep)) continue;
    if (!client->session.Holding() && !client->ending && !client->scheduled) Serve(*client);
    client = Find(id);
    holding = holding || (client != nullptr && client->session.Holding());
  }
  if (!holding) heldTimer_.stop();
}

void RigctlServer::Close(Client& client) {
  const auto it = std::find_if(clients_.begin(), clients_.end(), [&client](const auto& c) { return c.get() == &client; });
  if (it == clients_.end()) return;
  // The notifiers may be the ones whose signal is being handled: they go once it is over.
  for (auto* notifier : {client.readable.release(), client.writable.release()}) {
    notifier->setEnabled(false);
    notifier->disconnect(this);
    notifier->deleteLater();
  }
  ::close(client.fd);
  clients_.erase(it);
}

void RigctlServer::NoteCommands(Client& client, std::uint64_t before) {
  if (client.session.Commands() != before) client.lastCommand = parts_.host.Elapsed();
}

void RigctlServer::CloseIdle() {
  const auto now = parts_.host.Elapsed();
  std::vector<Client*> idle;
  for (const auto& c : clients_)
    if (now - c->lastCommand >= idleLimit_) idle.push_back(c.get());
  for (Client* c : idle) Close(*c);
  ArmIdleTimer();
}

void RigctlServer::ArmIdleTimer() {
  if (idleLimit_.count() <= 0 || clients_.empty()) {
    idleTimer_.Stop();
    return;
  }
  // Set for the first client that could run out of time; one heard from since is looked at again
  // then.
  const auto quietest = std::min_element(clients_.begin(), clients_.end(), [](const auto& a, const auto& b) {
    return a->lastCommand < b->lastCommand;
  });
  const auto wait = (*quietest)->lastCommand + idleLimit_ - parts_.host.Elapsed();
  idleTimer_.SetInterval(std::max(wait, std::chrono::milliseconds{1}));
  idleTimer_.Start();
}

}  // namespace sv
