#pragma once
// The user guide: an HTML file shipped with the program (guide/index.html in its data folder),
// shown by whatever the desktop uses for web pages. Help > General Help opens it at the top, a
// dialog's Help button at that dialog's section.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/app.h"

namespace sv {

// Where the guide lies inside the program's data folder.
inline constexpr std::string_view kGuideFileName = "guide/index.html";

// Shows a local HTML file; the desktop hands it to the web browser, tests record the call.
class GuideViewer {
 public:
  virtual ~GuideViewer() = default;
  // Shows `file` at the section whose id is `section` (empty: the top). False when nothing could
  // be started to show it.
  virtual bool Show(const std::filesystem::path& file, std::string_view section) = 0;
};

// The guide's sections that the dialogs open.
namespace guide_sections {
inline constexpr std::string_view RadioParms = "radio-parms";
inline constexpr std::string_view GlobalParms = "global-parms";
}  // namespace guide_sections

class UserGuide {
 public:
  explicit UserGuide(App& app) : app_(app) {}

  // Opens the guide at `section`; a missing guide or viewer is said once per attempt in the
  // message log.
  void Open(std::string_view section = {});

  std::filesystem::path file;  // empty when the program found no guide
  GuideViewer* viewer = nullptr;

 private:
  App& app_;
};

}  // namespace sv
