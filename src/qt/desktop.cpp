#include "qt/desktop.h"

#include "qt/qt_audio_input.h"
#include "qt/qt_sound_player.h"
#include "qt/view/about_view.h"
#include "qt/view/alerts_view.h"
#include "qt/view/global_parms_view.h"
#include "qt/view/hits_view.h"
#include "qt/view/main_window_view.h"
#include "qt/view/message_log_view.h"
#include "qt/view/radio_parms_view.h"
#include "qt/view/recording_view.h"
#include "qt/view/spectrum_view.h"
#include "qt/view/status_view.h"
#include "qt/view/transfer_progress_view.h"
#include "qt/view/web_page_view.h"

namespace sv {

Desktop::Desktop(Program& program)
    : program_(program),
      player_(std::make_unique<QtSoundPlayer>()),
      main_(std::make_unique<view::MainWindowView>(program.window)),
      log_(std::make_unique<view::MessageLogView>(program.window.messageLog)),
      about_(std::make_unique<view::AboutView>(program.window.about)),
      webPage_(std::make_unique<view::WebPageView>(program.window.webPage)),
      status_(std::make_unique<StatusView>(program.status)),
      spectrum_(std::make_unique<view::SpectrumView>(program.window.spectrum)),
      radioParms_(std::make_unique<view::RadioParmsView>(program.window.radioParms)),
      globalParms_(std::make_unique<view::GlobalParmsView>(program.window.globalParms)),
      alerts_(std::make_unique<view::AlertsView>(program.window.alerts)),
      hits_(std::make_unique<view::HitsView>(program.window.hits)),
      recording_(std::make_unique<view::RecordingView>(program.recordingDialog)),
      transfer_(std::make_unique<view::TransferProgressView>(program.window.transfer, main_.get())) {
  program.playback.SetPlayer(*player_);
  program.recordingDialog.listInputs = AudioInputNames;
  hits_->AttachPlayback(program.playback);
  const App& app = program.app;
  // The windows' places live beside the configuration, one small file each.
  const auto placeFile = [&app](const char* name) {
    return [&app, name] { return app.IniPath.empty() ? std::filesystem::path() : app.IniPath.parent_path() / name; };
  };
  log_->KeepClearOf(main_.get(), placeFile("message_log.geometry"));
  main_->KeepPlace(placeFile("main_window.geometry"));
}

Desktop::~Desktop() { program_.playback.ClearPlayer(); }

}  // namespace sv
