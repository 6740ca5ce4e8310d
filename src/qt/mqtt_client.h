#pragma once
// The broker's client: libmosquitto on a worker thread of its own, which makes the connection
// (name look-up included), runs the library's network loop, and after a failure or a loss tries
// again with back-off (1 s doubling to 30 s) for as long as the program runs, a broker that is
// not there at start included. What that thread learns (connected, lost, a command) goes into a
// bounded queue and reaches the event loop as a queued call; publishing from the loop only queues
// the message for the worker. So nothing here ever makes the loop wait on the network.

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <thread>

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "core/mqtt_settings.h"
#include "remote/mqtt_message.h"

struct mosquitto;
struct mosquitto_message;

namespace sv {

class MqttClient : public QObject, public MqttOutlet {
  Q_OBJECT
 public:
  // News from the network thread; more than this many waiting and new commands are dropped.
  static constexpr std::size_t kMaxQueued = 64;
  static constexpr std::size_t kMaxMessage = 4096;

  struct Hooks {
    std::function<void()> connected;
    std::function<void()> disconnected;
    std::function<void(const std::string& topic, const std::string& payload)> message;
  };

  // `will` is the availability topic: "offline" is left with the broker as the last will.
  // `subscribe` is the command topic, or empty.
  MqttClient(const MqttSettings& settings, std::string password, std::string clientId, std::string will,
             std::string subscribe, Hooks hooks);
  ~MqttClient() override;

  // Starts the network thread; false, with the reason, when the client cannot be made.
  bool Start(std::string& why);
  bool Publish(const MqttMessage& message) override;

 private:
  enum class Kind { Connected, Disconnected, Message };
  struct News {
    Kind kind;
    std::string topic;
    std::string payload;
  };
  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnDisconnect(mosquitto*, void* self, int rc);
  static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);
  void Push(News news);
  void Deliver();
  // The worker thread's whole life.
  void Run();

  MqttSettings settings_;
  std::string password_;
  std::string clientId_;
  std::string will_;
  std::string subscribe_;
  Hooks hooks_;
  mosquitto* mosq_ = nullptr;
  std::mutex mutex_;
  std::deque<News> queue_;
  std::atomic<bool> stopping_{false};
  std::mutex waitMutex_;
  std::condition_variable wake_;
  std::thread worker_;
};

}  // namespace sv
