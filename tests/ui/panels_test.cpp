#include <string>
#include <vector>

#include "ui_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono;

TEST_F(UiTest, MemoryPanelShowsTheChannelOfItsEntryBox) {
  MemoryChannel& ch = app.Store.Channels[12];
  ch.Freq = 14550000;
  ch.Mode = 4;
  ch.Valid = kTrue;
  ch.Resume = kTrue;
  ch.Count = 12345;
  ch.Time = 75;
  ch.Signal = 7;
  ch.TimeStamp = DateTime{local_days{year{2024} / March / 5}.time_since_epoch() + hours{21} + minutes{7} + seconds{9}};
  ch.Service = "Marine ch 16";
  w.SetMemScroll(12);
  EXPECT_EQ(w.memory.ChanEntry.Text(), "012");
  EXPECT_EQ(w.memory.MemPanelChannel, 12);
  EXPECT_EQ(w.memory.FreqEntry.Text(), "0145.50000");
  EXPECT_EQ(w.memory.ModulationCombo.Text(), "AM ");
  EXPECT_EQ(w.memory.MemValidChk.Value(), 1);
  EXPECT_EQ(w.memory.MemRsmChk.Value(), 1);
  EXPECT_EQ(w.memory.MemAttChk.Value(), 0);
  EXPECT_EQ(w.memory.MemCntLbl.Caption(), "12345");
  EXPECT_EQ(w.memory.MemTimeLbl.Caption(), "0075");
  EXPECT_EQ(w.memory.MemSigLbl.Caption(), "07");
  EXPECT_EQ(w.memory.MemTsmpLbl.Caption(), "03/05/24 21:07:09");
  EXPECT_EQ(w.memory.MemServTxt.Text(), "Marine ch 16");
  // Showing a channel changes nothing in it.
  EXPECT_EQ(ch.Freq, 14550000);
  EXPECT_EQ(ch.Mode, 4);
}

TEST_F(UiTest, MemoryPanelStartsWithDesignTextsThenNotLogged) {
  EXPECT_EQ(w.memory.MemTsmpLbl.Caption(), " (not logged)");
  EXPECT_EQ(w.memory.MemCntLbl.Caption(), "0000");
  EXPECT_EQ(w.memory.MemSigLbl.Caption(), "00");
  w.RefreshMemoryPanel();
  EXPECT_EQ(w.memory.MemTsmpLbl.Caption(), " (Not Logged)");
  EXPECT_EQ(w.memory.MemCntLbl.Caption(), "0000");
  EXPECT_EQ(w.memory.MemTimeLbl.Caption(), "0000");
}

TEST_F(UiTest, MemScrollAndChannelEntryFollowEachOther) {
  w.memory.MemScroll.Step(1);
  EXPECT_EQ(w.memory.ChanEntry.Text(), "001");
  EXPECT_EQ(w.memory.MemPanelChannel, 1);
  w.memory.MemScroll.Drag(500);
  EXPECT_EQ(w.memory.ChanEntry.Text(), "500");
  EXPECT_EQ(w.memory.MemPanelChannel, 500);

  w.memory.ChanEntry.SetText("");
  w.memory.ChanEntry.TypeText("42");
  EXPECT_EQ(w.memory.MemScroll.Value(), 42);
  EXPECT_EQ(w.memory.MemPanelChannel, 42);
  EXPECT_EQ(w.memory.ChanEntry.Text(), "42") << "the scroll bar leaves the typed text alone";
  EXPECT_EQ(w.flags.EntryGuard, kFalse);

  app.Store.Channels[42].Freq = 100;
  w.memory.ChanEntry.SetText("042");  // same number: the panel is not refreshed
  EXPECT_EQ(w.memory.FreqEntry.Text(), "0000.00000");

  w.memory.ChanEntry.SetText("");
  EXPECT_EQ(w.memory.MemPanelChannel, 0) << "an empty box shows channel 0";
  EXPECT_EQ(w.memory.MemScroll.Value(), 0);
}

TEST_F(UiTest, MemoryPanelEditsGoIntoTheChannelOnShow) {
  w.SetMemScroll(3);
  w.memory.MemValidChk.Click();
  w.memory.MemDelayChk.Click();
  w.memory.MemAttChk.Click();
  w.memory.MemRsmChk.Click();
  w.memory.ModulationCombo.Choose(6);
  w.memory.MemServTxt.TypeText("Tower");
  const MemoryChannel& ch = app.Store.Channels[3];
  EXPECT_EQ(ch.Valid, kTrue);
  EXPECT_EQ(ch.Delay, kTrue);
  EXPECT_EQ(ch.Att, kTrue);
  EXPECT_EQ(ch.Resume, kTrue);
  EXPECT_EQ(ch.Mode, 6);
  EXPECT_EQ(ch.Service, "Tower");
  EXPECT_EQ(app.Store.Channels[0].Service, "");
}

