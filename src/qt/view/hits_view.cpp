#include "qt/view/hits_view.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>

#include <functional>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/date_time.h"
#include "platform/number_format.h"
#include "qt/view/binders.h"
#include "ui/hit_playback.h"
#include "ui/hits_window.h"

namespace sv::view {

class HitTableModel : public QAbstractTableModel {
 public:
  explicit HitTableModel(HitsWindow& model, QObject* parent) : QAbstractTableModel(parent), model_(model) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(model_.RowCount());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(kHitColumnTitles.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= model_.RowCount()) return {};
    const auto column = static_cast<HitColumn>(index.column());
    if (role == Qt::DisplayRole) return Decode(model_.Cell(static_cast<std::size_t>(index.row()), column));
    if (role == Qt::TextAlignmentRole && column != HitColumn::Service && column != HitColumn::Mode)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && model_.Row(static_cast<std::size_t>(index.row())).running)
      return QColor(192, 0, 0);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(kHitColumnTitles.size()))
      return {};
    return QString::fromLatin1(kHitColumnTitles[static_cast<std::size_t>(section)]);
  }
  void sort(int column, Qt::SortOrder order) override {
    model_.SortBy(static_cast<HitColumn>(column), order == Qt::DescendingOrder);
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // Same rows, new values: the selection and the scroll position stay.
  void Refresh() {
    if (rowCount({}) > 0) emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
  }

 private:
  HitsWindow& model_;
};

HitsView::HitsView(HitsWindow& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model) {
  auto* column = new QVBoxLayout(this);
  auto* filter = new QLineEdit(this);
  filter->setPlaceholderText(QStringLiteral("Filter: frequency or service"));
  filter->setClearButtonEnabled(true);
  BindTextBox(model.Filter, filter);
  column->addWidget(filter);

  rows_ = new HitTableModel(model, this);
  table_ = new QTableView(this);
  table_->setModel(rows_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  // A million rows: fixed heights, so the table never measures them.
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeader()->setSortIndicatorShown(true);
  table_->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
  table_->setSortingEnabled(true);
  const int widths[] = {150, 110, 60, 90, 50, 70, 160};
  for (int i = 0; i < 7; ++i) table_->setColumnWidth(i, widths[i]);
  connect(table_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { model_.Activate(static_cast<std::size_t>(index.row())); });
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = table_->indexAt(at);
    QMenu menu(this);
    QAction* lock = menu.addAction(QStringLiteral("Lock out"));
    lock->setEnabled(index.isValid());
    QAction* clear = menu.addAction(QStringLiteral("Clear lockouts"));
    QAction* channel = nullptr;
    if (playback_) {
      channel = menu.addAction(QStringLiteral("Play this channel's hits in order"));
      channel->setEnabled(index.isValid());
    }
    QAction* chosen = menu.exec(table_->viewport()->mapToGlobal(at));
    if (chosen != nullptr && chosen == channel) playback_->PlayChannel(static_cast<std::size_t>(index.row()));
    if (chosen == lock && index.isValid()) model_.LockOutRow(static_cast<std::size_t>(index.row()));
    if (chosen == clear) model_.ClearLockouts();
  });
  column->addWidget(table_, 1);

  auto* total = new QLabel(this);
  BindLabel(model.Total, total, false);
  column->addWidget(total);

  chart_ = new ActivityChartWidget(model, this);
  column->addWidget(chart_);

  QPointer<HitsView> guard(this);
  model.rowsChanged.Connect([guard] {
    if (guard) guard->rows_->Reset();
  });
  model.cellsChanged.Connect([guard] {
    if (guard) guard->rows_->Refresh();
  });
  model.chartChanged.Connect([guard] {
    if (!guard) return;
    // The chart is as tall as its rows; the table takes the rest.
    guard->chart_->updateGeometry();
    guard->chart_->update();
  });

  const Window::Geometry& g = model.window.Bounds();
  resize(Twips(this, g.width), Twips(this, g.height));
  move(Twips(this, g.left), Twips(this, g.top));
  BindWindow(model.window, this);
}

HitsView::~HitsView() = default;

