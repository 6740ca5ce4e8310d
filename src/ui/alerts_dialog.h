#pragma once
// "Alerts": the alert rules, listed; a rule chosen in the list is shown in the boxes below it,
// where it is edited and kept with Apply. Add makes a new rule, Remove takes the chosen one away,
// Fire now does the chosen rule's actions on a test hit. Each change takes effect at once; the
// configuration keeps the rules at exit.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/alert_settings.h"
#include "core/app.h"
#include "platform/forms/forms.h"

namespace sv {

class AlertsDialog {
 public:
  explicit AlertsDialog(App& app);
  AlertsDialog(const AlertsDialog&) = delete;
  AlertsDialog& operator=(const AlertsDialog&) = delete;

  void Open();
  void ShowModal();

  // Wired by the program: the rules changed, and the chosen rule is to fire now.
  std::function<void()> onRulesChanged;
  std::function<void(std::size_t rule)> onFireNow;

  Window window{"Alerts"};
  Label ListCaption{"ListCaption"};
  ComboBox RuleList{"RuleList"};
  Frame frame{"RuleFrame"};
  CheckBox EnabledChk{"EnabledChk"};
  Label NameCaption{"NameCaption"};
  TextBox NameTxt{"NameTxt"};
  Label ChannelsCaption{"ChannelsCaption"};
  TextBox ChannelsTxt{"ChannelsTxt"};
  Label FreqsCaption{"FreqsCaption"};
  TextBox FreqsTxt{"FreqsTxt"};
  Label WordsCaption{"WordsCaption"};
  TextBox WordsTxt{"WordsTxt"};
  Label StrengthCaption{"StrengthCaption"};
  TextBox StrengthTxt{"StrengthTxt"};
  Label HoursCaption{"HoursCaption"};
  TextBox FromTxt{"FromTxt"};
  TextBox ToTxt{"ToTxt"};
  Label LimitCaption{"LimitCaption"};
  TextBox LimitTxt{"LimitTxt"};
  CheckBox AtEndChk{"AtEndChk"};
  CheckBox NotifyChk{"NotifyChk"};
  Label SoundCaption{"SoundCaption"};
  TextBox SoundTxt{"SoundTxt"};
  Label ProgramCaption{"ProgramCaption"};
  TextBox ProgramTxt{"ProgramTxt"};
  Label ArgsCaption{"ArgsCaption"};
  TextBox ArgsTxt{"ArgsTxt"};
  Label WebhookCaption{"WebhookCaption"};
  TextBox WebhookTxt{"WebhookTxt"};
  Label Problem{"Problem"};
  Button AddCmd{"AddCmd"};
  Button RemoveCmd{"RemoveCmd"};
  Button FireCmd{"FireCmd"};
  Button ApplyCmd{"ApplyCmd"};
  Button CloseCmd{"CloseCmd"};

  // The boxes of a rule, for the view's layout: caption and box.
  std::vector<std::pair<Label*, TextBox*>> RuleBoxes();

 private:
  void FillList(int select);
  void ShowRule();
  // The boxes read into the chosen rule; false, with a message box, when one does not read.
  bool Apply();
  void Add();
  void Remove();
  void FireNow();
  void Changed();
  int Chosen() const;

  App& app_;
};

}  // namespace sv
