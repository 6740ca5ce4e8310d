#pragma once
// The rigctld-compatible network port: accepts up to eight clients and lets each talk the
// protocol model. Everything runs on the program's one thread, inside its yields.

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "remote/listen_address.h"
#include "remote/rigctl_protocol.h"

namespace sv {

class RigctlServer : public QObject {
  Q_OBJECT
 public:
  static constexpr std::size_t kMaxClients = 8;

  RigctlServer(App& app, FrontPanel& panel);
  ~RigctlServer() override;

  // Starts listening; returns an empty text, or why the port could not be opened.
  std::string Listen(const ListenAddress& where);
  quint16 Port() const { return server_.serverPort(); }
  std::size_t Clients() const { return clients_.size(); }

 private:
  struct Client {
    QPointer<QTcpSocket> socket;
    RigctlSession session;
    bool scheduled = false;  // a turn of the event loop is booked to serve more
    bool stalled = false;    // not read while its answers pile up unread
  };

  void Accept();
  void Serve(Client* client);
  void Drop(Client* client);
  // Answers the sets whose requests the loop has carried out, and serves what waited behind them.
  void ResumeHeld();
  // After a session has answered: writes the answers, and closes the client when it is done.
  // False when the client has gone.
  bool Deliver(Client* client, const std::string& answers, bool keep);

  App& app_;
  FrontPanel& panel_;
  QTcpServer server_;
  std::vector<std::unique_ptr<Client>> clients_;
  // Runs while a client's set waits for the request loop.
  QTimer heldTimer_;
};

}  // namespace sv
