// The "Deb" page's diagnosis tools with fake sockets: the controls and their
// captions, the log download's progress, RAM and EEPROM through their
// controls, a refused write named in the page, Panel2's buttons through a
// connection and a failed one, and the traffic log's view, pause and save.
#include <malloc.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>
#include <memory>

#include "base/data_dir.h"
#include "capture/traffic_capture.h"
#include "support/fakes.h"
#include "ui/file_choice.h"
#include "ui/guarded.h"
#include "ui/tqxvantor.h"
#include "window_fixture.h"

using namespace vantor;
using vantor::test::FakeSeams;
using vantor::test::FakeSocket;
using vantor::test::hex;
using vantor::test::replyFrame;
using vantor::test::requestParams;
using vantor::test::WindowFixture;

class TestDiagnosisPage : public QObject, public WindowFixture {
  Q_OBJECT

 private:
  QStringList messages_;

  // The parameters of the next request sent.
  Bytes sent() {
    device().channel.sendNextCmd();
    return requestParams(lan2().takeWrite());
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    seams_ = std::make_unique<FakeSeams>();
    messages_.clear();
    setErrorPresenter([this](QWidget*, const QString& text) { messages_ << text; });
    newWindow();
    device().access.setLevel(4);
    device().access.apply();
    showWindow();
    if (QTest::currentTestFailed()) return;
    w_->repaintNow();  // the page of level 4 is shown now
    w_->pages()->setCurrentWidget(find("Deb"));
    w_->repaintNow();
  }
  void cleanup() {
    w_.reset();
    setErrorPresenter(nullptr);
    setFileChooser(nullptr);
  }

  void controlsHaveTheirCaptionsAndStartStates() {
    struct Caption {
      const char* name;
      const char* text;
    };
    for (const Caption& c :
         {Caption{"GetLog", "Get LOG"}, Caption{"RD_RAM", "RD"}, Caption{"WR_RAM", "WR"},
          Caption{"RD_EEP", "RD"}, Caption{"VR_EEP", "WR"}, Caption{"GetBarCode", "GetBarCode"},
          Caption{"Lan3On", "Connect"}, Caption{"Lan3Off", "Disconnect"},
          Caption{"Lan3Send", "Kill"}, Caption{"Button3", "Button3"}})
      QCOMPARE(find<QPushButton>(c.name)->text(), QString::fromLatin1(c.text));
    QCOMPARE(find<QGroupBox>("GroupRAM")->title(), QStringLiteral("RAM Control"));
    QCOMPARE(find<QGroupBox>("GroupEEPROM")->title(), QStringLiteral("EEPROM Control"));
    QCOMPARE(find<QCheckBox>("HiAdd")->text(), QStringLiteral("HiAdd"));
    QCOMPARE(find<QProgressBar>("ProgressBarLog")->maximum(), 500);
    QCOMPARE(find<QSpinBox>("AddRAM")->maximum(), 2147483647);
    QCOMPARE(find<QSpinBox>("AddRAM")->singleStep(), 4);
    QCOMPARE(find<QSpinBox>("NumBPg")->minimum(), 1);
    QCOMPARE(find<QSpinBox>("NumBPg")->maximum(), 128);
    QCOMPARE(find<QLineEdit>("AddrRAM")->text(), QStringLiteral("00"));
    QVERIFY(!find<QLineEdit>("AddrRAM")->isEnabled());
    QCOMPARE(find<QLineEdit>("DataRAM")->text(), QStringLiteral("Data"));
    QCOMPARE(find<QLineEdit>("Lan3Txt")->text(), QStringLiteral("Lan3Txt"));
    QVERIFY(find<QPushButton>("Lan3On")->isEnabled());
    QVERIFY(!find<QPushButton>("Lan3Off")->isEnabled());
    QVERIFY(!find<QPushButton>("Lan3Send")->isEnabled());
    auto* grid = find<QTableWidget>("MemEEpPag");
    QCOMPARE(grid->rowCount(), 8);
    QCOMPARE(grid->columnCount(), 16);
    QCOMPARE(grid->columnWidth(0), 30);
    QCOMPARE(grid->rowHeight(0), 18);
    for (const char* item : {"SelPortVan", "SelPortMob", "SelPortInt"})
      QVERIFY(!find<QRadioButton>(item)->isChecked());
    QVERIFY(find("GetLog")->isVisible());
    // VANTOR_SHOT=DIR keeps a picture of the page at the smallest screen, to look at.
    if (const QString shots = qEnvironmentVariable("VANTOR_SHOT"); !shots.isEmpty()) {
      w_->resize(1024, 560);
      QCoreApplication::processEvents();
      QVERIFY(w_->grab().save(QDir(shots).filePath(QStringLiteral("deb_page.png"))));
      QVERIFY(
          find("DebPageForm")->grab().save(QDir(shots).filePath(QStringLiteral("deb_all.png"))));
    }
  }

