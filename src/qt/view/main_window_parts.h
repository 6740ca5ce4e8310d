/*
 * Gives the main window one look. The style sheet picks out widgets by type, by the object name
 * "front" and by a "role" property; SetRole writes that property, so a role string must match a
 * selector in the sheet exactly, and one without a selector gets only the general rules for its
 * type. Group and Framed make a bound frame and the layout inside it.
 */
#pragma once
// What the main window's files share: its style sheet and the small makers of its frames.

#include <QGroupBox>
#include <QString>
#include <QWidget>

#include "qt/view/binders.h"

namespace sv::view::main_window_parts {

// The panel's palette: a dark front panel, light lettering, amber frame titles.
inline const char* const kPanelStyle = R"(
QMainWindow, QWidget#front { background-color: #33383d; }
QMenuBar { background-color: #d4d0c8; color: black; }
QGroupBox {
  color: #f0c24a; font-style: italic; font-weight: bold;
  border: 1px solid #5d666e; border-radius: 4px; margin-top: 9px; padding: 2px;
  background-color: #3b4147;
}
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }
QLabel { color: #d8dde2; }
QLabel[role="small"] { color: #aeb7bf; font-size: 7.5pt; }
QLabel[role="value"] {
  color: #9cff9c; background-color: black; border: 1px solid #222; font-weight: bold;
  font-family: monospace; padding: 0 3px;
}
QCheckBox { color: #d8dde2; font-size: 8pt; }
QCheckBox:disabled { color: #7d868e; }
QCheckBox::indicator { width: 10px; height: 10px; border: 1px solid #111; background-color: #f4f4ea; }
QCheckBox::indicator:checked { background-color: #f0c24a; border: 2px solid #f4f4ea; }
QCheckBox::indicator:disabled { background-color: #6b737a; }
QLineEdit {
  border: none; color: black; font-weight: bold; font-size: 9.5pt; padding: 1px 2px;
  selection-background-color: #0a246a;
}
QLineEdit:disabled { color: #777; }
QComboBox { font-weight: bold; background-color: white; color: black; padding: 0 4px; }
QPushButton[role="mode"] {
  background-color: #5a636b; color: white; border: 1px solid #1d2125; border-radius: 3px;
  padding: 3px 8px; font-weight: bold;
}
QPushButton[role="mode"]:checked { background-color: #f0c24a; color: black; }
QPushButton[role="mode"]:disabled { background-color: #454c52; color: #7d868e; }
QPushButton[role="yellow"] { font-weight: bold; font-size: 7.5pt; border: 1px solid #1d2125; border-radius: 3px; padding: 2px 6px; }
QPushButton[role="yellow"]:disabled { color: #8a8a50; }
QPushButton[role="scroll"] {
  background-color: #5a636b; color: white; border: 1px solid #1d2125; border-radius: 3px;
  font-weight: bold; padding: 2px 4px;
}
QLabel[role="cell"] { border: 1px solid #1d2125; font-weight: bold; }
QStatusBar { background-color: #d4d0c8; color: black; }
QStatusBar QLabel { color: black; padding: 0 4px; }
)";

// Call it while the widget is being built. Qt does not restyle a widget by itself when a property
// used in a selector changes later; it would have to be polished again.
inline void SetRole(QWidget* w, const char* role) { w->setProperty("role", QString::fromLatin1(role)); }

// The parent owns the box, and BindFrame ties it to its model, which is where the caller's frame
// gets its content.
inline QGroupBox* Group(Frame& model, QWidget* parent) {
  auto* box = new QGroupBox(parent);
  BindFrame(model, box);
  return box;
}

// The layout inside one of the frames below the bank panels, which sit a little further in.
template <typename Layout>
Layout* Framed(QGroupBox* box) {
  // Constructing the layout with the box installs it there. A widget takes only one layout, so use
  // this on a box that has none yet.
  auto* layout = new Layout(box);
  layout->setContentsMargins(6, 8, 6, 4);
  return layout;
}

}  // namespace sv::view::main_window_parts