TEST_F(UiTest, PanelFrequencyBoxesStoreTheirValue) {
  struct Case {
    TextBox* box;
    std::int32_t* field;
  };
  w.SetMemScroll(5);
  w.SetSrchScroll(9);
  for (const Case& c : std::vector<Case>{{&w.memory.FreqEntry, &app.Store.Channels[5].Freq},
                                         {&w.search.StartEntry, &app.Store.SearchBanks[9].StartFreq},
                                         {&w.search.StopEntry, &app.Store.SearchBanks[9].StopFreq},
                                         {&w.search.StepEntry, &app.Store.SearchBanks[9].Step}}) {
    c.box->SetText("");
    EXPECT_EQ(*c.field, 0) << c.box->Name() << ": an empty box stores 0";
    c.box->TypeText("162.55");
    EXPECT_EQ(*c.field, 16255000) << c.box->Name();
    c.box->TypeKey(TextBox::kEnter);
    EXPECT_EQ(c.box->Text(), "0162.55000") << c.box->Name();
    EXPECT_EQ(*c.field, 16255000) << c.box->Name();
    // 10000 MHz or more beeps and puts the stored value back.
    c.box->SetText("");
    c.box->TypeText("1000");
    const int beeps = host.Beeps();
    c.box->TypeKey('0');
    EXPECT_EQ(host.Beeps(), beeps + 1) << c.box->Name();
    EXPECT_EQ(*c.field, 100000000) << c.box->Name();
    EXPECT_EQ(c.box->Text(), "1000.00000") << c.box->Name();
  }
}

TEST_F(UiTest, DoubleClicksResetTheCounters) {
  MemoryChannel& ch = app.Store.Channels[0];
  ch.Count = 3;
  ch.Time = 40;
  ch.Signal = 9;
  ch.TimeStamp = host.Now();
  w.RefreshMemoryPanel();
  w.memory.MemCntLbl.DblClick();
  EXPECT_EQ(ch.Count, 0);
  EXPECT_EQ(w.memory.MemCntLbl.Caption(), "0000");
  w.memory.MemTimeLbl.DblClick();
  EXPECT_EQ(ch.Time, 0);
  w.memory.MemSigLbl.DblClick();
  EXPECT_EQ(ch.Signal, 0);
  EXPECT_EQ(w.memory.MemSigLbl.Caption(), "00");
  w.memory.MemTsmpLbl.DblClick();
  EXPECT_FALSE(ch.TimeStamp.has_value());
  EXPECT_EQ(w.memory.MemTsmpLbl.Caption(), " (Not Logged)");
}

TEST_F(UiTest, LongServiceSurvivesBeingShown) {
  // The boxes hold 80 and 30 characters; a longer service from a file must not be cut by a refresh.
  const std::string longService(120, 'x');
  app.Store.Channels[0].Service = longService;
  app.Store.ScanBanks[0].Service = longService;
  app.Store.SearchBanks[0].Service = longService;
  w.RefreshMemoryPanel();
  w.RefreshScanPanel();
  w.RefreshSearchPanel();
  EXPECT_EQ(w.memory.MemServTxt.Text().size(), 80u);
  EXPECT_EQ(w.scan.ScanSrvcTxt.Text().size(), 30u);
  EXPECT_EQ(app.Store.Channels[0].Service, longService);
  EXPECT_EQ(app.Store.ScanBanks[0].Service, longService);
  EXPECT_EQ(app.Store.SearchBanks[0].Service, longService);
}

TEST_F(UiTest, ScanPanelShowsAndEditsTheBank) {
  app.Store.ScanBanks[17] = ScanBank{kTrue, 20, 5, "Airband", kFalse};
  w.SetScanScroll(17);
  EXPECT_EQ(w.scan.BankEntry.Text(), "17");
  EXPECT_EQ(w.scan.ScanPanelBank, 17);
  EXPECT_EQ(w.scan.StartEntry.Text(), "020");
  EXPECT_EQ(w.scan.StopEntry.Text(), "005");
  EXPECT_EQ(w.scan.ScanValidChk.Value(), 1);
  EXPECT_EQ(w.scan.ScanSrvcTxt.Text(), "Airband");

  w.scan.StartEntry.SetText("");
  w.scan.StartEntry.TypeText("123");
  w.scan.StartEntry.TypeKey('4');
  EXPECT_EQ(w.scan.StartEntry.Text(), "123") << "three characters at most";
  EXPECT_EQ(app.Store.ScanBanks[17].Start, 123);
  w.scan.StopEntry.SetText("999");
  EXPECT_EQ(app.Store.ScanBanks[17].Stop, 999);
  w.scan.ScanValidChk.Click();
  EXPECT_EQ(app.Store.ScanBanks[17].Valid, kFalse);

  w.scan.BankEntry.SetText("");
  w.scan.BankEntry.TypeText("3");
  EXPECT_EQ(w.scan.ScanScroll.Value(), 3);
  EXPECT_EQ(w.scan.ScanPanelBank, 3);
  EXPECT_EQ(w.scan.StartEntry.Text(), "000");
}

