#pragma once
// Webhooks: each alert's hit posted as JSON to the rule's address. One post at a time, a short
// queue (the oldest dropped when it is full), a time limit on each post, retries with back-off,
// and one log line when an address starts failing and one when it answers again.

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace sv {

class WebhookSender : public QObject {
  Q_OBJECT
 public:
  static constexpr std::size_t kMaxQueued = 32;
  static constexpr int kAttempts = 4;

  using Log = std::function<void(const std::string&)>;
  explicit WebhookSender(Log log);

  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  // The wait after the first failure; each further one doubles it.
  void SetBackOff(std::chrono::milliseconds first) { backOff_ = first; }
  void Post(const std::string& url, const std::string& json);
  std::size_t Queued() const { return queue_.size(); }

 private:
  struct Post_ {
    std::string url;
    std::string json;
    int attempt = 0;
  };
  void SendNext();
  void Done(bool ok, bool retry, const std::string& why);
  // The address as the log names it: its scheme, host and port, never a path or query that may
  // hold a key.
  static std::string Where(const std::string& url);

  Log log_;
  QNetworkAccessManager network_;
  QTimer retry_;
  std::deque<Post_> queue_;
  bool busy_ = false;
  std::chrono::milliseconds timeout_{5000};
  std::chrono::milliseconds backOff_{1000};
  std::map<std::string, bool> failing_;  // by Where()
};

}  // namespace sv
