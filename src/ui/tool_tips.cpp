#include "ui/tool_tips.h"

#include <initializer_list>
#include <string>

#include "ui/main_window.h"

namespace sv {
namespace {

void Tip(std::initializer_list<Control*> controls, const std::string& text) {
  for (Control* c : controls) c->SetToolTipText(text);
}

template <typename Array>
void TipAll(Array& controls, const std::string& text) {
  for (auto& c : controls) c.SetToolTipText(text);
}

void MemoryPanelTips(MemoryPanel& m) {
  Tip({&m.MemScroll}, "Scroll through the 1000 memory channels");
  Tip({&m.ChanEntry}, "The memory channel on show (000 to 999): type a number to show that channel");
  Tip({&m.MemValidChk}, "Valid: Scan visits this channel");
  Tip({&m.MemDelayChk}, "Delay: when the signal ends, Scan stays the delay time before it moves on");
  Tip({&m.MemAttChk}, "The radio's attenuator is on for this channel");
  Tip({&m.MemRsmChk}, "Resume: Scan moves on after the resume time even while the signal lasts");
  Tip({&m.FreqEntry, &m.captions[0]}, "The channel's frequency in MHz (for example 146.52)");
  Tip({&m.ModulationCombo}, "The channel's modulation");
  Tip({&m.MemCntLbl, &m.captions[1]}, "How many hits the channel has had; double-click to reset");
  Tip({&m.MemTimeLbl, &m.captions[2]}, "How long, in seconds, signals were held on the channel; double-click to reset");
  Tip({&m.MemSigLbl, &m.captions[3]}, "The strongest signal heard on the channel (S units); double-click to reset");
  Tip({&m.MemTsmpLbl, &m.captions[4]}, "When the channel last had a hit; double-click to reset");
  Tip({&m.MemServTxt, &m.captions[5]}, "What the channel is used for (saved with the channel)");
}

void BankPanelTips(ScanPanel& s, SearchPanel& r) {
  Tip({&s.ScanScroll}, "Scroll through the 100 scan banks");
  Tip({&s.BankEntry}, "The scan bank on show (00 to 99): type a number to show that bank");
  Tip({&s.ScanValidChk}, "Valid: with Banks On ticked, Scan visits this bank's channels");
  Tip({&s.StartEntry, &s.captions[0]}, "The bank's first channel");
  Tip({&s.StopEntry, &s.captions[1]}, "The bank's last channel");
  Tip({&s.ScanSrvcTxt, &s.captions[2]}, "What the bank holds (saved with the bank)");
  Tip({&r.SrchScroll}, "Scroll through the 100 search banks");
  Tip({&r.BankEntry}, "The search bank on show (00 to 99): type a number to show that bank");
  Tip({&r.SrchValidChk}, "Valid: with Banks On ticked, Search steps through this bank");
  Tip({&r.StartEntry, &r.captions[0]}, "Where Search starts in this bank, in MHz");
  Tip({&r.StopEntry, &r.captions[1]}, "Where Search ends in this bank, in MHz");
  Tip({&r.StepEntry, &r.captions[2]}, "The bank's search step in MHz (0.0125 for 12.5 kHz)");
  Tip({&r.ModulationCombo}, "The modulation Search listens with in this bank");
  Tip({&r.SrchSrvcTxt, &r.captions[3]}, "What the bank covers (saved with the bank)");
}

void VfoPanelTips(VfoPanel& v) {
  const std::string digit = "Click a digit to count it up; turn the mouse wheel over it to step it up or down";
  TipAll(v.VFOFrq, "The frequency the radio is tuned to, in MHz. " + digit);
  TipAll(v.VFOStp, "The tuning step of Up/Dn, the arrow keys and Search without banks, in MHz. " + digit);
  Tip({&v.VFObckgnd, &v.FRQDecimal, &v.VFOLabel[1]}, "The frequency the radio is tuned to, in MHz. " + digit);
  Tip({&v.StpBkGnd, &v.STPDecimal, &v.VFOLabel[0]}, "The tuning step, in MHz. " + digit);
  TipAll(v.Chn, "The channel the radio is on");
  Tip({&v.MemBkgnd, &v.VFOLabel[3]}, "The channel the radio is on");
  Tip({&v.StepEntry}, "Type a step in MHz and press Return (0.0125 for 12.5 kHz)");
  Tip({&v.FreqEntry},
      "Type a frequency in MHz and press Return to tune; Up/Down step it, Page Up/Page Down ten steps");
  Tip({&v.ChanEntry}, "Type a channel number to recall that channel");
  Tip({&v.VFOScrlBut[0]}, "Frequency up one step");
  Tip({&v.VFOScrlBut[1]}, "Frequency down one step");
  Tip({&v.VFOScrlBut[2]}, "Next channel");
  Tip({&v.VFOScrlBut[3]}, "Previous channel");
  Tip({&v.VSelBut}, "Switch the radio between its VFO A and VFO B");
  Tip({&v.VFOAttChk}, "The radio's attenuator");
  Tip({&v.ModulationCombo, &v.VFOLabel[2]}, "The modulation the radio receives with");
  Tip({&v.MemBut}, "Where channels are recalled from and stored: this computer's channels or the radio's own memory");
  Tip({&v.StdChk}, "Use Std Freqs: kept with the settings, not used yet");
}

void MeterAndOperationsTips(SignalMeter& m, OperationsPanel& o) {
  Tip({&m.SigOffButton}, "Drop the signal being held (or, while a threshold is set, clear the threshold)");
  Tip({&m.LockOutBut}, "Skip this channel for the rest of the run (key L); offered while Scan holds a hit");
  TipAll(m.SigLab, "The signal meter (S units). Click a cell to make readings at or below it count as no signal");
  const char* modes[] = {"Manual: you tune, the meter follows the radio",
                         "Scan: visit the valid channels and hold on signals",
                         "Search: step through the valid search banks (or, with Banks On unticked, from the VFO by its step)",
                         "Load All: read the radio's memory channels into this computer's",
                         "Set All: write this computer's channels into the radio, from the present channel on"};
  for (std::size_t i = 0; i < o.ScanModeButton.size(); ++i) o.ScanModeButton[i].SetToolTipText(modes[i]);
  Tip({&o.Mem2VFOButton}, "Copy the present channel (the VFO's channel number) into the VFO");
  Tip({&o.VFO2MemButton}, "Store the VFO's frequency, modulation and attenuator into the present channel");
  Tip({&o.SyncChk}, "Memory Sync: the memory panel shows each channel that has a hit");
  Tip({&o.PrioChk}, "Priority: during Scan, visit the priority channel every priority time");
  Tip({&o.BankChk}, "Banks On: Scan and Search use the valid banks only");
  Tip({&o.RsmChk}, "Resume: Scan and Search move on after the resume time even while a signal lasts");
  Tip({&o.LogChk}, "Logging: every hit is written to the hit log (View > Hits shows it)");
  Tip({&o.Speedbar, &o.speedlabel}, "How fast Scan and Search step, from a crawl to as fast as the radio answers");
  Tip({&o.PriorityEntry, &o.PriorityCaption}, "The priority channel (000 to 999)");
  Tip({&o.BankLabel, &o.BankCaption}, "The bank Scan or Search is in");
  Tip({&o.RsmLabel, &o.RsmCaption}, "Seconds until Scan or Search moves on from the signal held");
  Tip({&o.RadioSelCmb, &o.RadioSelCaption, &o.SelRadLab}, "The radio profile in use (set them up under Parms)");
}

void DialogButtonTips(Button& ok, Button& cancel, Button& undo, Button& help) {
  Tip({&ok}, "Keep the settings (Return)");
  Tip({&cancel}, "Leave without keeping the changes (Escape)");
  Tip({&undo}, "Put back the settings the dialog opened with");
  Tip({&help}, "Open the user guide at this dialog's page");
}

void RadioParmsTips(RadioParmsDialog& d) {
  Tip({&d.RadSelCmb, &d.RadSelCaption}, "Which of the eight radio profiles to edit");
  Tip({&d.RadNameTxt, &d.RadNameCaption}, "The profile's name, as the main window's radio list shows it");
  Tip({&d.PortCmb, &d.PortCaption},
      "COM port n: the device a link comN beside the configuration points to, else /dev/ttyUSB(n-1), else "
      "/dev/ttyS(n-1)");
  Tip({&d.BaudCmb, &d.BaudCaption}, "The line speed set in the radio's own menu (type its first digits)");
  Tip({&d.BitsCmb, &d.BitsCaption}, "Data bits, as set on the radio (most: 8)");
  Tip({&d.StopCmb, &d.StopCaption}, "Stop bits, as set on the radio (most: 1)");
  Tip({&d.FlowChk}, "Hardware flow control (RTS/CTS), for radios and cables that use it");
  Tip({&d.OrgCmb, &d.OrgCaption}, "The radio's first memory channel number (0 or 1)");
  Tip({&d.ChanLimTxt, &d.ChanLimCaption}, "The radio's memory channels that Load All and Set All use stop below this");
  Tip({&d.FrqLimTxt[0], &d.FrqLimCaption[0]}, "The lowest frequency the radio receives, in MHz; empty (0) for no limit");
  Tip({&d.FrqLimTxt[1], &d.FrqLimCaption[1]}, "The highest frequency the radio receives, in MHz; empty (0) for no limit");
  Tip({&d.DetCmb, &d.DetCaption},
      "How a signal is noticed: Hardware reads the cable's carrier-detect line, Software asks the radio for its "
      "meter or squelch");
  Tip({&d.ProtoCmb, &d.ProtoCaption}, "The radio's command set");
  Tip({&d.AddrTxt, &d.AddrCaption}, "The radio's CI-V address, in decimal (ICOM, OPTO and Icom models of HAMLIB)");
  Tip({&d.TimeoutCmb, &d.TimeoutCaption, &d.TimeoutNote}, "How long to wait for the radio's answer (30 to 240 ms for most)");
  Tip({&d.RigModelTxt, &d.RigModelCaption}, "Hamlib's number for the radio model (rigctl -l lists them)");
  Tip({&d.SerialFrame, &d.LimitsFrame, &d.ProgramFrame}, "The selected profile's settings");
  DialogButtonTips(d.OKCmd, d.CanCmd, d.UndoCmd, d.HelpCmd);
}

void GlobalParmsTips(GlobalParmsDialog& d) {
  Tip({&d.RsmTxt, &d.RsmCaption}, "With Resume ticked, how long Scan and Search stay on a signal");
  Tip({&d.DelayTxt, &d.DelayCaption}, "How long Scan stays on a Delay channel after its signal ends");
  Tip({&d.PriorTxt, &d.PriorCaption}, "How often Scan visits the priority channel");
  Tip({&d.frame}, "Times of Scan and Search, in seconds");
  DialogButtonTips(d.OKCmd, d.CanCmd, d.UndoCmd, d.HelpCmd);
}

void SpectrumTips(SpectrumWindow& s) {
  Tip({&s.WidthScrl, &s.WidthCaption}, "The width of the span shown, from 50 kHz to 10 GHz");
  Tip({&s.CenterScrl}, "Moves the span along by half its width");
  Tip({&s.StartCaption}, "The bar below moves where the span starts");
  Tip({&s.BeginLbl, &s.CenterLbl, &s.EndLbl}, "The frequencies at the left edge, the middle and the right edge, in MHz");
  Tip({&s.Statlbl}, "The width of the span shown (full scale)");
  Tip({&s.plot}, "Red: the signal of the moment; green: signals logged into channels");
}

}  // namespace

void SetMainWindowToolTips(MainWindow& w) {
  SpectrumTips(w.spectrum);
  RadioParmsTips(w.radioParms);
  GlobalParmsTips(w.globalParms);
  MemoryPanelTips(w.memory);
  BankPanelTips(w.scan, w.search);
  VfoPanelTips(w.vfo);
  MeterAndOperationsTips(w.meter, w.operations);
  w.windowStatus.StatusLbl.SetToolTipText("The radio in use, its port and speed, and whether it answers");
}

}  // namespace sv
