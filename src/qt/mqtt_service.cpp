/*
 * Joins the broker's client to the publisher and the command model. Hits reach the publisher
 * through the hit stream, and connection news and commands through the client's hooks, while a
 * timer drives the state updates and the late command results. It all runs on the event loop, as
 * the client's thread passes its news there by queued calls.
 */
#include "qt/mqtt_service.h"

#include <unistd.h>

#include "app/program.h"
#include "app/remote_parts.h"
#include "platform/secret_file.h"

namespace sv {

MqttService::MqttService(Program& program, std::string runId)
    : program_(program),
      publisher_(MqttPublisherPartsOf(program.app), program.app.Mqtt, std::move(runId)),
      commands_(MqttCommandPartsOf(program.app)) {}

MqttService::~MqttService() {
  // The feed and the timer stop first, since both lead to publishing through the client.
  feed_.Cancel();
  timer_.stop();
  // The client goes first: its thread ends before the publisher it reports to.
  client_.reset();
}

// On false the reason is in the message log and no client is left; StartMqtt then discards the
// service.
bool MqttService::Start() {
  App& app = program_.app;
  const MqttSettings& s = app.Mqtt;
  std::string password;
  if (!s.passwordFile.empty()) {
    std::string why;
    const auto secret = ReadSecretFile(s.passwordFile, why);
    if (!secret) {
      app.LogMessage("MQTT not started: PASSWORD_FILE " + why);
      return false;
    }
    password = *secret;
  }
  const MqttTopics& topics = publisher_.Topics();
  MqttClient::Hooks hooks;
  hooks.connected = [this] { publisher_.Connected(); };
  hooks.disconnected = [this] { publisher_.Disconnected(); };
  hooks.message = [this](const std::string& topic, const std::string& payload) { Command(topic, payload); };
  // The process id keeps two runs with one station name apart: station base in process 4321
  // becomes sorvanta-base-4321. With commands off the topic is empty and the client does not
  // subscribe.
  client_ = std::make_unique<MqttClient>(s, std::move(password), "sorvanta-" + s.station + "-" + std::to_string(::getpid()),
                                         topics.availability, s.commands ? topics.command : std::string{}, std::move(hooks));
  std::string why;
  if (!client_->Start(why)) {
    app.LogMessage("MQTT not started: " + why);
    client_.reset();
    return false;
  }
  // The client's thread may have connected already, but its queued news waits for the event loop,
  // so the outlet is set before a hook runs.
  publisher_.SetOutlet(client_.get());
  feed_ = program_.engine.hitStream.Listen([this](const HitEvent& event) { publisher_.Hear(event); });
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  timer_.start(static_cast<int>(kTick.count()));
  app.LogMessage("MQTT broker " + publisher_.Broker() + (s.commands ? ": commands taken" : ": publishing"));
  return true;
}

void MqttService::Command(const std::string& topic, const std::string& payload) {
  if (topic != publisher_.Topics().command) return;
  // A result that is ready at once is published here; one that comes later is picked up by Poll in
  // Tick.
  if (auto result = commands_.Take(payload)) client_->Publish({publisher_.Topics().commandResult, *result, false, 1});
}

void MqttService::Tick() {
  publisher_.Tick();
  for (const std::string& result : commands_.Poll())
    client_->Publish({publisher_.Topics().commandResult, result, false, 1});
}

std::unique_ptr<MqttService> StartMqtt(Program& program, const std::string& runId) {
  const MqttSettings& s = program.app.Mqtt;
  // A setting error is logged but does not end the attempt; Enabled() decides that.
  if (!s.error.empty()) program.app.LogMessage("MQTT not started: " + s.error);
  if (!s.Enabled()) return nullptr;
  auto service = std::make_unique<MqttService>(program, runId);
  if (!service->Start()) return nullptr;
  return service;
}

}  // namespace sv
