#include "ui/alerts_dialog.h"

#include <fmt/format.h>

#include "engine/alert_match.h"
#include "ui/dialog_fields.h"

namespace sv {

namespace {

constexpr const char* kTitle = "Alerts";

std::string ListText(const AlertRule& r) { return (r.enabled ? "" : "(off) ") + r.name; }

}  // namespace

AlertsDialog::AlertsDialog(App& app) : app_(app) {
  window.SetCaption(kTitle);
  window.SetBounds({1800, 1200, 7200, 7800});
  ListCaption.SetCaption("Rules");
  frame.SetCaption("Rule");
  EnabledChk.SetCaption("On");
  NameCaption.SetCaption("Name");
  ChannelsCaption.SetCaption("Channels (12, 20-29)");
  FreqsCaption.SetCaption("Frequencies, MHz (154.1-154.4)");
  WordsCaption.SetCaption("Words in the service");
  StrengthCaption.SetCaption("Strength at least (0-255)");
  HoursCaption.SetCaption("Hours from / to (0-24)");
  LimitCaption.SetCaption("Once per channel in (seconds)");
  AtEndChk.SetCaption("At the hit's end (with its recording)");
  NotifyChk.SetCaption("Desktop notification");
  SoundCaption.SetCaption("Sound (chime or a file)");
  ProgramCaption.SetCaption("Program");
  ArgsCaption.SetCaption("Its arguments");
  WebhookCaption.SetCaption("Webhook (http:// or https://)");
  for (TextBox* box : {&NameTxt, &ChannelsTxt, &FreqsTxt, &WordsTxt, &SoundTxt, &ProgramTxt, &ArgsTxt, &WebhookTxt})
    box->SetMaxLength(1000);
  for (TextBox* box : {&StrengthTxt, &FromTxt, &ToTxt, &LimitTxt}) box->SetMaxLength(5);
  AddCmd.SetCaption("Add");
  RemoveCmd.SetCaption("Remove");
  FireCmd.SetCaption("Fire now");
  ApplyCmd.SetCaption("Apply");
  ApplyCmd.SetBackColor({255, 255, 0});
  CloseCmd.SetCaption("Close");

  RuleList.onClick = [this] { ShowRule(); };
  AddCmd.onClick = [this] { Add(); };
  RemoveCmd.onClick = [this] { Remove(); };
  FireCmd.onClick = [this] { FireNow(); };
  ApplyCmd.onClick = [this] { Apply(); };
  CloseCmd.onClick = [this] { window.Hide(); };
  window.onClose = [this] { window.Hide(); };
}

std::vector<std::pair<Label*, TextBox*>> AlertsDialog::RuleBoxes() {
  return {{&NameCaption, &NameTxt},         {&ChannelsCaption, &ChannelsTxt}, {&FreqsCaption, &FreqsTxt},
          {&WordsCaption, &WordsTxt},       {&StrengthCaption, &StrengthTxt}, {&LimitCaption, &LimitTxt},
          {&SoundCaption, &SoundTxt},       {&ProgramCaption, &ProgramTxt},   {&ArgsCaption, &ArgsTxt},
          {&WebhookCaption, &WebhookTxt}};
}

void AlertsDialog::Open() {
  FillList(app_.Alerts.rules.empty() ? -1 : 0);
  window.Show();
}

void AlertsDialog::ShowModal() {
  Open();
  window.ShowModal(app_.host);
}

int AlertsDialog::Chosen() const {
  const int n = RuleList.ListIndex();
  return n >= 0 && n < static_cast<int>(app_.Alerts.rules.size()) ? n : -1;
}

void AlertsDialog::FillList(int select) {
  RuleList.Clear();
  for (const AlertRule& r : app_.Alerts.rules) RuleList.AddItem(ListText(r));
  RuleList.SetListIndex(select);
  ShowRule();
}

void AlertsDialog::ShowRule() {
  const int n = Chosen();
  const AlertRule r = n >= 0 ? app_.Alerts.rules[static_cast<std::size_t>(n)] : AlertRule{};
  const bool any = n >= 0;
  for (Control* c : std::initializer_list<Control*>{&EnabledChk, &NameTxt, &ChannelsTxt, &FreqsTxt, &WordsTxt,
                                                    &StrengthTxt, &FromTxt, &ToTxt, &LimitTxt, &AtEndChk, &NotifyChk,
                                                    &SoundTxt, &ProgramTxt, &ArgsTxt, &WebhookTxt, &RemoveCmd,
                                                    &FireCmd, &ApplyCmd})
    c->SetEnabled(any);
  EnabledChk.SetValue(r.enabled ? 1 : 0);
  NameTxt.SetText(any ? r.name : "");
  ChannelsTxt.SetText(r.channels);
  FreqsTxt.SetText(r.frequencies);
  WordsTxt.SetText(r.words);
  StrengthTxt.SetText(std::to_string(r.minStrength));
  FromTxt.SetText(std::to_string(r.fromHour));
  ToTxt.SetText(std::to_string(r.toHour));
  LimitTxt.SetText(std::to_string(r.limitSeconds));
  AtEndChk.SetValue(r.atEnd ? 1 : 0);
  NotifyChk.SetValue(r.notify ? 1 : 0);
  SoundTxt.SetText(r.sound);
  ProgramTxt.SetText(r.program);
  ArgsTxt.SetText(r.arguments);
  WebhookTxt.SetText(r.webhook);
  Problem.SetCaption(any ? CompileRule(r).error : std::string{});
}

bool AlertsDialog::Apply() {
  const int n = Chosen();
  if (n < 0) return false;
  auto refuse = [this](const std::string& why) {
    app_.host.MessageBox({why + "\nThe rule has not been changed.", kTitle, MsgButtons::Ok, MsgIcon::Exclamation,
                          MsgResult::Ok});
    return false;
  };
  AlertRule r;
  r.enabled = EnabledChk.Value() != 0;
  r.name = NameTxt.Text().empty() ? AlertRule{}.name : NameTxt.Text();
  r.channels = ChannelsTxt.Text();
  r.frequencies = FreqsTxt.Text();
  r.words = WordsTxt.Text();
  const auto strength = WholeNumberUpTo(StrengthTxt.Text(), 255);
  const auto from = WholeNumberUpTo(FromTxt.Text(), 24);
  const auto to = WholeNumberUpTo(ToTxt.Text(), 24);
  const auto limit = WholeNumberUpTo(LimitTxt.Text(), 86400);
  if (!strength) return refuse(fmt::format("The strength \"{}\" is not a whole number from 0 to 255.", StrengthTxt.Text()));
  if (!from || !to) return refuse("The hours are whole numbers from 0 to 24.");
  if (!limit) return refuse(fmt::format("The limit \"{}\" is not a whole number of seconds up to 86400.", LimitTxt.Text()));
  r.minStrength = *strength;
  r.fromHour = *from;
  r.toHour = *to;
  r.limitSeconds = *limit;
  r.atEnd = AtEndChk.Value() != 0;
  r.notify = NotifyChk.Value() != 0;
  r.sound = SoundTxt.Text();
  r.program = ProgramTxt.Text();
  r.arguments = ArgsTxt.Text();
  r.webhook = WebhookTxt.Text();
  if (const std::string why = CompileRule(r).error; !why.empty()) return refuse("The " + why + ".");
  if (!r.webhook.empty() && !r.webhook.starts_with("http://") && !r.webhook.starts_with("https://"))
    return refuse("The webhook must be an http:// or https:// address.");
  app_.Alerts.rules[static_cast<std::size_t>(n)] = std::move(r);
  Changed();
  FillList(n);
  return true;
}

void AlertsDialog::Add() {
  if (app_.Alerts.rules.size() >= static_cast<std::size_t>(kMaxAlertRules)) {
    app_.host.MessageBox({fmt::format("There are {} rules already, as many as are kept.", kMaxAlertRules), kTitle,
                          MsgButtons::Ok, MsgIcon::Exclamation, MsgResult::Ok});
    return;
  }
  AlertRule r;
  r.name = fmt::format("Rule {}", app_.Alerts.rules.size() + 1);
  app_.Alerts.rules.push_back(std::move(r));
  Changed();
  FillList(static_cast<int>(app_.Alerts.rules.size()) - 1);
}

void AlertsDialog::Remove() {
  const int n = Chosen();
  if (n < 0) return;
  app_.Alerts.rules.erase(app_.Alerts.rules.begin() + n);
  Changed();
  FillList(std::min(n, static_cast<int>(app_.Alerts.rules.size()) - 1));
}

void AlertsDialog::FireNow() {
  const int n = Chosen();
  // What the boxes show is what fires: kept first, as Apply keeps it.
  if (n < 0 || !Apply()) return;
  if (onFireNow) onFireNow(static_cast<std::size_t>(n));
}

void AlertsDialog::Changed() {
  app_.Alerts.inFile = true;
  if (onRulesChanged) onRulesChanged();
}

}  // namespace sv