void HitsView::AttachPlayback(HitPlayback& playback) {
  playback_ = &playback;
  auto* bar = new QHBoxLayout;
  auto* play = new QPushButton(QStringLiteral("Play / Stop"), this);
  play->setObjectName(QStringLiteral("HitPlay"));
  auto* status = new QLabel(this);
  BindLabel(playback.Status, status, false);
  bar->addWidget(play);
  bar->addWidget(status, 1);
  // Under the table, above the total line.
  static_cast<QVBoxLayout*>(layout())->insertLayout(2, bar);
  auto toggle = [this] {
    const QModelIndex current = table_->currentIndex();
    playback_->Toggle(current.isValid() ? static_cast<std::size_t>(current.row()) : model_.RowCount());
  };
  connect(play, &QPushButton::clicked, this, toggle);
  // Space on the table plays and stops, before the table takes it for selecting.
  class SpaceKey : public QObject {
   public:
    SpaceKey(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space) return false;
      action_();
      return true;
    }

   private:
    std::function<void()> action_;
  };
  table_->installEventFilter(new SpaceKey(table_, toggle));
}

namespace {
constexpr int kLabelWidth = 150;
constexpr int kRowHeight = 16;
constexpr int kHourLabels = 18;
constexpr int kTopMargin = 4;
}  // namespace

ActivityChartWidget::ActivityChartWidget(HitsWindow& model, QWidget* parent) : QWidget(parent), model_(model) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ActivityChartWidget::sizeHint() const {
  const int rows = std::max<int>(1, static_cast<int>(model_.Chart().rows.size()));
  return {600, kTopMargin + rows * kRowHeight + kHourLabels + 4};
}

QRect ActivityChartWidget::Grid() const {
  const int rows = std::max<int>(1, static_cast<int>(model_.Chart().rows.size()));
  return {kLabelWidth, kTopMargin, width() - kLabelWidth - 8, rows * kRowHeight};
}

std::pair<int, int> ActivityChartWidget::CellAt(QPoint p) const {
  const QRect grid = Grid();
  if (!grid.contains(p) || model_.Chart().rows.empty()) return {-1, -1};
  const int hour = (p.x() - grid.left()) * ActivityChart::kHours / grid.width();
  return {(p.y() - grid.top()) / kRowHeight, hour};
}

void ActivityChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const ActivityChart& chart = model_.Chart();
  const QRect grid = Grid();
  const double cell = static_cast<double>(grid.width()) / ActivityChart::kHours;
  painter.setPen(palette().text().color());
  if (chart.rows.empty()) {
    painter.drawText(grid, Qt::AlignCenter, QStringLiteral("No hits in the last 24 hours"));
  }
  for (std::size_t r = 0; r < chart.rows.size(); ++r) {
    const auto& row = chart.rows[r];
    const int y = grid.top() + static_cast<int>(r) * kRowHeight;
    std::string mhz = FreqToMhzText(row.freq);
    while (mhz.size() > 1 && mhz[0] == '0' && mhz[1] != '.') mhz.erase(0, 1);
    painter.setPen(palette().text().color());
    painter.drawText(QRect(2, y, kLabelWidth - 6, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1  %2 (%3)").arg(row.channel, 3, 10, QLatin1Char('0'))
                         .arg(QString::fromStdString(mhz)).arg(row.total));
    for (int h = 0; h < ActivityChart::kHours; ++h) {
      const int n = row.counts[static_cast<std::size_t>(h)];
      const QRectF box(grid.left() + h * cell, y, cell - 1, kRowHeight - 1);
      if (n == 0) {
        painter.fillRect(box, QColor(236, 236, 240));
        continue;
      }
      // Pale yellow for one hit up to deep red for the busiest hour.
      const double t = chart.busiest > 1 ? static_cast<double>(n - 1) / (chart.busiest - 1) : 1.0;
      painter.fillRect(box, QColor::fromHsvF(0.16 * (1.0 - t), 0.35 + 0.65 * t, 1.0 - 0.25 * t));
      if (cell >= 18) {
        painter.setPen(t > 0.5 ? Qt::white : Qt::black);
        painter.drawText(box, Qt::AlignCenter, QString::number(n));
      }
    }
  }
  // Hour labels every three hours, on the local clock.
  painter.setPen(palette().text().color());
  const int labelTop = grid.bottom() + 2;
  for (int h = 0; h < ActivityChart::kHours; h += 3) {
    const DateTime at = chart.firstHour + std::chrono::hours{h};
    const int x = grid.left() + static_cast<int>(h * cell);
    painter.drawLine(x, grid.bottom() + 1, x, grid.bottom() + 4);
    painter.drawText(QRect(x - 20, labelTop + 2, 40, kHourLabels - 2), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromStdString(FormatDateTime(at, "hh:nn")));
  }
}

void ActivityChartWidget::mousePressEvent(QMouseEvent* event) {
  const auto [row, hour] = CellAt(event->position().toPoint());
  if (row < 0)
    model_.ChartCellClicked(std::nullopt, 0);
  else
    model_.ChartCellClicked(static_cast<std::size_t>(row), hour);
}

}  // namespace sv::view