  void logDownloadMovesTheProgressBar() {
    connectMain("127.0.0.180");
    click("GetLog");
    device().channel.sendNextCmd();
    lan2().writes.clear();
    lan2().receive(replyFrame(69, hex("00 00 10 20 00 00 00 00")));
    for (int i = 0; i < 3; ++i) {
      lan2().writes.clear();
      lan2().receive(replyFrame(21, Bytes(1000, 0)));
    }
    w_->repaintNow();
    QCOMPARE(find<QProgressBar>("ProgressBarLog")->value(), 3);
    QVERIFY(find<QLabel>("LogProgress")->text().startsWith(QStringLiteral("block 4 of 501, ETA ")));
    // The end names the file written.
    for (int i = 3; i < 501; ++i) lan2().receive(replyFrame(21, Bytes(1000, 0)));
    w_->repaintNow();
    const QString done = find<QLabel>("LogProgress")->text();
    const QString prefix = QStringLiteral("0 events written to ");
    QVERIFY2(done.startsWith(prefix), qPrintable(done));
    QVERIFY2(QFileInfo(done.mid(prefix.size())).isFile(), qPrintable(done));
  }

  void ramAndEepromThroughTheirControls() {
    connectMain("127.0.0.180");
    find<QSpinBox>("AddRAM")->setValue(4);
    QTest::mouseClick(find<QCheckBox>("HiAdd"), Qt::LeftButton, {},
                      QPoint(6, find<QCheckBox>("HiAdd")->height() / 2));
    w_->repaintNow();
    QCOMPARE(find<QLineEdit>("AddrRAM")->text(), QStringLiteral("80000004"));
    click("RD_RAM");
    QCOMPARE(sent(), hex("04 00 00 80"));
    lan2().receive(replyFrame(12, hex("FF FF FF FF")));
    w_->repaintNow();
    QCOMPARE(find<QLineEdit>("DataRAM")->text(), QStringLiteral("4294967295"));
    QCOMPARE(find<QLineEdit>("DataX")->text(), QStringLiteral("FFFFFFFF"));

    // A typed value that is not a number: nothing sent, the control named.
    auto* data = find<QLineEdit>("DataRAM");
    data->selectAll();
    QTest::keyClicks(data, QStringLiteral("12a"));
    click("WR_RAM");
    QCOMPARE(sent(), Bytes{});
    w_->repaintNow();
    QCOMPARE(find<QLabel>("MemMessage")->text(),
             QStringLiteral("WR not sent: DataRAM: '12a' is not a valid integer value"));

    // An edited cell goes out as its low byte.
    auto* grid = find<QTableWidget>("MemEEpPag");
    grid->item(0, 1)->setText(QStringLiteral("300"));
    find<QSpinBox>("NumBPg")->setValue(2);
    find<QSpinBox>("AddEEP")->setValue(0x1234);
    w_->repaintNow();
    QCOMPARE(find<QLineEdit>("AddEEPx")->text(), QStringLiteral("00001234"));
    click("VR_EEP");
    QCOMPARE(sent(), hex("34 12 00 00 02 00 2C"));
    lan2().receive(replyFrame(18, hex("00")));
    click("RD_EEP");
    QCOMPARE(sent(), hex("34 12 00 00 02"));
    lan2().receive(replyFrame(17, hex("01 07 08")));
    w_->repaintNow();
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("7"));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("8"));
    QCOMPARE(find<QLineEdit>("StEEP")->text(), QStringLiteral("1"));
    QCOMPARE(find<QLineEdit>("DataEEP")->text(), QStringLiteral("7"));
  }

  void panel2ConnectsKillsAndShowsAFailure() {
    device().connection.controls.host = "127.0.0.181";
    click("Lan3On");
    lan3().fail("Connection refused");
    QCoreApplication::processEvents();  // the message box comes once the event is over
    QCOMPARE(messages_, QStringList{QStringLiteral("Lan3 127.0.0.181:46990: Connection refused")});
    w_->repaintNow();
    QVERIFY(!find<QPushButton>("Lan3Send")->isEnabled());
    click("Lan3On");
    lan3().connect();
    w_->repaintNow();
    QCOMPARE(find<QLineEdit>("Lan3Txt")->text(), QStringLiteral("Conect3"));
    QTest::mouseClick(find<QRadioButton>("SelPortInt"), Qt::LeftButton);
    click("Lan3Send");
    QCOMPARE(lan3().writes.back(), hex("55 02 57"));
    click("Lan3Off");
    QVERIFY(!find<QPushButton>("Lan3Send")->isEnabled());
    QCOMPARE(find<QLineEdit>("Lan3Txt")->text(), QStringLiteral("Sconect3"));
  }

  void trafficLogShowsPausesAndSaves() {
    connectMain("127.0.0.180");
    click("TrafficClear");
    click("RD_RAM");
    sent();
    lan2().receive(replyFrame(12, hex("01 00 00 00")));
    w_->repaintNow();
    auto* view = find<QPlainTextEdit>("TrafficLog");
    QCOMPARE(view->blockCount(), 2);
    QVERIFY(view->toPlainText().contains(QStringLiteral(" TX  12 ")));
    QVERIFY(view->toPlainText().contains(QStringLiteral(" [ok]")));
    click("TrafficPause");
    click("RD_RAM");
    device().channel.sendNextCmd();
    const Bytes pausedRequest = lan2().takeWrite();
    w_->repaintNow();
    QCOMPARE(view->blockCount(), 2);
    const QString path = dir_->filePath(QStringLiteral("traffic.txt"));
    setFileChooser([&](QWidget*, const FileDialogRequest&) { return std::optional(path); });
    click("TrafficSave");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QCOMPARE(text.count("\r\n"), 2);
    QVERIFY(text.contains(" RX  12 "));

    // Named *.pcapng, the capture of the links, which the pause does not stop.
    const QString capturePath = dir_->filePath(QStringLiteral("traffic.pcapng"));
    setFileChooser([&](QWidget*, const FileDialogRequest&) { return std::optional(capturePath); });
    click("TrafficSave");
    QFile c(capturePath);
    QVERIFY(c.open(QIODevice::ReadOnly));
    const QByteArray capture = c.readAll();
    QVERIFY(capture.startsWith(QByteArray::fromHex("0a0d0d0a")));
    const Bytes reply = replyFrame(12, hex("01 00 00 00"));
    QVERIFY(capture.contains(QByteArray(reinterpret_cast<const char*>(reply.data()),
                                        static_cast<qsizetype>(reply.size()))));
    QVERIFY(capture.contains(QByteArray(reinterpret_cast<const char*>(pausedRequest.data()),
                                        static_cast<qsizetype>(pausedRequest.size()))));
  }
  // At the technician's screen size the traffic view is at least 15 lines
  // tall and resizable against the tools above it; long frames leave it at
  // the start of its lines; "Codes" keeps the frames of the codes typed.
  void trafficViewIsTallResizableAndFiltered() {
    w_->resize(1280, 800);
    QCoreApplication::processEvents();
    auto* view = find<QPlainTextEdit>("TrafficLog");
    auto* splitter = find<QSplitter>("DebSplitter");
    QVERIFY(splitter && splitter->isAncestorOf(view) && splitter->isAncestorOf(find("GetLog")));
    QVERIFY2(view->viewport()->height() >= 15 * view->fontMetrics().lineSpacing(),
             qPrintable(QString::number(view->viewport()->height())));

    connectMain("127.0.0.180");
    click("TrafficClear");
    for (int i = 0; i < 3; ++i) lan2().receive(replyFrame(14, Bytes(300, 0x5A)));
    lan2().receive(replyFrame(12, hex("01 00 00 00")));
    w_->repaintNow();
    QVERIFY(view->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    QCOMPARE(view->blockCount(), 4);

    auto* filter = find<QLineEdit>("TrafficFilter");
    QVERIFY(filter);
    QTest::keyClicks(filter, QStringLiteral("12"));
    QCOMPARE(view->blockCount(), 1);
    QVERIFY(view->toPlainText().contains(QStringLiteral(" RX  12 ")));
    lan2().receive(replyFrame(14, Bytes(4, 0)));
    lan2().receive(replyFrame(12, hex("02 00 00 00")));
    w_->repaintNow();
    QCOMPARE(view->blockCount(), 2);
    filter->clear();
    QCOMPARE(view->blockCount(), 6);

    // Lines that arrived while another page was shown: the view comes into
    // sight at their start.
    w_->pages()->setCurrentIndex(0);
    for (int i = 0; i < 3; ++i) lan2().receive(replyFrame(14, Bytes(600, 0x5B)));
    w_->repaintNow();
    QCoreApplication::processEvents();
    w_->pages()->setCurrentWidget(find("Deb"));
    QCoreApplication::processEvents();
    QVERIFY(view->isVisible());
    QVERIFY(view->horizontalScrollBar()->maximum() > 0);
    QTRY_COMPARE(view->horizontalScrollBar()->value(), 0);
  }

  // Legal 65 000-byte trace replies: the view cuts each line, and once the
  // log drops its oldest frames to stay within its bytes, a note says so.
  void trafficLogOfLargeFramesIsBoundedAndSaysSo() {
    connectMain("127.0.0.180");
    click("TrafficClear");
    auto* note = find<QLabel>("TrafficDropped");
    QVERIFY(note && note->isHidden());
    const size_t frames = TrafficLog::kMaxBytes / 65000 + 20;
    for (size_t i = 0; i < frames; ++i) lan2().receive(replyFrame(14, Bytes(64996, 0x5A)));
    w_->repaintNow();
    QVERIFY(device().traffic.size() < frames);
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("older frames dropped")),
             qPrintable(note->text()));
    auto* view = find<QPlainTextEdit>("TrafficLog");
    const QString last = view->document()->lastBlock().text();
    QVERIFY2(last.size() < 1100, qPrintable(QString::number(last.size())));
    QVERIFY(last.contains(QStringLiteral("more bytes]")));
    click("TrafficClear");
    QVERIFY(note->isHidden());
  }
  // The link drops and comes back again and again while the page polls the
  // status: once the link log, the traffic log and the capture hold all they
  // keep, further reconnects leave the memory held where it was (within the
  // allocator's own noise, far below a leak of a few bytes a reconnect).
  void reconnectsLeaveTheMemoryHeldFlat() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's own allocator: its leak check covers this build");
