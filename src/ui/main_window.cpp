#include "ui/main_window.h"

namespace sv {

MainWindow::MainWindow(App& app)
    : memory(app),
      scan(app),
      search(app),
      vfo(app),
      meter(app, [this] { DrawSpectrumReading(); }),
      operations(app, memory,
                 [this](int index) {
                   if (selectMode) selectMode(index);
                 }),
      app_(app) {
  window.SetCaption("Sorvanta for Windows");
  window.onClose = [this] { Exit(); };
  if (MenuItem* exit = FindMenu("FileExit")) exit->onClick = [this] { Exit(); };
  if (MenuItem* messages = FindMenu("ViewMessages")) messages->onClick = [this] { ShowMessageLog(); };
  if (MenuItem* aboutItem = FindMenu("HelpAbout")) aboutItem->onClick = [this] { about.window.Show(); };
  // Until a bulk transfer exists, "Load All" and "Set All" are not offered.
  operations.EnableModeButtons(true);
}

void MainWindow::Exit() {
  if (exitProgram) exitProgram();
}

void MainWindow::SelectModeButton(int index) {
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

void MainWindow::CloseSecondaryWindows() { messageLog.window.Hide(); }

}  // namespace sv
