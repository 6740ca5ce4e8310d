#include "app/program.h"

#include "platform/paths.h"

namespace sv {

// "Fire now": a hit on what the radio is tuned to now, as the rule's actions would see a real one.
HitEvent Program::TestHit() {
  HitEvent event;
  event.phase = HitPhase::Begin;
  event.hit.start = app.host.Now();
  event.hit.began = app.host.Elapsed();
  event.hit.channel = app.Cur.Channel;
  event.hit.freq = app.Cur.Freq;
  event.hit.mode = app.Cur.Mode;
  event.hit.strongest = app.SignalLevel;
  event.hit.service = "Alert test";
  return event;
}

Program::Program(EventHost& host, std::optional<std::filesystem::path> config, std::unique_ptr<FileDialog> fileDialog)
    : app(host),
      window(app),
      port(host, [this](int n) { return ComPortDevice(n, app.IniPath); }),
      radio(app, port, window),
      bulk(app, radio, TransferViews(window)),
      engine(app, EngineViews(window)),
      database(app),
      status(app),
      files(app, FileViews(window), status),
      dialog(fileDialog ? std::move(fileDialog) : std::make_unique<NoFileDialog>()),
      fileCommands(files, *dialog),
      clearCommands(files),
      recorder([this] { return app.host.Elapsed(); }, [this](const std::string& line) { app.LogMessage(line); }),
      playback(app, window.hits),
      recordingDialog(app, recorder),
      alerts(app) {
  if (config) app.IniPath = *config;
  app.SetDisplay(window);
  app.SetRadio(radio);
  app.SetBulk(bulk);
  app.SetEngine(engine);
  app.SetDatabase(database);
  fileCommands.Attach(window);
  window.confirmExit = [this] { return fileCommands.ConfirmExit(); };
  window.windowStatus.fileState = [this] { return FileState{fileCommands.CurrentFile(), fileCommands.Changed()}; };
  window.windowStatus.portDevice = [this](int n) { return ComPortDevice(n, app.IniPath); };
  clearCommands.Attach(window);
  hitsWindowFeed_ = engine.hitStream.Listen([this](const HitEvent& event) {
    const HitRecord& hit = event.hit;
    window.hits.LiveHitChanged(
        {hit.serial, hit.start, event.held, hit.channel, hit.freq, hit.mode, hit.strongest, hit.service, hit.audio},
        event.phase == HitPhase::End);
  });
  if (MenuItem* item = window.FindMenu("ParmsRecording")) item->onClick = [this] { recordingDialog.ShowModal(); };
  // The recorder names each hit's file: at its beginning (the file starts then) and at its end
  // (the hit log's row takes that name).
  engine.hitStream.SetAudioNamer([this](const HitRecord& hit, HitPhase phase) {
    if (phase == HitPhase::End) return recorder.End(hit.serial);
    return recorder.Begin({hit.serial, hit.start, hit.began, hit.tunedAt, hit.channel, hit.FreqHz()});
  });
  alertsFeed_ = engine.hitStream.Listen([this](const HitEvent& event) { alerts.Hear(event); });
  window.alerts.onRulesChanged = [this] { alerts.Reload(); };
  window.alerts.onFireNow = [this](std::size_t rule) { alerts.Fire(rule, TestHit()); };
}

}  // namespace sv
