/*
 * Passes alert actions on to the helpers that carry them out, which report through the app's
 * message log.
 */
#include "qt/qt_alert_actions.h"

namespace sv {

QtAlertActions::QtAlertActions(App& app)
    : app_(app),
      notifier_([&app](const std::string& line) { app.LogMessage(line); }),
      programs_([&app](const std::string& line) { app.LogMessage(line); }),
      webhooks_([&app](const std::string& line) { app.LogMessage(line); }) {}

void QtAlertActions::PlaySound(const std::string& sound) {
  // Made at the first sound, so a run without one does not set it up.
  if (!sound_) sound_ = std::make_unique<AlertSound>([this](const std::string& line) { app_.LogMessage(line); });
  sound_->Play(sound);
}

void QtAlertActions::RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                                const std::vector<std::pair<std::string, std::string>>& environment) {
  // Set before each run, so a changed limit counts from the next program on.
  programs_.SetTimeLimit(std::chrono::seconds(app_.Alerts.programLimitSeconds));
  programs_.Run(program, arguments, environment);
}

}  // namespace sv
