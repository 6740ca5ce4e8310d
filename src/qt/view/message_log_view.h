#pragma once
// "Sorvanta Messages": the message log window. It opens beside or below the main window, clear of
// its controls, wide enough for a whole log line; once the user has moved or sized it, it keeps
// their place, in this run and the next (its geometry is kept in the configuration folder).

#include <QRect>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "ui/message_log_window.h"

namespace sv::view {

class MessageLogView : public QWidget {
 public:
  explicit MessageLogView(MessageLogWindow& model, QWidget* parent = nullptr);
  // The window the log must not cover (the main window), and the file that keeps the place the
  // user gave the log (none, or an empty path: the place is not kept). The file is asked for when
  // it is read or written: the configuration folder is known only once the program has started.
  void KeepClearOf(QWidget* other, std::function<std::filesystem::path()> geometryFile = {});

  // A log line of the width the window is made for: a long closing line of a transfer.
  static QString WidestLine();
  bool UserPlaced() const { return userPlaced_; }
  // Puts back the place kept from the last run before the window is first made.
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Beside or below the main window, wherever the screen has room.
  void Place();
  bool Restore();
  // A move or resize the log did not make itself is the user's: from then on it stays put. Before
  // the log is first exposed no one but the window manager can have moved it.
  void NoteUserPlace();
  bool exposed_ = false;
  void Save() const;

  QWidget* clearOf_ = nullptr;
  std::function<std::filesystem::path()> geometryFile_;
  bool restoreTried_ = false;
  bool userPlaced_ = false;
  bool placing_ = false;
  // Places again after the window manager framed the log or pushed it onto the main window.
  int replacements_ = 0;
  void PlaceAgainIfOver();
  void PlaceIfOver();
  // The client area put back from the last run, until the log is first exposed: a window manager
  // that maps it elsewhere meanwhile has it put back (twice at most: one that insists wins).
  void PutBack();
  std::optional<QRect> restoring_;
  int putBacks_ = 0;
  // The geometries Place() gave, newest last: a move to one of them is the window manager
  // catching up, a move elsewhere is the user's.
  std::vector<QRect> placements_;
};

}  // namespace sv::view
