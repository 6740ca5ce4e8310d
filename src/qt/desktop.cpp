#include "qt/desktop.h"

#include "qt/view/about_view.h"
#include "qt/view/global_parms_view.h"
#include "qt/view/hits_view.h"
#include "qt/view/main_window_view.h"
#include "qt/view/message_log_view.h"
#include "qt/view/radio_parms_view.h"
#include "qt/view/spectrum_view.h"
#include "qt/view/status_view.h"
#include "qt/view/transfer_progress_view.h"
#include "qt/view/web_page_view.h"

namespace sv {

Desktop::Desktop(Program& program)
    : main_(std::make_unique<view::MainWindowView>(program.window)),
      log_(std::make_unique<view::MessageLogView>(program.window.messageLog)),
      about_(std::make_unique<view::AboutView>(program.window.about)),
      webPage_(std::make_unique<view::WebPageView>(program.window.webPage)),
      status_(std::make_unique<StatusView>(program.status)),
      spectrum_(std::make_unique<view::SpectrumView>(program.window.spectrum)),
      radioParms_(std::make_unique<view::RadioParmsView>(program.window.radioParms)),
      globalParms_(std::make_unique<view::GlobalParmsView>(program.window.globalParms)),
      hits_(std::make_unique<view::HitsView>(program.window.hits)),
      transfer_(std::make_unique<view::TransferProgressView>(program.window.transfer, main_.get())) {
  const App& app = program.app;
  log_->KeepClearOf(main_.get(), [&app] {
    return app.IniPath.empty() ? std::filesystem::path() : app.IniPath.parent_path() / "message_log.geometry";
  });
}

Desktop::~Desktop() = default;

}  // namespace sv
