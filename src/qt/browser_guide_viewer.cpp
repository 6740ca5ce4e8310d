/*
 * Turns the guide's path into a file URL, with the section as its fragment when there is one, and
 * hands it to the desktop; the path is made absolute because a file URL cannot be relative to the
 * working directory.
 */
#include "qt/browser_guide_viewer.h"

#include <QDesktopServices>
#include <QString>

namespace sv {

QUrl BrowserGuideViewer::GuideUrl(const std::filesystem::path& file, std::string_view section) {
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(std::filesystem::absolute(file).lexically_normal().string()));
  if (!section.empty()) url.setFragment(QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())));
  return url;
}

bool BrowserGuideViewer::Show(const std::filesystem::path& file, std::string_view section) {
  return QDesktopServices::openUrl(GuideUrl(file, section));
}

}  // namespace sv
