#include "app/program.h"

#include "platform/paths.h"

namespace sv {

Program::Program(EventHost& host, std::optional<std::filesystem::path> config, std::unique_ptr<FileDialog> fileDialog)
    : app(host),
      port(host, [this](int n) { return ComPortDevice(n, app.IniPath); }),
      radio(app, port),
      bulk(app, radio),
      engine(app),
      database(app),
      window(app),
      status(app),
      files(app, status),
      dialog(fileDialog ? std::move(fileDialog) : std::make_unique<NoFileDialog>()),
      fileCommands(files, *dialog),
      clearCommands(files) {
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
        {hit.serial, hit.start, event.held, hit.channel, hit.freq, hit.mode, hit.strongest, hit.service},
        event.phase == HitPhase::End);
  });
}

}  // namespace sv
