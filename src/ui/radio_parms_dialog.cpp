#include "ui/radio_parms_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/protocols.h"
#include "platform/number_format.h"
#include "ui/dialog_fields.h"

namespace sv {

namespace {

constexpr double kFreqLimitMax = 9999.99999;
constexpr int kTimeoutItems = 8;
constexpr int kAddressMax = 255;
constexpr int kRigModelDigits = 6;
const char* const kDetectNames[] = {"(none)", "Hardware", "Software", "Both"};

// A list's item as a number ("3" of the port list, "120" of the time-outs).
int ShownNumber(const ComboBox& list) { return std::atoi(list.Text().c_str()); }

// The list lists the protocol rows in table order.
int ListPosition(std::optional<std::size_t> row) { return row ? static_cast<int>(*row) : -1; }

bool IsDigit(char key) { return key >= '0' && key <= '9'; }

}  // namespace

RadioParmsDialog::RadioParmsDialog(App& app, RadioSelector& selector) : app_(app), selector_(selector) {
  window.SetCaption("Radio Parms");
  window.SetBounds({1800, 1200, 6000, 6600});

  RadSelCaption.SetCaption("Radio Number");
  RadNameCaption.SetCaption("Radio Name");
  RadNameTxt.SetMaxLength(40);
  RadNameTxt.SetText("LOCAL (TEST)");

  SerialFrame.SetCaption("Serial Port");
  PortCaption.SetCaption("Com Port");
  BaudCaption.SetCaption("Baud Rate");
  BitsCaption.SetCaption("Data Bits");
  StopCaption.SetCaption("Stop Bits");
  FlowChk.SetCaption("Flow Control");

  LimitsFrame.SetCaption("Radio Limits");
  OrgCaption.SetCaption("Min Channel");
  ChanLimCaption.SetCaption("Max Channel");
  ChanLimTxt.SetText("000");
  FrqLimCaption[0].SetCaption("Min Frequency");
  FrqLimCaption[1].SetCaption("Max Frequency");
  for (TextBox& box : FrqLimTxt) {
    box.SetMaxLength(10);
    box.SetText("0000.00000");
  }

  ProgramFrame.SetCaption("Program Parms");
  DetCaption.SetCaption("Signal Detect");
  ProtoCaption.SetCaption("Protocol");
  AddrCaption.SetCaption("Address (Dec)\n(ICOM/OPTO)");
  AddrTxt.SetMaxLength(3);
  AddrTxt.SetText("08");
  TimeoutCaption.SetCaption("Timeout \n (mSecs)");
  RigModelCaption.SetCaption("Hamlib Model\n(HAMLIB)");
  RigModelTxt.SetMaxLength(kRigModelDigits);

  OKCmd.SetCaption("OK");
  OKCmd.SetBackColor({255, 0, 0});
  CanCmd.SetCaption("Cancel");
  UndoCmd.SetCaption("Undo");
  HelpCmd.SetCaption("Help");

  RadSelCmb.onClick = [this] { LoadRadioIntoDialog(); };
  for (ComboBox* list : {&PortCmb, &BaudCmb, &BitsCmb, &StopCmb, &DetCmb})
    list->onClick = [this] { Changed(); };
  TimeoutCmb.onClick = [this] {
    Changed();
    ShowTimeoutNote();
  };
  ProtoCmb.onClick = [this] {
    Changed();
    UpdateProtocolFields();
  };
  // The flow control and the lowest channel are settings like the others: a user who changed them
  // and cancels expects the question.
  FlowChk.onClick = [this] { Changed(); };
  OrgCmb.onClick = [this] {
    Changed();
    // The highest channel must stay above the lowest; while loading, the box is filled next.
    if (!loading_) CheckChanLimit();
  };
  RadNameTxt.onChange = [this] { Changed(); };
  AddrTxt.onChange = [this] { Changed(); };
  RigModelTxt.onChange = [this] { Changed(); };
  ChanLimTxt.onKeyPress = [](char& key) {
    const auto code = static_cast<unsigned char>(key);
    if (code >= 32 && !IsDigit(key)) key = 0;
  };
  ChanLimTxt.onChange = [this] { CheckChanLimit(); };
  for (int i = 0; i < 2; ++i) {
    FrqLimTxt[static_cast<std::size_t>(i)].onKeyPress = [this, i](char& key) { FilterFreqLimitKey(i, key); };
    FrqLimTxt[static_cast<std::size_t>(i)].onChange = [this, i] { CheckFreqLimit(i); };
  }

  OKCmd.onClick = [this] { Ok(); };
  CanCmd.onClick = [this] { Cancel(); };
  UndoCmd.onClick = [this] { LoadRadioIntoDialog(); };
  window.onClose = [this] { Cancel(); };
}

RadioProfile& RadioParmsDialog::Edited() { return app_.Radios[static_cast<std::size_t>(EditRadio & 7)]; }

void RadioParmsDialog::FillLists() {
  auto fill = [](ComboBox& list, auto&& items) {
    list.Clear();
    for (const auto& item : items) list.AddItem(std::string(item));
  };
  fill(RadSelCmb, std::array{"1", "2", "3", "4", "5", "6", "7", "8"});
  fill(PortCmb, std::array{"1", "2", "3", "4"});
  fill(BaudCmb, BaudRates);
  fill(BitsCmb, std::array{"7", "8"});
  fill(StopCmb, std::array{"1", "2"});
  fill(OrgCmb, std::array{"0", "1"});
  fill(DetCmb, kDetectNames);
  ProtoCmb.Clear();
  for (const ProtocolRow& row : kProtocols) ProtoCmb.AddItem(std::string(row.name), static_cast<long>(row.code));
  TimeoutCmb.Clear();
  for (int i = 0; i < kTimeoutItems; ++i) TimeoutCmb.AddItem(std::to_string(30 * (i + 1)));
}

void RadioParmsDialog::Open() {
  app_.host.SetWaitCursor(true);
  FillLists();
  // Filling emptied the list, so this always loads the profile.
  RadSelCmb.SetListIndex(std::clamp<int>(EditRadio, 0, kRadioCount - 1));
  UpdateProtocolFields();
  parmsChanged_ = false;
  app_.host.SetWaitCursor(false);
  window.Show();
}

void RadioParmsDialog::ShowModal() {
  Open();
  window.ShowModal(app_.host);
}

void RadioParmsDialog::LoadRadioIntoDialog() {
  loading_ = true;
  if (RadSelCmb.ListIndex() >= 0) EditRadio = static_cast<std::int16_t>(RadSelCmb.ListIndex());
  const RadioProfile& r = Edited();
  // A stored value without a list position (a hand-edited configuration) leaves its list without
  // a choice; OK then keeps the stored value.
  OrgCmb.SetListIndex(r.MinChan);
  ProtoCmb.SetListIndex(ListPosition(ProtocolIndex(static_cast<int>(r.Protocol))));
  DetCmb.SetListIndex(static_cast<int>(r.SignalDetect));
  StopCmb.SetListIndex(r.StopBits - 1);
  BitsCmb.SetListIndex(r.DataBits - 7);
  PortCmb.SetListIndex(r.ComPort - 1);
  BaudCmb.SetListIndex(r.BaudIndex);
  RadNameTxt.SetText(r.Name);
  ChanLimTxt.SetText(std::to_string(r.MaxChan));
  FrqLimTxt[0].SetText(FreqToMhzText(r.MinFreq));
  FrqLimTxt[1].SetText(FreqToMhzText(r.MaxFreq));
  ShowStoredText(AddrTxt, std::to_string(r.Address), 3);
  ShowStoredText(RigModelTxt, std::to_string(r.RigModel), kRigModelDigits);
  // 30 shows position 0 and 240 position 7; an unset 0 shows "60".
  TimeoutCmb.SetListIndex(std::abs(r.Timeout / 30 - 1));
  ShowTimeoutNote();
  FlowChk.SetValue(r.FlowControl != kFalse ? 1 : 0);
  loading_ = false;
  UpdateProtocolFields();
  parmsChanged_ = false;
}

void RadioParmsDialog::ShowTimeoutNote() {
  const std::int32_t stored = Edited().Timeout;
  const std::int32_t onOk = TimeoutCmb.ListIndex() >= 0 ? ShownNumber(TimeoutCmb) : stored;
  if (onOk == stored)
    TimeoutNote.SetCaption({});
  else if (stored == 0)
    TimeoutNote.SetCaption(fmt::format("not set: OK stores {}", onOk));
  else
    TimeoutNote.SetCaption(fmt::format("set to {}: OK stores {}", stored, onOk));
}

void RadioParmsDialog::UpdateProtocolFields() {
  const int position = ProtoCmb.ListIndex();
  const bool known = position >= 0 && position < static_cast<int>(kProtocols.size());
  const ProtocolRow* row = known ? &kProtocols[static_cast<std::size_t>(position)] : nullptr;
  AddrTxt.SetEnabled(row && row->usesAddress);
  RigModelTxt.SetEnabled(row && row->usesRigModel);
  const bool limits = !row || row->usesChannelLimits;
  OrgCmb.SetEnabled(limits);
  ChanLimTxt.SetEnabled(limits);
}

void RadioParmsDialog::FilterFreqLimitKey(int i, char& key) {
  const TextBox& box = FrqLimTxt[static_cast<std::size_t>(i)];
  const auto code = static_cast<unsigned char>(key);
  if (IsDigit(key)) {
    // A full box refuses a digit with the beep of the window system's edit box at its limit.
    const bool full = box.SelLength() == 0 && static_cast<int>(box.Text().size()) >= box.MaxLength();
    if (LeadingNumber(box.Text()) > kFreqLimitMax || full) {
      app_.host.Beep();
      key = 0;
    }
  } else if (key == '.') {
    if (box.Text().find('.') != std::string::npos) key = 0;
  } else if (code >= 32) {
    key = 0;
  }
}

void RadioParmsDialog::CheckChanLimit() {
  auto value = [this] { return RoundHalfEven(LeadingNumber(ChanLimTxt.Text())); };
  if (value() > 999) {
    app_.host.Beep();
    ChanLimTxt.SetText("999");
  }
  const int minimum = OrgCmb.ListIndex() >= 0 ? ShownNumber(OrgCmb) : 0;
  if (value() <= minimum) {
    app_.host.Beep();
    ChanLimTxt.SetText(std::to_string(minimum + 1));
  }
  Changed();
}

void RadioParmsDialog::CheckFreqLimit(int i) {
  TextBox& box = FrqLimTxt[static_cast<std::size_t>(i)];
  const double x = LeadingNumber(box.Text());
  if (x > kFreqLimitMax) {
    app_.host.Beep();
    box.SetText(FormatNumber(kFreqLimitMax, "0000.00000"));
  } else if (x < 0) {
    app_.host.Beep();
    box.SetText(FormatNumber(0, "0000.00000"));
  }
  Changed();
}

void RadioParmsDialog::Ok() {
  app_.host.SetWaitCursor(true);
  RadioProfile& r = Edited();
  // The address goes to the radio as one byte: anything else would address some other radio.
  const std::optional<int> address = WholeNumberUpTo(AddrTxt.Text(), kAddressMax);
  if (!address && AddrTxt.Enabled()) {
    app_.host.SetWaitCursor(false);
    app_.host.MessageBox({fmt::format("The address \"{}\" is not a number from 0 to {}.\nNothing has been changed.",
                                      AddrTxt.Text(), kAddressMax),
                          "Radio Parms", MsgButtons::Ok, MsgIcon::Exclamation, MsgResult::Ok});
    return;
  }
  // Hamlib opens no radio without a model: 0 is as wrong as letters here.
  const std::optional<int> model = WholeNumberUpTo(RigModelTxt.Text(), kRigModelMax);
  if ((!model || *model == 0) && RigModelTxt.Enabled()) {
    app_.host.SetWaitCursor(false);
    app_.host.MessageBox({fmt::format("The Hamlib model \"{}\" is not a number from 1 to {}.\n(rigctl -l lists the "
                                      "models.)\nNothing has been changed.",
                                      RigModelTxt.Text(), kRigModelMax),
                          "Radio Parms", MsgButtons::Ok, MsgIcon::Exclamation, MsgResult::Ok});
    return;
  }

  if (OrgCmb.ListIndex() >= 0) r.MinChan = static_cast<std::int16_t>(ShownNumber(OrgCmb));
  if (ProtoCmb.ListIndex() >= 0) r.Protocol = static_cast<Protocol>(ProtoCmb.ItemData(ProtoCmb.ListIndex()));
  if (DetCmb.ListIndex() >= 0) r.SignalDetect = static_cast<SignalDetection>(DetCmb.ListIndex());
  if (StopCmb.ListIndex() >= 0) r.StopBits = static_cast<std::int16_t>(ShownNumber(StopCmb));
  if (BitsCmb.ListIndex() >= 0) r.DataBits = static_cast<std::int16_t>(ShownNumber(BitsCmb));
  if (PortCmb.ListIndex() >= 0) r.ComPort = static_cast<std::int16_t>(ShownNumber(PortCmb));
  if (BaudCmb.ListIndex() >= 0) r.BaudIndex = static_cast<std::int16_t>(BaudCmb.ListIndex());
  r.Name = RadioProfile::PadName(RadNameTxt.Text());
  r.MaxChan = static_cast<std::int16_t>(std::clamp<std::int64_t>(RoundHalfEven(LeadingNumber(ChanLimTxt.Text())), 0, 999));
  r.MinFreq = MhzTextToFreq(FrqLimTxt[0].Text());
  r.MaxFreq = MhzTextToFreq(FrqLimTxt[1].Text());
  // A disabled address box the user cannot correct keeps the stored address.
  if (address) r.Address = static_cast<std::int16_t>(*address);
  if (model && *model > 0) r.RigModel = *model;
  if (TimeoutCmb.ListIndex() >= 0) r.Timeout = ShownNumber(TimeoutCmb);
  r.FlowControl = ToFlag(FlowChk.Value() != 0);

  selector_.FillRadioSelector();
  window.Hide();
  app_.host.SetWaitCursor(false);
}

void RadioParmsDialog::Cancel() {
  if (parmsChanged_ &&
      app_.host.MessageBox({"Exit and Loose changes?", "Exit", MsgButtons::YesNo, MsgIcon::Question, MsgResult::Yes}) ==
          MsgResult::No)
    return;
  window.Hide();
}

}  // namespace sv
