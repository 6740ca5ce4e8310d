#include "qt/view/digit_face.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include "ui/digit_font.h"

namespace sv::view {

namespace {
QString FindSystemFace() {
  for (const QString& dir : {QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts")}) {
    QDirIterator it(dir, {QStringLiteral("DSEG7Classic-Bold.ttf")}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext()) return it.next();
  }
  return {};
}
}  // namespace

void DigitFace::Load() {
  if (Loaded()) return;
  QString file = QString::fromLatin1(DigitFont::kFileName);
  if (!QFile::exists(file)) file = FindSystemFace();
  if (file.isEmpty()) return;
  id_ = QFontDatabase::addApplicationFont(file);
  if (id_ < 0) return;
  const QStringList families = QFontDatabase::applicationFontFamilies(id_);
  family_ = families.isEmpty() ? QString() : families.front();
}

void DigitFace::Unload() {
  if (!Loaded()) return;
  QFontDatabase::removeApplicationFont(id_);
  id_ = -1;
  family_.clear();
}

QFont DigitFace::Font(double points) const {
  QFont font = Loaded() && !family_.isEmpty() ? QFont(family_) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

}  // namespace sv::view