TEST_F(UiTest, SearchPanelShowsTheBank) {
  app.Store.SearchBanks[42] = SearchBank{kTrue, 14400000, 14800000, 1250, 3, "2 m", kFalse};
  w.search.SrchScroll.Drag(42);
  EXPECT_EQ(w.search.BankEntry.Text(), "42");
  EXPECT_EQ(w.search.SearchPanelBank, 42);
  EXPECT_EQ(w.search.SrchValidChk.Value(), 1);
  EXPECT_EQ(w.search.StartEntry.Text(), "0144.00000");
  EXPECT_EQ(w.search.StopEntry.Text(), "0148.00000");
  EXPECT_EQ(w.search.StepEntry.Text(), "0000.01250");
  EXPECT_EQ(w.search.ModulationCombo.Text(), "FMw");
  EXPECT_EQ(w.search.SrchSrvcTxt.Text(), "2 m");
  w.search.ModulationCombo.Choose(8);
  EXPECT_EQ(app.Store.SearchBanks[42].Mode, 8);
  EXPECT_EQ(app.Store.SearchBanks[42].StartFreq, 14400000);
}

TEST_F(UiTest, FillingTheListsSetsModeZeroOnChannelAndBankZero) {
  // Start-up selects entry 0 in each list, which runs its handler.
  EXPECT_EQ(app.Store.Channels[0].Mode, 0);
  EXPECT_EQ(app.Store.SearchBanks[0].Mode, 0);
  EXPECT_EQ(app.Store.Channels[1].Mode, 1);
  EXPECT_EQ(w.memory.MemAuxCmb.ListCount(), 15);
  EXPECT_FALSE(w.memory.MemAuxCmb.Visible());
}

TEST_F(UiTest, MemToVfoAndVfoToMemInComputerMemory) {
  app.Cur.Channel = 4;
  app.Store.Channels[4].Freq = 14650000;
  app.Store.Channels[4].Mode = 4;
  app.Store.Channels[4].Att = kTrue;
  w.operations.Mem2VFOButton.Click();
  EXPECT_EQ(app.Cur.Freq, 14650000);
  EXPECT_EQ(app.Cur.Mode, 4);
  EXPECT_EQ(app.Cur.Att, kTrue);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual) << "nothing is posted";

  app.Cur.Freq = 15000000;
  app.Cur.Mode = 1;
  app.Cur.Att = kFalse;
  w.SetMemScroll(4);  // the panel already shows Cur.Channel: it must still show the new values
  w.operations.VFO2MemButton.Click();
  EXPECT_EQ(app.Store.Channels[4].Freq, 15000000);
  EXPECT_EQ(w.memory.FreqEntry.Text(), "0150.00000");

  app.Cur.Channel = 9;
  w.operations.VFO2MemButton.Click();
  EXPECT_EQ(w.memory.MemPanelChannel, 9);
  EXPECT_EQ(w.memory.ChanEntry.Text(), "009");
  EXPECT_EQ(w.memory.FreqEntry.Text(), "0150.00000");
}

TEST_F(UiTest, MemVfoButtonsInRadioMemoryPostRequests) {
  app.Options.UseRadioMemory = 255;
  app.SignalLevel = 3;
  w.operations.Mem2VFOButton.Click();
  EXPECT_EQ(app.Queue.Request, RequestCode::MemoryToVfo);
  EXPECT_EQ(app.SignalLevel, 0);
  w.operations.VFO2MemButton.Click();
  EXPECT_EQ(app.Queue.Request, RequestCode::VfoToMemory);
  EXPECT_FALSE(w.operations.ScanModeButton[0].Value()) << "one group with the mode buttons";
}

TEST_F(UiTest, PriorityChannelEntry) {
  w.operations.PriorityEntry.SetText("");
  w.operations.PriorityEntry.TypeText("77");
  EXPECT_EQ(app.Options.PriorityChannel, 77);
  w.ShowPriorityVisit(true);
  EXPECT_EQ(w.operations.PriorityEntry.BackColor(), colors::Red);
  w.ShowPriorityVisit(false);
  EXPECT_EQ(w.operations.PriorityEntry.BackColor(), colors::White);
}

}  // namespace
}  // namespace sv::testing
