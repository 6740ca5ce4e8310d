#include "files/file_context.h"
#include "platform/number_format.h"

namespace sv {

void StateOptionControls::SetBankBox(int value) {
  app_.BanksOn = ToFlag(value != 0);
  if (app_.display) app_.display->SetOptionBoxes();
}

void StateOptionControls::SetPriorityBox(int value) {
  app_.PriorityOn = ToFlag(value != 0);
  if (app_.display) app_.display->SetOptionBoxes();
}

void StateOptionControls::SetResumeBox(int value) {
  app_.SignalResume = static_cast<std::uint8_t>(value != 0 ? 1 : 0);
  if (app_.display) app_.display->SetOptionBoxes();
}

std::string StateOptionControls::MemoryButtonCaption() const {
  return app_.UseRadioMemory != 0 ? "RADIO" : "COMPUTER";
}

void StateOptionControls::ClickMemoryButton() {
  app_.UseRadioMemory = static_cast<std::uint8_t>(~app_.UseRadioMemory);
  if (app_.display) app_.display->ShowMemoryButtonCaption();
}

void StateOptionControls::SetPriorityChannelText(const std::string& text) {
  app_.PriorityChannel = static_cast<std::int16_t>(LeadingNumber(text));
}

}  // namespace sv
