#include "qt/view/message_log_view.h"

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>

#include "qt/view/binders.h"
#include "qt/view/drawing_widget.h"

namespace sv::view {
namespace {

// A window manager may shift a window by its frame when it maps it; a move further than this
// is the user's.
constexpr int kWindowManagerSlack = 48;

bool Near(const QRect& a, const QRect& b) {
  return std::abs(a.left() - b.left()) <= kWindowManagerSlack && std::abs(a.top() - b.top()) <= kWindowManagerSlack &&
         std::abs(a.width() - b.width()) <= kWindowManagerSlack &&
         std::abs(a.height() - b.height()) <= kWindowManagerSlack;
}

QString Path(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

MessageLogView::MessageLogView(MessageLogWindow& model, QWidget* parent) : QWidget(parent, Qt::Window) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new DrawingWidget(model.surface, this));
  const Window::Geometry& g = model.window.Bounds();
  move(Twips(this, g.left), Twips(this, g.top));
  // Ten lines, each a whole log line: the size the log was designed for cuts the longer ones.
  const QFontMetrics metrics(font());
  resize(std::max(Twips(this, g.width), metrics.horizontalAdvance(WidestLine()) + 8),
         std::max(Twips(this, g.height), 10 * metrics.height() + 8));
  BindWindow(model.window, this);
}

QString MessageLogView::WidestLine() {
  return QStringLiteral("12/31/26 12:59:59P :Load All done: 997 channels read, 3 did not answer (17, 402, 998)");
}

void MessageLogView::KeepClearOf(QWidget* other, std::function<std::filesystem::path()> geometryFile) {
  if (clearOf_) clearOf_->removeEventFilter(this);
  clearOf_ = other;
  geometryFile_ = std::move(geometryFile);
  // The main window is placed by the window manager after it is shown: the log follows it until
  // the user puts the log somewhere of their own.
  if (clearOf_) clearOf_->installEventFilter(this);
}

bool MessageLogView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == clearOf_ && isVisible() && !userPlaced_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
    Place();
  return QWidget::eventFilter(watched, event);
}

void MessageLogView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!restoreTried_) {
    restoreTried_ = true;
    userPlaced_ = Restore();
  }
  if (restoredAt_) {
    // The frame's size may come without a move: look again while the log maps.
    for (const int ms : {250, 750, 1500, 3000}) QTimer::singleShot(ms, this, [this] { KeepRestoredPlace(); });
  }
  if (!userPlaced_) {
    Place();
    // Not every window manager moves the log when it frames it: look again while it maps.
    for (const int ms : {250, 750, 1500}) QTimer::singleShot(ms, this, [this] { PlaceIfOver(); });
  }
}

void MessageLogView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  Save();
}

void MessageLogView::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  NoteUserPlace();
  PlaceAgainIfOver();
}

void MessageLogView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  NoteUserPlace();
  PlaceAgainIfOver();
}

// The log's frame is known only once the window manager has framed it, a moment after it was
// placed; a log that then covers the main window is placed again with the frames known.
void MessageLogView::KeepRestoredPlace() {
  constexpr qint64 kMappingMs = 4000;
  if (!restoredAt_ || !isVisible() || sinceRestore_.elapsed() > kMappingMs) return;
  if (frameGeometry().topLeft() == *restoredAt_) return;
  if ((frameGeometry().topLeft() - *restoredAt_).manhattanLength() > kWindowManagerSlack) return;
  placing_ = true;
  move(*restoredAt_);
  placing_ = false;
}

void MessageLogView::PlaceAgainIfOver() {
  if (!placing_ && restoredAt_) QTimer::singleShot(50, this, [this] { KeepRestoredPlace(); });
  if (placing_ || userPlaced_ || !clearOf_ || replacements_ >= 4) return;
  QTimer::singleShot(50, this, [this] { PlaceIfOver(); });
}

void MessageLogView::PlaceIfOver() {
  if (placing_ || userPlaced_ || !clearOf_ || !isVisible() || replacements_ >= 4) return;
  if (!frameGeometry().intersects(clearOf_->frameGeometry())) return;
  ++replacements_;
  Place();
}

void MessageLogView::NoteUserPlace() {
  if (placing_ || userPlaced_ || placements_.empty() || !isVisible()) return;
  const QRect now = frameGeometry();
  userPlaced_ = std::none_of(placements_.begin(), placements_.end(), [&now](const QRect& p) { return Near(now, p); });
}

void MessageLogView::Place() {
  if (!clearOf_ || !clearOf_->isVisible()) return;
  const QRect main = clearOf_->frameGeometry();
  // Before the window manager has framed the log, its frame is taken to be the main window's.
  QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                 frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  if (frame.isNull())
    frame = QMargins(clearOf_->geometry().left() - main.left(), clearOf_->geometry().top() - main.top(),
                     main.right() - clearOf_->geometry().right(), main.bottom() - clearOf_->geometry().bottom());
  const QSize size = this->size().grownBy(frame);
  const QScreen* screen = clearOf_->screen();
  const QRect room = screen ? screen->availableGeometry() : QRect();
  // Beside the main window first, then below it, then on its left and above it.
  const std::array<QPoint, 4> places = {QPoint(main.right() + 1, main.top()), QPoint(main.left(), main.bottom() + 1),
                                        QPoint(main.left() - size.width(), main.top()),
                                        QPoint(main.left(), main.top() - size.height())};
  std::optional<QPoint> at;
  for (const QPoint& p : places) {
    if (room.isNull() || room.contains(QRect(p, size))) {
      at = p;
      break;
    }
  }
  // A main window in the middle of a small screen leaves no room for the whole log: it gets
  // shorter below the main window (or narrower beside it) rather than covering the controls; a
  // window manager would push a log that runs off the screen back over them.
  QSize client = this->size();
  if (!at && !room.isNull()) {
    const int heightBelow = room.bottom() - main.bottom() - frame.top() - frame.bottom();
    const int widthBeside = room.right() - main.right() - frame.left() - frame.right();
    const QFontMetrics metrics(font());
    if (heightBelow >= 4 * metrics.height() + 8 && main.width() <= room.width()) {
      client.setHeight(heightBelow);
      at = QPoint(std::max(room.left(), std::min(main.left(), room.right() - client.width() - frame.left() - frame.right())),
                  main.bottom() + 1);
    } else if (widthBeside >= 40 * metrics.averageCharWidth()) {
      client.setWidth(widthBeside);
      at = QPoint(main.right() + 1, main.top());
    }
  }
  if (!at) at = places[0];  // off the screen's edge rather than over the controls
  placing_ = true;
  if (client != this->size()) resize(client);
  move(*at);
  placing_ = false;
  placements_.push_back(QRect(*at, client.grownBy(frame)));
  if (placements_.size() > 8) placements_.erase(placements_.begin());
}

bool MessageLogView::Restore() {
  const std::filesystem::path path = geometryFile_ ? geometryFile_() : std::filesystem::path();
  if (path.empty()) return false;
  QFile file(Path(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  placing_ = true;
  const bool restored = restoreGeometry(file.readAll());
  placing_ = false;
  if (restored) {
    restoredAt_ = pos();
    sinceRestore_.start();
  }
  return restored;
}

void MessageLogView::Save() const {
  const std::filesystem::path path = geometryFile_ && userPlaced_ ? geometryFile_() : std::filesystem::path();
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  QFile file(Path(path));
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(saveGeometry());
}

}  // namespace sv::view
