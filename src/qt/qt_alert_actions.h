#pragma once
// The alerts' actions on the desktop and the headless box: notification, sound, program and
// webhook, each doing its slow work on its own without making the loop wait.

#include <memory>

#include "engine/alerts.h"
#include "qt/alert_program_runner.h"
#include "qt/alert_sound.h"
#include "qt/desktop_notifier.h"
#include "qt/webhook_sender.h"

namespace sv {

class QtAlertActions : public AlertActions {
 public:
  explicit QtAlertActions(App& app);

  void Notify(const AlertText& text) override { notifier_.Notify(text.title, text.body); }
  void PlaySound(const std::string& sound) override;
  void RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::pair<std::string, std::string>>& environment) override;
  void PostWebhook(const std::string& url, const std::string& json) override { webhooks_.Post(url, json); }

  AlertProgramRunner& Programs() { return programs_; }
  WebhookSender& Webhooks() { return webhooks_; }

 private:
  App& app_;
  DesktopNotifier notifier_;
  AlertProgramRunner programs_;
  WebhookSender webhooks_;
  // Made at the first sound: a headless box without sound never opens the audio system.
  std::unique_ptr<AlertSound> sound_;
};

}  // namespace sv
