// Sorvanta: the desktop program and its headless run.

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "core/recording_settings.h"
#include "files/hit_summary.h"
#include "platform/date_time.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "qt/command_line.h"
#include "qt/browser_guide_viewer.h"
#include "qt/command_line_run.h"
#include "qt/desktop.h"
#include "qt/file_audio_input.h"
#include "qt/qt_audio_input.h"
#include "qt/mqtt_service.h"
#include "qt/qt_alert_actions.h"
#include "qt/qt_file_dialog.h"
#include "qt/qt_host.h"
#include "qt/rigctld_port.h"
#include "qt/signal_watch.h"
#include "qt/web_port.h"
#include "app/program.h"

int main(int argc, char** argv) {
  using namespace sv;
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    std::fprintf(stderr, "sorvanta: %s\n\n%s", line.error.c_str(), UsageText().c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("sorvanta %s\n", SV_VERSION);
    return 0;
  }
  if (line.webToken) return PrintWebToken(line.config.value_or(DefaultIniPath()));
  if (line.hitsDays) {
    const std::filesystem::path log = DefaultHitLogPath();
    const ProfileSnapshot ini(line.config ? *line.config : DefaultIniPath());
    const HitSummary summary = SummariseHitLog(log, *line.hitsDays, ToLocalDateTime(std::chrono::system_clock::now()),
                                               ReadRecordingSettings(ini).Folder());
    if (!summary.found) {
      std::fprintf(stderr, "sorvanta: %s\n", summary.absence.c_str());
      return 1;
    }
    std::fputs(summary.text.c_str(), stdout);
    return 0;
  }
  // Before any Qt object: without a display QApplication ends the process with a core dump.
  if (!line.headless && !DisplayAvailable(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                          std::getenv("WAYLAND_DISPLAY"))) {
    std::fputs(NoDisplayText().c_str(), stderr);
    return 1;
  }

  std::unique_ptr<QCoreApplication> qapp;
  if (line.headless)
    qapp = std::make_unique<QCoreApplication>(argc, argv);
  else
    qapp = std::make_unique<QApplication>(argc, argv);

  QtHost host(line.headless ? QtHost::Mode::Headless : QtHost::Mode::Desktop);
  std::unique_ptr<FileDialog> dialog;
  if (!line.headless) dialog = std::make_unique<QtFileDialog>();
  BrowserGuideViewer guideViewer;
  // Each hit's sound: from the sound server's input, or from the file given instead. Made before
  // the program, so it outlives the recorder that reads it.
  std::unique_ptr<AudioInput> audioInput;
  Program program(host, line.config, std::move(dialog));
  // The starter database: installed beside the program, or in the build tree when run from there.
  program.database.shippedDatabase =
      FindBesideProgram(kDefaultDbFileName, {SV_DATA_DIR_FROM_BIN, SV_BUILD_DATA_DIR_FROM_BIN}, ProgramDir());
  // The user guide, found the same way; the desktop shows it in the web browser.
  program.window.guide.file =
      FindBesideProgram(kGuideFileName, {SV_DATA_DIR_FROM_BIN, SV_BUILD_DATA_DIR_FROM_BIN}, ProgramDir());
  if (!line.headless) program.window.guide.viewer = &guideViewer;
  CommandLineRun run(program, line.headless, line.save, line.exportCsv);
  program.app.SetObserver(run);

  std::unique_ptr<Desktop> desktop;
  if (!line.headless) desktop = std::make_unique<Desktop>(program);

  SignalWatch terminationWatch([&program] { program.app.ExitProgram(); });
  host.SetTerminationCheck([&terminationWatch] { terminationWatch.DeliverPending(); });

  if (line.audioInput)
    audioInput = std::make_unique<FileAudioInput>(*line.audioInput);
  else
    audioInput = std::make_unique<QtAudioInput>();
  program.recorder.SetInput(*audioInput);

  program.app.StartUp();
  program.StartRecording();
  // A missing SORVANTA.INI selects LOCAL, which scans on without a word: say so where no window shows it.
  if (line.headless && program.app.SelectedProtocol() == Protocol::Local)
    program.app.LogMessage("no radio selected: scanning the test radio");
  const auto rigctld = OpenRigctldPort(program, line.rigctld);
  const std::string runId = MakeRunId(host.Now(), static_cast<int>(::getpid()));
  program.alerts.runId = runId;
  // SORVANTA_AUDIO gives a rule's program the recording's whole path.
  program.alerts.recordings = program.app.Recording.Folder();
  program.alerts.Reload();
  QtAlertActions alertActions(program.app);
  program.alerts.SetActions(&alertActions);
  const auto mqtt = StartMqtt(program, runId);
  const auto web = OpenWebPort(program, line.web);
  for (const auto& file : line.files) {
    host.HonourTermination();
    program.fileCommands.Open(file);
  }
  for (const auto& file : line.importCsv) {
    host.HonourTermination();
    program.fileCommands.ImportCsv(file, CsvPlacement::ByLocation);
  }
  program.app.RunRequestLoop();
}
