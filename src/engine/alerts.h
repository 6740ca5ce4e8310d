#pragma once
// Alerts: each hit matched against the rules, and the actions of those that fire handed to the
// desktop's side (notification, sound, program, webhook), which does the slow work on its own.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/app.h"
#include "engine/alert_match.h"
#include "engine/alert_program.h"
#include "engine/hit_stream.h"

namespace sv {

// What an alert does, done by the host program without ever making the caller wait.
class AlertActions {
 public:
  virtual ~AlertActions() = default;
  virtual void Notify(const AlertText& text) = 0;
  // "chime" or a sound file.
  virtual void PlaySound(const std::string& sound) = 0;
  virtual void RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment) = 0;
  virtual void PostWebhook(const std::string& url, const std::string& json) = 0;
};

class Alerts {
 public:
  explicit Alerts(App& app) : app_(app) {}

  void SetActions(AlertActions* actions) { actions_ = actions; }
  // After the rules in app.Alerts changed: they are read again, their limits start afresh.
  void Reload();
  // Rules that do not read, one line each, for the message log and the dialog.
  std::vector<std::string> RuleErrors() const;

  void Hear(const HitEvent& event);
  // The rule's actions now, on this hit, whatever it matches ("Fire now").
  void Fire(std::size_t rule, const HitEvent& event);

  // The folder recordings are named relative to; SORVANTA_AUDIO is its path joined.
  std::filesystem::path recordings;
  // This run's name in every hit's id; the start time unless a test sets it.
  std::string runId;
  std::function<int(DateTime)> utcOffsetMinutes = UtcOffsetMinutes;

 private:
  App& app_;
  AlertActions* actions_ = nullptr;
  AlertPlanner planner_;
};

}  // namespace sv
