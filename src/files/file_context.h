#pragma once
// What the file code needs beyond the store: the parts of the windows it shows on, the Status
// window of the long operations and how deep CHAIN may go.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "core/app.h"
#include "core/mode_buttons.h"
#include "core/null_objects.h"
#include "core/option_controls.h"
#include "core/panel_view.h"
#include "core/spectrum_plot.h"
#include "core/tuning_view.h"
#include "core/view_parts.h"

namespace sv {

// The Status window as the long operations see it.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void SetAction(const std::string& text) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void ShowProgress(int step) = 0;
};

// Where no Status window is given: the long operations run without drawing their progress.
class NoProgressWindow : public ProgressWindow {
 public:
  void SetAction(const std::string&) override {}
  void Show() override {}
  void Hide() override {}
  void ShowProgress(int) override {}
};

// The parts of the windows a file read and the long operations show on, and the option controls
// the file commands work through.
struct FileViews {
  template <class Windows>
  requires PlaysParts<Windows, TuningView, PanelView, ModeButtons, OptionControls, SpectrumPlot>
  explicit FileViews(Windows& w) : tuning(w), panels(w), modes(w), options(w), spectrum(w) {}
  TuningView& tuning;
  PanelView& panels;
  ModeButtons& modes;
  OptionControls& options;
  SpectrumPlot& spectrum;
};

struct FileContext {
  // Without views the file code shows nothing and its commands find no controls.
  explicit FileContext(App& a) : FileContext(a, FileViews(NoWindows())) {}
  FileContext(App& a, FileViews v) : app(a), views(v) {}
  FileContext(App& a, FileViews v, ProgressWindow& s) : app(a), views(v), status_(&s) {}
  FileContext(const FileContext&) = delete;
  FileContext& operator=(const FileContext&) = delete;

  App& app;
  FileViews views;
  ProgressWindow& status() const { return *status_; }
  void SetStatus(ProgressWindow& s) { status_ = &s; }
  // How deep CHAIN may nest; a deeper file is refused as one that cannot be opened.
  int maxChainDepth = 16;
  int chainDepth = 0;
  // The folder of the frequency file being read; empty when none is (or it was named without one).
  std::filesystem::path folder;
  // One read (a file and all it chains) opens at most this many files, so that files that chain
  // each other several times over cannot multiply the work and the messages.
  int maxFilesPerRead = 256;
  // A frequency file above this size is refused: no list of 1000 channels comes near it.
  std::size_t maxFileBytes = std::size_t{64} << 20;

  // --- the read in progress ---
  using FileId = std::pair<std::uint64_t, std::uint64_t>;  // device and inode
  std::set<FileId> filesBeingRead;                          // the open files up the chain
  std::set<std::string> refusedPaths;                       // refused already: said once
  int filesOpened = 0;
  bool fileLimitReported = false;

 private:
  NoProgressWindow noStatus_;
  ProgressWindow* status_ = &noStatus_;
};

// A relative path that a frequency file names (CHAIN, DBNAME): the file of that name beside the
// file being read when there is one, else the path as given, which is then taken from the working
// folder. Files are handed round between folders, and a file chosen in the dialog does not make
// its folder the working one.
std::string PathBesideFile(const FileContext& ctx, const std::string& path);

}  // namespace sv