#endif
    device().capture.record(std::make_unique<TrafficCapture>(size_t{256} << 10));
    device().connection.controls.host = "127.0.0.181";
    device().connection.LanOnClick();
    const auto cycles = [&](int n) {
      for (int i = 1; i <= n; ++i) {
        lan2().connect();
        lan2().receive(replyFrame(70, {'A', 'B', 0}));
        lan2().receive(replyFrame(51, Bytes(56, 0)));
        device().connection.SelAutoClick(PollMode::Deb);
        device().connection.RelTimTimer();
        lan2().receive(replyFrame(51, Bytes(56, 0)));
        lan2().writes.clear();
        lan2().fail("The remote host closed the connection");
        if (i % 10 == 0) w_->repaintNow();  // the window repaints every 40 ms, not every event
        device().connection.TimeOutConectTimer();
      }
    };
    // Enough to fill the link log's and the traffic log's 20000 lines.
    cycles(7000);
    QCOMPARE(device().shell.memo1.size(), BoundedLog::kDefaultCapacity);
    QCOMPARE(device().traffic.size(), TrafficLog::kCapacity);
    QVERIFY(device().capture.recording()->full());
    const size_t held = mallinfo2().uordblks;
    constexpr int kMore = 4000;
    cycles(kMore);
    const size_t after = mallinfo2().uordblks;
    qInfo("held %zu bytes, after %d more reconnects %zu", held, kMore, after);
    QVERIFY2(after < held + (size_t{1} << 20), "memory grows with the reconnects");
  }
};

QTEST_MAIN(TestDiagnosisPage)
#include "tst_diagnosis_page.moc"
