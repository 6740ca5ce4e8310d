#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QKeySequence>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include <QHeaderView>
#include <QTableView>

#include "qt/view/binders.h"
#include "qt/view/hits_view.h"
#include "qt/view/transfer_progress_view.h"
#include "qt_fixture.h"

namespace sv::testing {
namespace {

TEST_F(ViewTest, ClickOnAFrequencyDigitPostsTheSteppedFrequency) {
  app.Cur.Freq = 14550000;
  w.RefreshVfo();
  auto* digit = Widget<QLabel>(w.vfo.VFOFrq[3]);
  ASSERT_NE(digit, nullptr);
  EXPECT_EQ(digit->text(), "5");
  QTest::mouseClick(digit, Qt::LeftButton);
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Freq, 14650000);
}

TEST_F(ViewTest, TypedKeysPassThroughTheKeyFilter) {
  auto* edit = Widget<QLineEdit>(w.vfo.FreqEntry);
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "14x5.5.");
  EXPECT_EQ(w.vfo.FreqEntry.Text(), "145.5");
  EXPECT_EQ(edit->text(), "145.5");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "145.");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Freq, 14500000);
  EXPECT_EQ(edit->text(), "");

  auto* chan = Widget<QLineEdit>(w.memory.ChanEntry);
  chan->selectAll();
  QTest::keyClicks(chan, "4a2");
  EXPECT_EQ(chan->text(), "42");
  EXPECT_EQ(w.memory.MemPanelChannel, 42);
}

TEST_F(ViewTest, ProgramChangesShowInTheWidgets) {
  app.Store.ScanBanks[7] = ScanBank{kTrue, 10, 20, "Fire", kFalse};
  w.SetScanScroll(7);
  EXPECT_EQ(Widget<QLineEdit>(w.scan.BankEntry)->text(), "07");
  EXPECT_EQ(Widget<QLineEdit>(w.scan.StartEntry)->text(), "010");
  EXPECT_TRUE(Widget<QCheckBox>(w.scan.ScanValidChk)->isChecked());
  EXPECT_EQ(Widget<QScrollBar>(w.scan.ScanScroll)->value(), 7);

  app.SignalLevel = 2;
  w.RefreshMeter();
  EXPECT_TRUE(Widget<QLabel>(w.meter.SigLab[1])->styleSheet().contains("rgb(255,0,0)"));
  EXPECT_TRUE(Widget<QLabel>(w.meter.SigLab[2])->styleSheet().contains("rgb(192,255,192)"));

  w.SelectModeButton(RequestCode::Search);
  EXPECT_TRUE(Widget<QPushButton>(w.operations.ScanModeButton[2])->isChecked());
  EXPECT_FALSE(Widget<QPushButton>(w.operations.ScanModeButton[0])->isChecked());

  app.Store.Channels[0].Service = "Caf\xE9";  // Windows-1252 e-acute
  w.RefreshMemoryPanel();
  EXPECT_EQ(Widget<QLineEdit>(w.memory.MemServTxt)->text(), QString::fromUtf8("Caf\xC3\xA9"));
}

TEST_F(ViewTest, Utf8TextIsShownAndEditedAsUtf8) {
  app.Store.Channels[0].Service = "Caf\xC3\xA9";  // written on Linux
  w.RefreshMemoryPanel();
  auto* service = Widget<QLineEdit>(w.memory.MemServTxt);
  EXPECT_EQ(service->text(), QString::fromUtf8("Caf\xC3\xA9"));
  service->end(false);
  QTest::keyClicks(service, "s");
  EXPECT_EQ(app.Store.Channels[0].Service, "Caf\xC3\xA9s");
  QTest::keyClick(service, Qt::Key_Backspace);
  QTest::keyClick(service, Qt::Key_Backspace);
  EXPECT_EQ(app.Store.Channels[0].Service, "Caf");
}

TEST_F(ViewTest, MessageLogOpensClearOfTheMainWindow) {
  view->move(0, 0);
  view->show();
  view::MessageLogView log(w.messageLog);
  log.KeepClearOf(view.get());
  w.messageLog.window.Show();
  ASSERT_TRUE(log.isVisible());
  EXPECT_FALSE(log.frameGeometry().intersects(view->frameGeometry()))
      << log.frameGeometry().x() << "," << log.frameGeometry().y() << " main " << view->frameGeometry().width() << "x"
      << view->frameGeometry().height();
  w.messageLog.window.Hide();
  view->hide();
}

