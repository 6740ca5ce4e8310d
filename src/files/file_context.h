#pragma once
// What the file code needs beyond the store: the main-window controls some file commands work
// through, and the Status window of the long operations. Both are optional: without them the
// code acts on the state directly, as the controls' own actions would.

#include <filesystem>
#include <string>

#include "core/app.h"

namespace sv {

// The option boxes, the memory-source button and the priority channel box of the main window.
// Setting a box runs its click action, as the window system does.
class OptionControls {
 public:
  virtual ~OptionControls() = default;
  virtual void SetBankBox(int value) = 0;
  virtual void SetPriorityBox(int value) = 0;
  virtual void SetResumeBox(int value) = 0;
  virtual std::string MemoryButtonCaption() const = 0;
  virtual void ClickMemoryButton() = 0;
  virtual void SetPriorityChannelText(const std::string& text) = 0;
};

// The Status window as the long operations see it.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void SetAction(const std::string& text) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void ShowProgress(int step) = 0;
};

// The controls' actions applied straight to the store, for runs without a main window. The
// display, when there is one, is told to bring its boxes and caption in line.
class StateOptionControls : public OptionControls {
 public:
  explicit StateOptionControls(App& app) : app_(app) {}
  void SetBankBox(int value) override;
  void SetPriorityBox(int value) override;
  void SetResumeBox(int value) override;
  std::string MemoryButtonCaption() const override;
  void ClickMemoryButton() override;
  void SetPriorityChannelText(const std::string& text) override;

 private:
  App& app_;
};

struct FileContext {
  explicit FileContext(App& a) : app(a) {}
  App& app;
  OptionControls* controls = nullptr;  // null: StateOptionControls
  ProgressWindow* status = nullptr;    // null: progress is not drawn
  // How deep CHAIN may nest; a deeper file is refused as one that cannot be opened.
  int maxChainDepth = 16;
  int chainDepth = 0;
  // The folder of the frequency file being read; empty when none is (or it was named without one).
  std::filesystem::path folder;
};

// A relative path that a frequency file names (CHAIN, DBNAME): the file of that name beside the
// file being read when there is one, else the path as given, which is then taken from the working
// folder. Files are handed round between folders, and a file chosen in the dialog does not make
// its folder the working one.
std::string PathBesideFile(const FileContext& ctx, const std::string& path);

}  // namespace sv
