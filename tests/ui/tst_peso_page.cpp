// The "PesoPage" with fake sockets: the charts' points and ranges after
// replies to command 14, the rubber-band zoom and U.Zoom, LinkX0, SavePeso
// with its file dialog, and the redraw pacing.
#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "base/data_dir.h"
#include "support/fakes.h"
#include "support/table_device.h"
#include "ui/confirm.h"
#include "ui/file_choice.h"
#include "ui/peso_page.h"
#include "ui/tqxvantor.h"
#include "ui/trace_plot.h"
#include "window_fixture.h"

using namespace vantor;
using vantor::test::FakeSeams;
using vantor::test::FakeSocket;
using vantor::test::putLe32;
using vantor::test::replyFrame;
using vantor::test::WindowFixture;

namespace {

// A reply-14 payload of n samples: real weight base + i, flags 0x01 on odd i,
// calculated weight 5.
Bytes block(uint32_t n, int32_t base = 0) {
  // Each sample is three little-endian 32-bit words after the count; the third word for i = 3 is 5
  // << 8 | 1 = 0x501.
  Bytes out;
  // The sample count comes first, so the page can tell how many triples follow.
  putLe32(out, n);
  for (uint32_t i = 0; i < n; ++i) {
    putLe32(out, static_cast<uint32_t>(base + static_cast<int32_t>(i)));
    putLe32(out, 7);
    putLe32(out, 5u << 8 | (i & 1));
  }
  return out;
}

// Sends press, move and release straight to the widget through sendEvent, so the rubber band sees
// a whole drag without an event loop; the left button stays held during the move.
void drag(QWidget* on, QPoint from, QPoint to) {
  QMouseEvent press(QEvent::MouseButtonPress, from, on->mapToGlobal(from), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(on, &press);
  QMouseEvent move(QEvent::MouseMove, to, on->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(on, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, on->mapToGlobal(to), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(on, &release);
}

// Returns both bounds as a pair so that one QCOMPARE checks them against std::make_pair.
std::pair<double, double> xRange(TracePlot* p) {
  const QCPRange r = p->plot()->xAxis->range();
  return {r.lower, r.upper};
}

}  // namespace

class TestPesoPage : public QObject, public WindowFixture {
  Q_OBJECT

 private:
  // Valid only between init and cleanup, because cleanup resets w_.
  WeightTrace& trace() { return w_->device().weightTrace; }
  PesoPage& page() { return w_->pesoPage(); }

 private slots:
  void init() {
    openSmallWindow();
    // If opening failed a check, w_ cannot be used, so the rest of the setup is skipped.
    if (QTest::currentTestFailed()) return;
    w_->pages()->setCurrentWidget(find("PesoPage"));
    connectMain("127.0.0.172");
  }
  void cleanup() {
    // Cleared because the choosers below capture a test's locals by reference; a chooser left set
    // would outlive them.
    setFileChooser({});
    w_.reset();
  }

  void controlsCarryTheirCaptionsHintsAndHelp() {
    QCOMPARE(find<QCheckBox>("FilVisi")->text(), QStringLiteral("Fillter Visibil"));
    QCOMPARE(find<QCheckBox>("FilVisi")->toolTip(),
             QStringLiteral("Habilitar linha verde filtro SW"));
    QVERIFY(!find<QCheckBox>("FilVisi")->isChecked());
    QCOMPARE(find<QCheckBox>("CalcVisi")->toolTip(),
             QString::fromUtf8("Habilitar linha azul cálculos"));
    QVERIFY(find<QCheckBox>("CalcVisi")->isChecked());
    QCOMPARE(find<QCheckBox>("CheckBoxPesoOn")->text(), QStringLiteral("PesoOn"));
    QCOMPARE(find<QPushButton>("UZoom")->text(), QStringLiteral("U.Zoom"));
    QCOMPARE(find<QPushButton>("LinkX0")->toolTip(),
             QString::fromUtf8("Linkar os 2 gráficos no X"));
    const QStringList memo = find<QPlainTextEdit>("Memo8")->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(memo.size(), 18);
    QCOMPARE(memo[0], QString::fromUtf8("Escala X: indica amostras (não é ms)"));
    QCOMPARE(memo[4], QStringLiteral("    Linha verde      : "));
    QCOMPARE(memo[17], QStringLiteral("verde             : 3"));
    QVERIFY(find<TracePlot>("PesoChart") && find<TracePlot>("OutCh"));
    QCOMPARE(page().pesoChart()->plot()->graphCount(), 4);
    QCOMPARE(page().outCh()->plot()->graphCount(), 6);
    QVERIFY(!page().pesoChart()->plot()->legend->visible());
  }

  // 998 + 5 samples: both charts scroll to 3 .. 1003 and hold every sample of
  // that range; FilPeso, hidden, has none.
  void chartsScrollAndHoldThePointsOfTheirRange() {
    // 998 samples do not yet fill the first window, so the x range must stay at its initial
    // bounds.
    ask(14, block(998));
    page().drawNow();
    QCOMPARE(xRange(page().pesoChart()), std::make_pair(0.0, WeightTrace::kInitialBottomMax));
    QCOMPARE(page().pesoChart()->pointCount(RealPeso), 962);  // samples 1 .. 962 are shown
    ask(14, block(5, 2000));
    page().drawNow();
    // DataN shows the size of the last reply, not the total, and PesoCalc shows the 5 from bits 8
    // and up of the third word.
    QCOMPARE(find<QLabel>("DataN")->text(), QStringLiteral("5"));
    QCOMPARE(find<QLineEdit>("PesoCalc")->text(), QStringLiteral("5"));
    // 998 + 5 = 1003 samples in a window 1000 wide gives 3 .. 1003.
    QCOMPARE(xRange(page().pesoChart()), std::make_pair(3.0, 1003.0));
    QCOMPARE(xRange(page().outCh()), std::make_pair(3.0, 1003.0));
    // 3 .. 1003 inclusive is 1001 sample positions.
    QCOMPARE(page().pesoChart()->pointCount(RealPeso), 1001);
    QCOMPARE(page().pesoChart()->pointCount(CalcPeso), 1001);
    QCOMPARE(page().pesoChart()->pointCount(FilPeso), 0);
    // OutCh numbers its graphs from zero, so the series id is shifted down by kWeightChartSeries.
    QCOMPARE(page().outCh()->pointCount(SensorOn - kWeightChartSeries), 1001);
    const QCPRange y = page().pesoChart()->plot()->yAxis->range();  // automatic
    QCOMPARE(y.lower, 0.0);
    // The largest real weight is 2000 + 4 from the last block, so the automatic top is 2004.
    QCOMPARE(y.upper, 2004.0);
    QCOMPARE(page().outCh()->plot()->yAxis->range().upper, 2.0);

    // Zoomed out over a long history, each series gets at most two points a column.
    for (int i = 0; i < 100; ++i) ask(14, block(1000, i));
    // Fixed x 0 .. 200000 and y 0 .. 3000, both with automatic off, so the whole history is in
    // view.
    trace().zoom(TraceChart::Peso, {{0, 200000, false}, {0, 3000, false}});
    page().drawNow();
    QVERIFY(page().pesoChart()->pointCount(RealPeso) <= 2 * page().pesoChart()->plotWidth());
  }

  // TraceCap offers the history's caps, 8 h first; TraceMemory shows what it
  // holds; "10 min" applies that cap to the core's history at once.
  void traceCapChoosesTheHistorysCapAndItsMemoryIsShown() {
    auto* cap = find<QComboBox>("TraceCap");
    auto* memory = find<QLabel>("TraceMemory");
    QVERIFY(cap && memory);
    QCOMPARE(cap->count(), 3);
    QCOMPARE(cap->itemText(0), QStringLiteral("8 h"));
    QCOMPARE(cap->itemText(1), QStringLiteral("1 h"));
    QCOMPARE(cap->itemText(2), QStringLiteral("10 min"));
    QCOMPARE(cap->currentIndex(), 0);
    QCOMPARE(trace().history().cap(), TraceHistory::kDefaultCap);
    // 20000 samples, so the memory label has a history to report.
    for (int i = 0; i < 20; ++i) ask(14, block(1000, i));
    page().drawNow();
    QVERIFY2(memory->text().startsWith(QStringLiteral("History ")), qPrintable(memory->text()));
    const QString before = memory->text();

    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would.
    cap->setCurrentIndex(2);
    emit cap->activated(2);
    page().drawNow();
    // The "10 min" cap is one sixth of an hour's samples.
    QCOMPARE(trace().history().cap(), TraceHistory::kSamplesPerHour / 6);
    QCOMPARE(cap->currentIndex(), 2);
    QVERIFY2(memory->text() != before, qPrintable(memory->text()));
    QVERIFY(memory->text().contains(QStringLiteral("at most")));
  }

  void rubberBandZoomIsUndoneByUZoomAndLinkX0CopiesTheRange() {
    // 3000 samples put the x range at 2000 .. 3000.
    ask(14, block(3000));
    page().drawNow();
    QCustomPlot* plot = page().pesoChart()->plot();
    const QRect area = plot->axisRect()->rect();
    const TraceChartAxes before = trace().pesoChart;
    // The band spans the second quarter of the plot's width and nearly its full height.
    drag(plot, area.topLeft() + QPoint(area.width() / 4, 10),
         area.topLeft() + QPoint(area.width() / 2, area.height() - 10));
    page().drawNow();
    const TraceChartAxes zoomed = trace().pesoChart;
    // With a window 1000 wide, a band from 1/4 to 1/2 of the width gives about 2250 .. 2500, so
    // the limits here hold.
    QVERIFY(zoomed.bottom.min > before.bottom.min + 200);
    QVERIFY(zoomed.bottom.max < before.bottom.max - 400);
    // A rubber band turns the automatic y range off.
    QVERIFY(!zoomed.left.automatic);
    QCOMPARE(xRange(page().pesoChart()), std::make_pair(zoomed.bottom.min, zoomed.bottom.max));
    QCOMPARE(xRange(page().outCh()), std::make_pair(2000.0, 3000.0));  // not linked yet

    QTest::mouseClick(find<QPushButton>("LinkX0"), Qt::LeftButton);
    page().drawNow();
    QCOMPARE(xRange(page().outCh()), std::make_pair(zoomed.bottom.min, zoomed.bottom.max));

    // UzoomB0 only widens the y top, to the zoomed maximum plus 10.
    QTest::mouseClick(find<QPushButton>("UzoomB0"), Qt::LeftButton);
    page().drawNow();
    QCOMPARE(plot->yAxis->range().upper, zoomed.left.max + 10);

    QTest::mouseClick(find<QPushButton>("UZoom"), Qt::LeftButton);
    page().drawNow();
    // U.Zoom brings back every axis as it was before the drag, x and y alike.
    QVERIFY(trace().pesoChart == before);
    QCOMPARE(xRange(page().pesoChart()), std::make_pair(2000.0, 3000.0));
  }

  void savePesoStaysUncheckedWhenTheDialogIsCancelled() {
    int asked = 0;
    setFileChooser([&](QWidget*, const FileDialogRequest&) -> std::optional<QString> {
      ++asked;
      return std::nullopt;
    });
    auto* box = find<QCheckBox>("SavePeso");
    // Clicking at x = 6, mid-height, lands on the check indicator, so the click toggles the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QCOMPARE(asked, 1);
    QVERIFY(!box->isChecked());
    QVERIFY(!trace().recording());

    const QString path = dir_->filePath(QStringLiteral("trace.txt"));
    setFileChooser([&](QWidget*, const FileDialogRequest& r) -> std::optional<QString> {
      ++asked;
      // Only the recording dialog's title gets a path; any other dialog is cancelled.
      return r.title == QStringLiteral("Record the weight trace") ? std::optional(path)
                                                                  : std::nullopt;
    });
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(box->isChecked());
    QVERIFY(trace().recording());
    // PesoOn stays locked while a recording runs.
    QVERIFY(!find<QCheckBox>("CheckBoxPesoOn")->isEnabled());
    ask(14, block(2));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(!trace().recording());
    QVERIFY(find<QCheckBox>("CheckBoxPesoOn")->isEnabled());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The 2 samples plus the 2 closing lines give 4 CRLF line ends.
    QCOMPARE(file.readAll().count("\r\n"), 4);
  }

  // Closing the window while SavePeso records asks first; agreeing stops the
  // recording with its closing lines, declining keeps both running.
  void closingWhileRecordingAsksAndEndsTheFileWithItsTrailer() {
    const QString path = dir_->filePath(QStringLiteral("closing.txt"));
    setFileChooser([&](QWidget*, const FileDialogRequest&) { return std::optional(path); });
    // Shown so that isVisible below tells whether the close went through.
    w_->show();
    QTest::mouseClick(find<QCheckBox>("SavePeso"), Qt::LeftButton, {}, QPoint(6, 5));
    QVERIFY(trace().recording());
    ask(14, block(3));

    std::vector<Confirmation> asked;
    bool agree = false;
    setConfirmPresenter([&](QWidget*, const Confirmation& c) {
      asked.push_back(c);
      return agree;
    });
    // Declining makes close return false, and the recording goes on.
    QVERIFY(!w_->close());
    QCOMPARE(asked.size(), size_t{1});
    QVERIFY(asked[0].text.contains(path));
    QVERIFY(trace().recording());
    QVERIFY(w_->isVisible());

    agree = true;
    QVERIFY(w_->close());
    // Cleared before the lambda's captured locals go out of scope.
    setConfirmPresenter(nullptr);
    QCOMPARE(asked.size(), size_t{2});
    QVERIFY(!trace().recording());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 6);  // three samples, the two closing lines, nothing after the last
    // The three sample lines come first, so the first closing line is at index 3.
    QVERIFY(lines[3].startsWith("TimP; QpMe;"));
  }

  // Replies faster than 25 a second share one redraw.
  void redrawsArePacedByTheTimer() {
    // Draws any pending redraw first, so the count starts from a quiet page.
    page().drawNow();
    const int drawsBefore = page().draws();
    // Ten replies arrive back to back, with no event loop in between.
    for (int i = 0; i < 10; ++i) ask(14, block(250, i));
    QCOMPARE(page().draws(), drawsBefore);
    QVERIFY(page().drawPending());
    // QTRY spins the event loop until the timer's single redraw has run.
    QTRY_COMPARE(page().draws(), drawsBefore + 1);
    // Nothing new has arrived, so waiting two intervals must bring no further draw.
    QTest::qWait(2 * PesoPage::kMinDrawMs);
    QCOMPARE(page().draws(), drawsBefore + 1);
    const QString shot = qEnvironmentVariable("VANTOR_PESO_SHOT");
    if (!shot.isEmpty()) w_->grab().save(shot);
  }
};

QTEST_MAIN(TestPesoPage)
#include "tst_peso_page.moc"
