#pragma once
// The Qt view of the Hits window: the table (a thin item model over the window model's rows),
// the filter box, the total line and the activity chart painted from the model's counts.

#include <QWidget>

namespace sv {
class HitsWindow;
class HitPlayback;
}

class QTableView;

namespace sv::view {

class HitTableModel;
class ActivityChartWidget;

class HitsView : public QWidget {
 public:
  explicit HitsView(HitsWindow& model, QWidget* parent = nullptr);
  ~HitsView() override;

  QTableView* Table() const { return table_; }
  // Playing the recordings: a play button, Space on the table, the row menu's channel entry.
  void AttachPlayback(HitPlayback& playback);
  ActivityChartWidget* Chart() const { return chart_; }

 private:
  HitsWindow& model_;
  HitPlayback* playback_ = nullptr;
  HitTableModel* rows_;
  QTableView* table_;
  ActivityChartWidget* chart_;
};

// Hits per channel per hour over the last day as a heat map; a click on a cell filters the table.
class ActivityChartWidget : public QWidget {
 public:
  explicit ActivityChartWidget(HitsWindow& model, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // The cell at a point: its row (none outside the rows) and hour.
  std::pair<int, int> CellAt(QPoint p) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QRect Grid() const;
  HitsWindow& model_;
};

}  // namespace sv::view