// Ctrl+O and Ctrl+S reach File > Open and File > Save through the menu's own actions.
TEST_F(ViewTest, FileMenuShortcutsRunTheirItems) {
  const std::pair<const char*, const char*> cases[] = {{"FileOpen", "Ctrl+O"}, {"FileSave", "Ctrl+S"}};
  for (const auto& [name, keys] : cases) {
    SCOPED_TRACE(name);
    MenuItem* item = w.FindMenu(name);
    ASSERT_NE(item, nullptr);
    int clicks = 0;
    item->onClick = [&] { ++clicks; };
    item->SetEnabled(true);
    QAction* bound = nullptr;
    for (QAction* action : view->findChildren<QAction*>())
      if (action->shortcut() == QKeySequence(QString::fromLatin1(keys))) bound = action;
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->text().toStdString(), item->Caption());
    bound->trigger();
    EXPECT_EQ(clicks, 1);
  }
}

TEST_F(ViewTest, ArrowAndPageKeysOnTheFrequencyBoxStepTheVfo) {
  auto* edit = Widget<QLineEdit>(w.vfo.FreqEntry);
  ASSERT_NE(edit, nullptr);
  app.StepValue = 2500;
  for (const auto& [key, expected] : {std::pair{Qt::Key_Up, 14552500}, std::pair{Qt::Key_PageDown, 14525000}}) {
    app.Queue.Request = RequestCode::Manual;
    app.Cur.Freq = 14550000;
    QTest::keyClick(edit, key);
    EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
    EXPECT_EQ(app.Queue.Pending.Freq, expected);
  }
}

TEST_F(ViewTest, UserInputOnListsBoxesAndBars) {
  Widget<QCheckBox>(w.operations.BankChk)->click();
  EXPECT_EQ(app.Options.BanksOn, kTrue);
  EXPECT_TRUE(Widget<QCheckBox>(w.operations.BankChk)->isChecked());

  auto* bar = Widget<QScrollBar>(w.memory.MemScroll);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(w.memory.MemScroll.Value(), 1);
  EXPECT_EQ(Widget<QLineEdit>(w.memory.ChanEntry)->text(), "001");

  auto* mode = Widget<view::ModelComboBox>(w.vfo.ModulationCombo);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->count(), 10);
  emit mode->activated(4);
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Mode, 4);
}

TEST_F(ViewTest, ClosingAWindowIsLeftToItsModel) {
  view::AboutView about(w.about);
  view::MessageLogView log(w.messageLog);
  int closes = 0;
  for (Window* model : {&w.window, &w.about.window, &w.messageLog.window}) model->onClose = [&] { ++closes; };
  EXPECT_FALSE(view->close());
  EXPECT_FALSE(about.close());
  EXPECT_FALSE(log.close());
  EXPECT_EQ(closes, 3);

  // With no handler the model hides the window, and the widget follows.
  w.messageLog.window.onClose = nullptr;
  w.messageLog.window.Show();
  EXPECT_TRUE(log.isVisible());
  log.close();
  EXPECT_FALSE(w.messageLog.window.Visible());
  EXPECT_FALSE(log.isVisible());
}

TEST_F(ViewTest, SpectrumBarsAndLabelsFollowTheModel) {
  view::SpectrumView spectrum(w.spectrum);
  w.FindMenu("ViewSpectrum")->Click();
  EXPECT_TRUE(spectrum.isVisible());
  const auto bars = spectrum.findChildren<QScrollBar*>();
  ASSERT_EQ(bars.size(), 2);
  QScrollBar* width = bars[0]->orientation() == Qt::Vertical ? bars[0] : bars[1];
  QScrollBar* centre = width == bars[0] ? bars[1] : bars[0];
  width->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(app.SpectrumWidth, 1);
  centre->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(app.SpectrumStart, 50000000);
  bool shown = false;
  for (QLabel* label : spectrum.findChildren<QLabel*>()) shown = shown || label->text() == "500.0mhz";
  EXPECT_TRUE(shown) << "the start label of the moved span";
  spectrum.close();
  EXPECT_FALSE(spectrum.isVisible());
  EXPECT_EQ(app.SpectrumOpen, kFalse);
}

