// The application icon drawn as a desktop menu draws it, saved for a look.

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

QImage Render(int size) {
  QSvgRenderer svg(QStringLiteral(SV_SOURCE_DIR "/packaging/sorvanta.svg"));
  EXPECT_TRUE(svg.isValid());
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  svg.render(&painter);
  return image;
}

TEST(Icon, DrawnAt48PixelsFillsItsSquareInColour) {
  int argc = 1;
  char name[] = "test_packaging";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  const QImage icon = Render(48);
  QDir dir(QStringLiteral(SV_BINARY_DIR));
  dir.mkpath(QStringLiteral("screenshots"));
  ASSERT_TRUE(icon.save(dir.filePath(QStringLiteral("screenshots/icon_48.png"))));

  int left = 48, right = -1, top = 48, bottom = -1, coloured = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const QColor c = icon.pixelColor(x, y);
      if (c.alpha() < 128) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (c.hsvSaturation() > 120 && c.value() > 120) ++coloured;
    }
  }
  // Icons of a theme use most of their square and are not a grey blob at menu size.
  EXPECT_GE(right - left + 1, 38);
  EXPECT_GE(bottom - top + 1, 38);
  EXPECT_GT(coloured, 48 * 48 / 10);
  // The corners stay clear, as the rounded body leaves them.
  EXPECT_LT(icon.pixelColor(0, 47).alpha(), 128);
  EXPECT_LT(icon.pixelColor(47, 47).alpha(), 128);
}

}  // namespace
