/*
 * Lays out the modal recording dialog: a check box, a grid of captioned fields with a level meter
 * among them, a problem line and two buttons. The meter follows the model through an observer; the
 * other widgets are tied to their controls as they are made.
 */
#include "qt/view/recording_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "qt/view/dialog_parts.h"

namespace sv::view {

using namespace dialog;

RecordingView::RecordingView(RecordingDialog& m, QWidget* parent)
    : QWidget(parent, Qt::Dialog), meter_(new QProgressBar(this)) {
  setWindowModality(Qt::ApplicationModal);
  auto* column = new QVBoxLayout(this);
  auto* enabled = new QCheckBox(this);
  BindCheckBox(m.EnabledChk, enabled);
  column->addWidget(enabled);

  auto* grid = new QGridLayout;
  int row = 0;
  grid->addWidget(Caption(m.DeviceCaption, this), row, 0);
  grid->addWidget(List(m.DeviceList, this), row++, 1);
  grid->addWidget(Caption(m.LevelCaption, this), row, 0);
  meter_->setTextVisible(false);
  meter_->setMinimumWidth(Twips(this, 3600));
  // The maximum goes first because QProgressBar ignores a value outside its range: with the
  // default 0 to 100, a level of 150 out of 200 would be dropped. The direct call below shows the
  // level the model already holds.
  auto showLevel = [this, &m] {
    meter_->setMaximum(m.LevelBar.Maximum());
    meter_->setValue(m.LevelBar.Value());
  };
  m.LevelBar.Observe(showLevel);
  showLevel();
  grid->addWidget(meter_, row++, 1);
  grid->addWidget(Caption(m.FormatCaption, this), row, 0);
  grid->addWidget(List(m.FormatList, this), row++, 1);
  // Rows 0 to 2 are taken, so these six pairs fill rows 3 to 8; the increment waits for the entry,
  // keeping it beside its caption.
  for (auto [caption, box, width] :
       {std::tuple{&m.PrerollCaption, &m.PrerollTxt, 900}, std::tuple{&m.PostrollCaption, &m.PostrollTxt, 900},
        std::tuple{&m.FolderCaption, &m.FolderTxt, 4200}, std::tuple{&m.KeepDaysCaption, &m.KeepDaysTxt, 900},
        std::tuple{&m.KeepMibCaption, &m.KeepMibTxt, 900}, std::tuple{&m.MaxMinutesCaption, &m.MaxMinutesTxt, 900}}) {
    grid->addWidget(Caption(*caption, this), row, 0);
    grid->addWidget(Entry(*box, this, width), row++, 1);
  }
  column->addLayout(grid);
  column->addWidget(Caption(m.Problem, this));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Push(m.OKCmd, this, true));
  buttons->addWidget(Push(m.CanCmd, this, false));
  column->addLayout(buttons);
  BindDialogKeys(this, m.OKCmd, m.CanCmd);
  Place(m.window, this);
}

}  // namespace sv::view
