#include "qt/mqtt_client.h"

#include <mosquitto.h>

#include <QMetaObject>

#include <algorithm>
#include <chrono>

namespace sv {

namespace {

// The library's own state, made once for the process and kept until it ends.
void InitLibrary() {
  static const int done = mosquitto_lib_init();
  (void)done;
}

constexpr int kKeepAliveSeconds = 30;
constexpr std::chrono::seconds kFirstRetry{1};
constexpr std::chrono::seconds kLongestRetry{30};
// The network loop's wait for the socket: how soon the worker sees a stop.
constexpr int kLoopWaitMs = 100;

}  // namespace

MqttClient::MqttClient(const MqttSettings& settings, std::string password, std::string clientId, std::string will,
                       std::string subscribe, Hooks hooks)
    : settings_(settings), password_(std::move(password)), clientId_(std::move(clientId)), will_(std::move(will)),
      subscribe_(std::move(subscribe)), hooks_(std::move(hooks)) {}

MqttClient::~MqttClient() {
  stopping_ = true;
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  // Closed without a goodbye: the broker publishes the last will, "offline", as at any end.
  if (mosq_ != nullptr) mosquitto_destroy(mosq_);
}

void MqttClient::Run() {
  std::chrono::seconds retry = kFirstRetry;
  bool connected = mosquitto_connect(mosq_, settings_.host.c_str(), settings_.port, kKeepAliveSeconds) == MOSQ_ERR_SUCCESS;
  while (!stopping_) {
    if (connected) {
      if (mosquitto_loop(mosq_, kLoopWaitMs, 1) == MOSQ_ERR_SUCCESS) {
        retry = kFirstRetry;
        continue;
      }
      connected = false;
    }
    {
      std::unique_lock lock(waitMutex_);
      wake_.wait_for(lock, retry, [this] { return stopping_.load(); });
    }
    if (stopping_) break;
    retry = std::min(retry * 2, kLongestRetry);
    connected = mosquitto_reconnect(mosq_) == MOSQ_ERR_SUCCESS;
  }
}

bool MqttClient::Start(std::string& why) {
  InitLibrary();
  mosq_ = mosquitto_new(clientId_.c_str(), true, this);
  if (mosq_ == nullptr) {
    why = "cannot make an MQTT client";
    return false;
  }
  mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_connect_callback_set(mosq_, &MqttClient::OnConnect);
  mosquitto_disconnect_callback_set(mosq_, &MqttClient::OnDisconnect);
  mosquitto_message_callback_set(mosq_, &MqttClient::OnMessage);
  // Published from the event loop, sent by the worker.
  mosquitto_threaded_set(mosq_, true);
  if (mosquitto_will_set(mosq_, will_.c_str(), 7, "offline", 1, true) != MOSQ_ERR_SUCCESS) {
    why = "cannot set the last will";
    return false;
  }
  if (!settings_.user.empty() &&
      mosquitto_username_pw_set(mosq_, settings_.user.c_str(), password_.empty() ? nullptr : password_.c_str()) !=
          MOSQ_ERR_SUCCESS) {
    why = "cannot set the user name";
    return false;
  }
  if (settings_.tls && mosquitto_tls_set(mosq_, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS) {
    why = "cannot set up TLS";
    return false;
  }
  // A broker not there yet is no failure: the worker keeps trying, with back-off.
  worker_ = std::thread([this] { Run(); });
  return true;
}

bool MqttClient::Publish(const MqttMessage& m) {
  if (mosq_ == nullptr) return false;
  const int rc = mosquitto_publish(mosq_, nullptr, m.topic.c_str(), static_cast<int>(m.payload.size()),
                                   m.payload.data(), m.qos, m.retain);
  return rc == MOSQ_ERR_SUCCESS;
}

// The three callbacks run on the worker thread.
void MqttClient::OnConnect(mosquitto* mosq, void* self, int rc) {
  auto* client = static_cast<MqttClient*>(self);
  if (rc != 0) return;
  if (!client->subscribe_.empty()) mosquitto_subscribe(mosq, nullptr, client->subscribe_.c_str(), 0);
  client->Push({Kind::Connected, {}, {}});
}

void MqttClient::OnDisconnect(mosquitto*, void* self, int) {
  static_cast<MqttClient*>(self)->Push({Kind::Disconnected, {}, {}});
}

void MqttClient::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
  // Oversized messages are dropped here, before they take room in the queue.
  if (message->payloadlen < 0 || static_cast<std::size_t>(message->payloadlen) > kMaxMessage) return;
  static_cast<MqttClient*>(self)->Push(
      {Kind::Message, message->topic, std::string(static_cast<const char*>(message->payload),
                                                   static_cast<std::size_t>(message->payloadlen))});
}

void MqttClient::Push(News news) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    // Connection news is never dropped, and at most two of it wait at a time in practice.
    if (news.kind == Kind::Message && queue_.size() >= kMaxQueued) return;
    wake = queue_.empty();
    queue_.push_back(std::move(news));
  }
  if (wake) QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void MqttClient::Deliver() {
  std::deque<News> news;
  {
    std::lock_guard lock(mutex_);
    news.swap(queue_);
  }
  for (const News& n : news) {
    switch (n.kind) {
      case Kind::Connected: if (hooks_.connected) hooks_.connected(); break;
      case Kind::Disconnected: if (hooks_.disconnected) hooks_.disconnected(); break;
      case Kind::Message: if (hooks_.message) hooks_.message(n.topic, n.payload); break;
    }
  }
}

}  // namespace sv
