#pragma once
// The hints the controls of the main window and its settings dialogs show under the pointer:
// what each one does, in the words of the guide, for a listener who has not read it yet.

namespace sv {

class MainWindow;

void SetMainWindowToolTips(MainWindow& w);

}  // namespace sv
