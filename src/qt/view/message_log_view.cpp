#include "qt/view/message_log_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "qt/view/binders.h"
#include "qt/view/drawing_widget.h"
#include "ui/message_log_place.h"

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

ScreenRect ToScreen(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }
QRect ToQt(const ScreenRect& r) { return {r.left, r.top, r.width, r.height}; }

// Nothing while the window manager has not framed the window (as far as Qt knows).
FrameMargins Margins(const QWidget& w) {
  const QRect client = w.geometry();
  const QRect frame = w.frameGeometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

}  // namespace

MessageLogView::MessageLogView(MessageLogWindow& model, QWidget* parent) : QWidget(parent, Qt::Window) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // A line longer than the window is there whole, a scroll away: cut at the edge it could not
  // be read.
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* drawing = new DrawingWidget(model.surface, scroll);
  drawing->SetSizeToText(true);
  scroll->setWidget(drawing);
  layout->addWidget(scroll);
  // The program shows the log at start, after the main window: the keys stay with the main window.
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  const Window::Geometry& g = model.window.Bounds();
  move(Twips(this, g.left), Twips(this, g.top));
  // Ten lines, each a whole log line: the size the log was designed for cuts the longer ones.
  const QFontMetrics metrics(font());
  resize(std::max(Twips(this, g.width), metrics.horizontalAdvance(WidestLine()) + 8),
         std::max(Twips(this, g.height), 10 * metrics.height() + 8 + scroll->horizontalScrollBar()->sizeHint().height()));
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
  // Once the log has been seen, where it was put back or where it was placed, a move may be the
  // user's.
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    exposed_ = true;
    restoring_.reset();
  }
  if (watched == clearOf_ && isVisible() && !userPlaced_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
    Place();
  return QWidget::eventFilter(watched, event);
}

// The kept place goes back before the native window is made: the window manager then maps the
// log where it is asked to, instead of somewhere of its own that has to be corrected.
void MessageLogView::setVisible(bool visible) {
  if (visible && !restoreTried_) {
    restoreTried_ = true;
    userPlaced_ = Restore();
  }
  QWidget::setVisible(visible);
  if (visible && !exposed_ && windowHandle()) windowHandle()->installEventFilter(this);
}

void MessageLogView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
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
  PutBack();
  NoteUserPlace();
  PlaceAgainIfOver();
}

void MessageLogView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PutBack();
  NoteUserPlace();
  PlaceAgainIfOver();
}

void MessageLogView::PutBack() {
  if (!restoring_ || placing_ || geometry() == *restoring_) return;
  if (putBacks_ >= 2) {
    restoring_.reset();
    return;
  }
  ++putBacks_;
  placing_ = true;
  setGeometry(*restoring_);
  placing_ = false;
}

// The log's frame is known only once the window manager has framed it, a moment after it was
// placed; a log that then covers the main window is placed again with the frames known.
void MessageLogView::PlaceAgainIfOver() {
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
  if (!exposed_ || placing_ || userPlaced_ || placements_.empty() || !isVisible()) return;
  const QRect now = frameGeometry();
  userPlaced_ = std::none_of(placements_.begin(), placements_.end(), [&now](const QRect& p) { return Near(now, p); });
}

void MessageLogView::Place() {
  if (!clearOf_ || !clearOf_->isVisible()) return;
  // Before the window manager has framed the log, its frame is taken to be the main window's.
  FrameMargins frame = Margins(*this);
  if (frame == FrameMargins{}) frame = Margins(*clearOf_);
  const QScreen* screen = clearOf_->screen();
  const ScreenRect room = screen ? ToScreen(screen->availableGeometry()) : ScreenRect{};
  const QFontMetrics metrics(font());
  const LogPlace at = PlaceBesideMain({ToScreen(clearOf_->frameGeometry()), room, width(), height(), frame,
                                       metrics.height(), metrics.averageCharWidth()});
  placing_ = true;
  if (at.width != width() || at.height != height()) resize(at.width, at.height);
  move(at.frameLeft, at.frameTop);
  placing_ = false;
  placements_.push_back(ToQt(at.Frame(frame)));
  if (placements_.size() > 8) placements_.erase(placements_.begin());
}

bool MessageLogView::Restore() {
  const std::filesystem::path path = geometryFile_ ? geometryFile_() : std::filesystem::path();
  const std::optional<ScreenRect> kept = path.empty() ? std::nullopt : ReadKeptPlace(path);
  if (!kept) return false;
  // The log has no frame yet: the main window's is the one the same manager will draw around it.
  const QScreen* screen = clearOf_ ? clearOf_->screen() : this->screen();
  const ScreenRect room = screen ? ToScreen(screen->availableGeometry()) : ScreenRect{};
  placing_ = true;
  setGeometry(ToQt(OnScreen(*kept, room, clearOf_ ? Margins(*clearOf_) : FrameMargins{})));
  placing_ = false;
  restoring_ = geometry();
  putBacks_ = 0;
  return true;
}

// The client area, which the window system reports as it is; the frame around it is as current
// as the window manager's last word on it.
void MessageLogView::Save() const {
  const std::filesystem::path path = geometryFile_ && userPlaced_ ? geometryFile_() : std::filesystem::path();
  if (!path.empty()) WriteKeptPlace(path, ToScreen(geometry()));
}

}  // namespace sv::view
