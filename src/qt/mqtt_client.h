#pragma once
// The broker's client: libmosquitto with its own network thread (mosquitto_loop_start), which
// connects, reconnects with back-off and keeps the connection alive. What that thread learns
// (connected, lost, a command) goes into a bounded queue and reaches the event loop as a queued
// call, so nothing here ever makes the loop wait on the network.

#include <QObject>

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

  MqttSettings settings_;
  std::string password_;
  std::string clientId_;
  std::string will_;
  std::string subscribe_;
  Hooks hooks_;
  mosquitto* mosq_ = nullptr;
  bool running_ = false;
  std::mutex mutex_;
  std::deque<News> queue_;
};

}  // namespace sv
