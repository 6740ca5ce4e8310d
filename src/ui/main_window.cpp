#include "ui/main_window.h"

#include <string>

#include "ui/tool_tips.h"


namespace sv {

MainWindow::MainWindow(App& app)
    : windowStatus(app, window),
      memory(app, flags),
      scan(app, flags),
      search(app, flags),
      vfo(app, flags),
      meter(app, *this),
      operations(app, flags, memory),
      spectrum(app),
      radioParms(app, *this),
      globalParms(app),
      alerts(app),
      hits(app, *this),
      guide(app),
      transfer(app),
      app_(app) {
  window.SetCaption("Sorvanta");
  window.onClose = [this] { Exit(); };
  if (MenuItem* exit = FindMenu("FileExit")) exit->onClick = [this] { Exit(); };
  if (MenuItem* messages = FindMenu("ViewMessages")) messages->onClick = [this] { ShowMessageLog(); };
  if (MenuItem* item = FindMenu("ViewSpectrum")) item->onClick = [this] { spectrum.Open(); };
  if (MenuItem* item = FindMenu("ViewHits")) item->onClick = [this] { hits.Open(); };
  if (MenuItem* item = FindMenu("ParmsGlobal")) item->onClick = [this] { globalParms.ShowModal(); };
  if (MenuItem* item = FindMenu("ParmsAlerts")) item->onClick = [this] { alerts.ShowModal(); };
  for (int n = 1; n <= kRadioCount; ++n)
    if (MenuItem* item = FindMenu("ParmsRadio" + std::to_string(n))) item->onClick = [this, n] { EditRadioParms(n - 1); };
  if (MenuItem* item = FindMenu("HelpGeneral")) item->onClick = [this] { guide.Open(); };
  radioParms.HelpCmd.onClick = [this] { guide.Open(guide_sections::RadioParms); };
  globalParms.HelpCmd.onClick = [this] { guide.Open(guide_sections::GlobalParms); };
  if (MenuItem* item = FindMenu("ParmsWeb")) item->onClick = [this] { webPage.window.Show(); };
  if (MenuItem* aboutItem = FindMenu("HelpAbout")) aboutItem->onClick = [this] { about.window.Show(); };
  // Stop ends a transfer as the Manual button does.
  transfer.onStop = [this] { operations.ScanModeButton[0].Click(); };
  // "Load All" and "Set All" are offered only where a bulk transfer is built.
  operations.EnableModeButtons(true);
  SetMainWindowToolTips(*this);
}

void MainWindow::Exit() {
  if (confirmExit && !confirmExit()) return;
  app_.ExitProgram();
}

void MainWindow::EditRadioParms(int radio) {
  radioParms.EditRadio = static_cast<std::int16_t>(radio);
  radioParms.ShowModal();
  // OK or Cancel: the link reopens with the selected radio's profile as it now stands.
  app_.Queue.PostRequest(RequestCode::ChangeRadio);
}

void MainWindow::DrawSpectrumReading() {
  if (app_.SignalLevel != 0)
    spectrum.DrawSpectrumReading(app_.Cur.Freq, app_.SignalLevel, spectrum_colors::Live);
  else
    spectrum.DrawSpectrumReading(app_.Cur.Freq, meter.MeterLastLevel, spectrum_colors::Logged);
}

void MainWindow::SelectModeButton(RequestCode mode) {
  const int index = ToInt(mode);
  if (index < 0 || index >= static_cast<int>(operations.ScanModeButton.size())) return;
  operations.ScanModeButton[static_cast<std::size_t>(index)].Select();
}

void MainWindow::EnableRadioControls(bool enabled) {
  operations.EnableModeButtons(enabled);
  vfo.MemBut.SetEnabled(enabled);
  vfo.VSelBut.SetEnabled(enabled);
}

void MainWindow::FillModulationLists() {
  vfo.ModulationCombo.Clear();
  for (const char* name : ModeNames) vfo.ModulationCombo.AddItem(name);
  vfo.ModulationCombo.SetListIndex(0);
  memory.FillLists();
  search.FillList();
}

void MainWindow::ShowMessageLog() {
  messageLog.Draw(app_.MessageLines);
  messageLog.window.Show();
}

void MainWindow::CloseSecondaryWindows() {
  messageLog.window.Hide();
  spectrum.Close();
  hits.Close();
}

}  // namespace sv
