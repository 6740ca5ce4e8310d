#include "engine/alerts.h"

#include "engine/hit_json.h"

namespace sv {

void Alerts::Reload() {
  planner_.SetRules(app_.Alerts.rules);
  for (const std::string& line : RuleErrors()) app_.LogMessage(line);
}

std::vector<std::string> Alerts::RuleErrors() const {
  std::vector<std::string> out;
  for (const CompiledRule& c : planner_.Rules())
    if (!c.error.empty()) out.push_back("Alert rule " + c.rule.name + ": " + c.error);
  return out;
}

void Alerts::Hear(const HitEvent& event) {
  if (actions_ == nullptr) return;
  for (const std::size_t n : planner_.Due(event, app_.host.Elapsed())) Fire(n, event);
}

void Alerts::Fire(std::size_t rule, const HitEvent& event) {
  if (actions_ == nullptr || rule >= planner_.Rules().size()) return;
  const AlertRule& r = planner_.Rules()[rule].rule;
  const int offset = utcOffsetMinutes(event.hit.start);
  if (r.notify) actions_->Notify(NotificationText(r.name, event));
  if (!r.sound.empty()) actions_->PlaySound(r.sound);
  if (!r.program.empty())
    actions_->RunProgram(r.program, SplitArguments(r.arguments), AlertEnvironment(event, recordings, offset));
  if (!r.webhook.empty()) actions_->PostWebhook(r.webhook, HitJson(event, runId, offset));
}

}  // namespace sv
