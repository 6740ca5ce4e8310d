#pragma once
// The user guide in the desktop's web browser, through QDesktopServices.

#include <QUrl>

#include <filesystem>
#include <string_view>

#include "ui/user_guide.h"

namespace sv {

class BrowserGuideViewer : public GuideViewer {
 public:
  bool Show(const std::filesystem::path& file, std::string_view section) override;

  // The file URL the browser is given: file:///...index.html#section.
  static QUrl GuideUrl(const std::filesystem::path& file, std::string_view section);
};

}  // namespace sv
