#pragma once
// The composition of the program: the application object and every layer wired to it. The
// desktop, the headless run and the tests all build the program this way; only the host, the
// file dialog and the views differ.

#include <filesystem>
#include <memory>
#include <optional>

#include "core/app.h"
#include "engine/alerts.h"
#include "engine/engine.h"
#include "files/file_context.h"
#include "files/recording/recorder.h"
#include "files/service_database.h"
#include "platform/event_host.h"
#include "platform/file_dialog.h"
#include "platform/posix_serial_port.h"
#include "radio/bulk_memory.h"
#include "radio/dispatch.h"
#include "ui/clear_commands.h"
#include "ui/file_commands.h"
#include "ui/hit_playback.h"
#include "ui/recording_dialog.h"
#include "ui/main_window.h"
#include "ui/status_window.h"

namespace sv {

class Program {
 public:
  // `config` replaces the default configuration path when given; without a dialog the file
  // commands of the menus find every dialog cancelled.
  Program(EventHost& host, std::optional<std::filesystem::path> config, std::unique_ptr<FileDialog> dialog = nullptr);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  App app;
  // Built before the layers that show on it, which are given its parts as they are built.
  MainWindow window;
  PosixCommPort port;
  RadioDispatch radio;
  BulkMemory bulk;
  Engine engine;
  ServiceDb database;
  StatusWindow status;
  FileContext files;
  std::unique_ptr<FileDialog> dialog;
  FileCommands fileCommands;
  ClearCommands clearCommands;
  // Each hit's sound, named in the hit's events; its input is the host's to give.
  Recorder recorder;
  // The Hits window's recordings, played; the player is the host's to give.
  HitPlayback playback;
  // Parms > Recording.
  RecordingDialog recordingDialog;

  // Starts recording as the configuration asks (after start-up has read it).
  void StartRecording() { recorder.Apply(app.Recording); }
  Alerts alerts;

 private:
  HitEvent TestHit();
  // This run's hits in the Hits window.
  HitStream::Registration hitsWindowFeed_;
  // The hits the alert rules are matched against.
  HitStream::Registration alertsFeed_;
};

}  // namespace sv
