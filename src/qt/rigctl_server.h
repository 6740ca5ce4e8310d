#pragma once
// The rigctld-compatible network port: accepts up to kMaxClients clients and lets each talk the
// protocol model. Everything runs on the program's one thread, inside its yields.
//
// The clients' sockets are served here directly rather than through QTcpSocket: a client that
// shuts down its sending side (as `nc -N` does after its input) must still get every answer, and
// QTcpSocket closes the whole connection, answers not yet sent included, at the first sign of it.

#include <QObject>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/timer.h"
#include "remote/address_allow_list.h"
#include "remote/listen_address.h"
#include "remote/rigctl_protocol.h"

namespace sv {

class RigctlServer : public QObject {
  Q_OBJECT
 public:
  // Loggers, trackers and digital-mode programs each keep a connection; rigctld serves many.
  static constexpr std::size_t kMaxClients = 32;
  // How long a client may go without a whole command before it is closed, unless the
  // configuration says.
  static constexpr std::chrono::seconds kDefaultIdleLimit{60};

  // An idleLimit of 0 closes no client for its silence; a newcomer to a full port still takes
  // the place of the one whose last whole command is oldest.
  RigctlServer(const RigctlParts& parts, FrontPanel& panel, std::chrono::seconds idleLimit = kDefaultIdleLimit);
  ~RigctlServer() override;

  // Starts listening; returns an empty text, or why the port could not be opened.
  std::string Listen(const ListenAddress& where);
  quint16 Port() const { return listener_.serverPort(); }
  std::size_t Clients() const { return clients_.size(); }
  // Clients must give `secret` before anything else (none: not asked), and only those from the
  // addresses `allow` holds are served (an empty list: all). For clients that connect from now.
  void SetAccess(std::string secret, AddressAllowList allow) {
    secret_ = std::move(secret);
    allow_ = std::move(allow);
  }

 private:
  // Hands each accepted connection over as a plain descriptor.
  class Listener : public QTcpServer {
   public:
    std::function<void(int)> onConnection;

   protected:
    void incomingConnection(qintptr fd) override { onConnection(static_cast<int>(fd)); }
  };

  struct Client {
    Client(std::uint64_t id, int fd, RigctlSession session) : id(id), fd(fd), session(std::move(session)) {}
    std::uint64_t id;
    int fd;
    RigctlSession session;
    std::unique_ptr<QSocketNotifier> readable, writable;
    std::string unsent;                      // answers the system has not taken yet
    // When it connected or last sent a whole command: bytes that never make one (a trickle) do
    // not keep a client's place.
    std::chrono::milliseconds lastCommand{0};
    bool scheduled = false;  // a turn of the event loop is booked to read more
    bool stalled = false;    // not read while its answers pile up unread
    bool ending = false;     // nothing more is read: closed once the answers are out
  };

  void Accept(int fd);
  void Serve(Client& client);
  // After a session has answered: sends the answers, and closes the client when it is done.
  // False when the client has gone.
  bool Deliver(Client& client, const std::string& answers, bool keep);
  // Sends what the system takes of the answers; false when the client has been closed.
  bool Flush(Client& client);
  // Answers the sets whose requests the loop has carried out, and serves what waited behind them.
  void ResumeHeld();
  void Close(Client& client);
  Client* Find(std::uint64_t id);
  void CloseIdle();
  // Notes the commands a session has completed since it was last looked at.
  void NoteCommands(Client& client, std::uint64_t before);
  bool Admitted(int fd) const;
  void ArmIdleTimer();

  // What each client's session is given; its host's clock times the clients' silence.
  RigctlParts parts_;
  FrontPanel& panel_;
  std::chrono::milliseconds idleLimit_;
  Listener listener_;
  Timer idleTimer_;
  std::vector<std::unique_ptr<Client>> clients_;
  // Runs while a client's set waits for the request loop.
  QTimer heldTimer_;
  std::uint64_t nextId_ = 1;
  std::string secret_;
  AddressAllowList allow_;
};

}  // namespace sv