TEST_F(ViewTest, RadioParmsKeysAndOkGoThroughTheModel) {
  view::RadioParmsView dialog(w.radioParms);
  app.Radios[0].Protocol = Protocol::Icom;
  w.radioParms.Open();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
  QLineEdit* channels = nullptr;
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
    if (edit->text() == QString::number(app.Radios[0].MaxChan)) channels = edit;
  ASSERT_NE(channels, nullptr);
  channels->selectAll();
  QTest::keyClicks(channels, "1x5");
  EXPECT_EQ(w.radioParms.ChanLimTxt.Text(), "15");
  EXPECT_TRUE(w.radioParms.ParmsChanged());
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == "OK") QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(app.Radios[0].MaxChan, 15);
}

// The progress window shows the model's bar with Qt's own, goes when the transfer ends, and its
// Stop goes to the model.
TEST_F(ViewTest, TransferProgressFollowsTheModelAndClosesAtTheEnd) {
  view::TransferProgressView progress(w.transfer, view.get());
  EXPECT_FALSE(progress.isVisible());
  w.BeginTransfer("Set All", 40);
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.windowTitle(), "Set All");
  EXPECT_EQ(progress.Bar()->maximum(), 40);
  for (int done = 1; done <= 40; ++done) {
    host.Advance(std::chrono::milliseconds{60});
    w.ShowTransferStep(done, 4 + done);
    EXPECT_EQ(progress.Bar()->value(), done);
  }
  bool channelShown = false;
  for (QLabel* label : progress.findChildren<QLabel*>()) channelShown |= label->text() == "channel 44 (40 of 40)";
  EXPECT_TRUE(channelShown);
  w.EndTransfer();
  EXPECT_FALSE(progress.isVisible());

  w.operations.ScanModeButton[3].Select();  // Load All under way
  ASSERT_FALSE(w.operations.ScanModeButton[0].Value());
  w.BeginTransfer("Load All", 100);
  w.ShowTransferStep(50, 49);
  for (QPushButton* button : progress.findChildren<QPushButton*>())
    if (button->text() == "Stop") QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(w.operations.ScanModeButton[0].Value()) << "Stop selects Manual";
  w.EndTransfer();
  EXPECT_FALSE(progress.isVisible());
}

// Return in a field is OK and Escape is Cancel in both settings dialogs; Return on a focused
// button presses that button.
TEST_F(ViewTest, ReturnIsOkAndEscapeIsCancelInTheSettingsDialogs) {
  view::RadioParmsView radio(w.radioParms);
  view::GlobalParmsView global(w.globalParms);
  app.Radios[0].Protocol = Protocol::Icom;
  app.Radios[0].MaxChan = 99;
  app.Options.ResumeTime = 10;
  auto field = [](QWidget& dialog, const QString& text) -> QLineEdit* {
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
      if (edit->text() == text) return edit;
    return nullptr;
  };
  auto button = [](QWidget& dialog, const QString& text) -> QPushButton* {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  };
  struct Case {
    const char* what;
    QWidget* dialog;
    Window& model;
    std::function<void()> open;
    QString shown;      // the field's text when the dialog opens
    const char* typed;  // typed over it
    Qt::Key key;
    const char* focusedButton;  // the key goes to this button instead of the field
    std::function<int()> stored;
    int expected;
  };
  const Case cases[] = {
      {"radio, Return in a field", &radio, w.radioParms.window, [this] { w.radioParms.Open(); }, "99", "15", Qt::Key_Return, nullptr,
       [this] { return int{app.Radios[0].MaxChan}; }, 15},
      {"radio, Enter in a field", &radio, w.radioParms.window, [this] { w.radioParms.Open(); }, "15", "16", Qt::Key_Enter, nullptr,
       [this] { return int{app.Radios[0].MaxChan}; }, 16},
      {"radio, Escape", &radio, w.radioParms.window, [this] { w.radioParms.Open(); }, "16", "20", Qt::Key_Escape, nullptr,
       [this] { return int{app.Radios[0].MaxChan}; }, 16},
      {"radio, Return on Cancel", &radio, w.radioParms.window, [this] { w.radioParms.Open(); }, "16", "30", Qt::Key_Return, "Cancel",
       [this] { return int{app.Radios[0].MaxChan}; }, 16},
      {"global, Return in a field", &global, w.globalParms.window, [this] { w.globalParms.Open(); }, "10", "25", Qt::Key_Return, nullptr,
       [this] { return app.Options.ResumeTime; }, 25},
      {"global, Escape", &global, w.globalParms.window, [this] { w.globalParms.Open(); }, "25", "40", Qt::Key_Escape, nullptr,
       [this] { return app.Options.ResumeTime; }, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    ASSERT_TRUE(c.dialog->isVisible());
    QLineEdit* edit = field(*c.dialog, c.shown);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, c.typed);
    // Cancel with changes asks whether to lose them.
    host.AnswerNextBox(MsgResult::Yes);
    QWidget* target = edit;
    if (c.focusedButton) {
      target = button(*c.dialog, c.focusedButton);
      ASSERT_NE(target, nullptr);
      target->setFocus();
    }
    QTest::keyClick(target, c.key);
    EXPECT_FALSE(c.dialog->isVisible());
    EXPECT_EQ(c.stored(), c.expected);
    c.model.Hide();
  }
}

