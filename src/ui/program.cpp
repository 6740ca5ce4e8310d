#include "ui/program.h"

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
      optionControls(window),
      files(app),
      dialog(fileDialog ? std::move(fileDialog) : std::make_unique<NoFileDialog>()),
      fileCommands(files, *dialog),
      clearCommands(files) {
  if (config) app.IniPath = *config;
  app.display = &window;
  app.radio = &radio;
  app.bulk = &bulk;
  app.engine = &engine;
  app.database = &database;
  files.controls = &optionControls;
  files.status = &status;
  window.selectMode = [this](int index) { engine.SelectMode(index); };
  window.exitProgram = [this] { app.ExitProgram(); };
  engine.onBankLabel = [this](const std::string&) { window.ShowCurrentBank(app.CurBank); };
  fileCommands.Attach(window);
  clearCommands.Attach(window);
}

}  // namespace sv