// The Hits window's widgets send what the user does to the model: a double-click on a row tunes,
// a header click sorts, typing filters, a click on a chart cell filters to that channel and hour.
TEST_F(ViewTest, HitsWindowDoubleClickSortFilterAndChartClick) {
  using namespace std::chrono;
  host.SetStartTime(DateTime{local_days{year{2026} / 12 / 16}} + hours{15});
  view::HitsView hits(w.hits);
  w.hits.logPath = "/nonexistent/hits.csv";
  w.FindMenu("ViewHits")->Click();
  host.RunUntil([this] { return !w.hits.Loading(); }, 1s);
  w.hits.LiveHitChanged({1, host.Now() - hours{2}, 3s, 12, 11810000, 4, 7, "Tower"}, true);
  w.hits.LiveHitChanged({2, host.Now() - minutes{5}, 2s, 16, 15680000, 1, 5, "Marine 16"}, true);
  hits.resize(900, 600);
  hits.show();
  QApplication::processEvents();
  QTableView* table = hits.Table();
  ASSERT_EQ(table->model()->rowCount(), 2);
  EXPECT_EQ(table->model()->index(0, 6).data().toString(), QStringLiteral("Marine 16"));

  app.Queue.Request = RequestCode::Scan;
  app.Queue.BaseMode = RequestCode::Scan;
  const QRect second = table->visualRect(table->model()->index(1, 3));
  // As a mouse does it: a click, then the second press that makes it a double-click.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Freq, 11810000);
  EXPECT_EQ(app.Queue.Pending.Mode, 4);

  table->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
  EXPECT_EQ(w.hits.SortColumn(), HitColumn::Channel);
  EXPECT_EQ(table->model()->index(0, 2).data().toString(), QStringLiteral("012"));

  auto* filter = hits.findChild<QLineEdit*>();
  ASSERT_NE(filter, nullptr);
  QTest::keyClicks(filter, "marine");
  EXPECT_EQ(table->model()->rowCount(), 1);
  w.hits.Filter.SetText("");
  EXPECT_TRUE(filter->text().isEmpty());
  ASSERT_EQ(table->model()->rowCount(), 2);

  // Both channels have one hit, so the lower one, 12, is the chart's first row; its hit two hours
  // ago is in the column of 13:00, hour 21.
  ASSERT_EQ(w.hits.Chart().rows.size(), 2u);
  ASSERT_EQ(w.hits.Chart().rows[0].channel, 12);
  view::ActivityChartWidget* chart = hits.Chart();
  QPoint cell;
  for (int x = 0; x < chart->width() && cell.isNull(); ++x)
    if (chart->CellAt({x, 8}) == std::pair{0, 21}) cell = {x + 3, 8};
  ASSERT_FALSE(cell.isNull());
  QTest::mouseClick(chart, Qt::LeftButton, {}, cell);
  EXPECT_TRUE(w.hits.CellFiltered());
  EXPECT_EQ(table->model()->rowCount(), 1);
  EXPECT_EQ(table->model()->index(0, 2).data().toString(), QStringLiteral("012"));
  QTest::mouseClick(chart, Qt::LeftButton, {}, {2, 2});
  EXPECT_FALSE(w.hits.CellFiltered());
  EXPECT_EQ(table->model()->rowCount(), 2);
}

}  // namespace
}  // namespace sv::testing
