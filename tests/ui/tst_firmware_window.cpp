// The firmware window driven against rw4000-sim over loopback (loopback::kFirmwareWindowSim):
// the "FW" button closes the main link, the window takes the device from its
// application into the boot loader, an upload is aborted and started again,
// the written firmware closes the window with OK and the main link comes back.
//
// With VANTOR_SCREENSHOT_DIR set, the window is saved as PNGs for a look by eye.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <memory>

#include "base/data_dir.h"
#include "launcher/sim_process.h"
#include "platform/qt_seams.h"
#include "support/hex_image.h"
#include "support/loopback_addresses.h"
#include "ui/file_choice.h"
#include "ui/guarded.h"
#include "ui/panel_bar.h"
#include "ui/tfirm_cont.h"
#include "ui/tqxvantor.h"

using namespace vantor;

using namespace vantor::test;

// Each test queues a zero-delay timer on the main window before CallFWClick, so its checks run
// inside the firmware window's modal loop; they record problems in failures_ and end with
// fw.reject() or completion, after which CallFWClick returns and the test asserts on the collected
// failures.
class TestFirmwareWindow : public QObject {
  Q_OBJECT

 private:
  // A fresh temporary directory per test, made in init and released in cleanup; it holds the hex
  // image and, with a trailing slash, becomes the window's start directory.
  std::unique_ptr<QTemporaryDir> dir_;
  // Problems found inside the modal loop, where a QVERIFY would only return from the lambda; each
  // test requires the list to be empty once CallFWClick has returned.
  QStringList failures_;

  // Does nothing unless VANTOR_SCREENSHOT_DIR is set; the directory is created first, and a failed
  // save is recorded rather than ending the test.
  void save(QWidget& w, const char* name) {
    const QByteArray out = qgetenv("VANTOR_SCREENSHOT_DIR");
    if (out.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(out));
    const QString path = QDir(QString::fromLocal8Bit(out)).filePath(QLatin1String(name));
    if (!w.grab().save(path)) failures_ << "cannot save " + path;
  }
  // Waits inside the window's modal loop; a failure is recorded, not thrown.
  // The events run without pauses (QTest::qWaitFor sleeps between rounds,
  // which would stretch every exchange of the upload).
  bool waitFor(const char* what, const std::function<bool()>& condition, int ms = 10000) {
    // Rechecks the condition every 5 ms and quits either when it holds or when the ms timeout
    // fires, so with the default a missing state fails after 10 s.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (condition()) loop.quit();
    });
    // The timeout's context is the loop, so its pending call is dropped once the loop goes out of
    // scope at return.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    check.start(5);
    // A condition that already holds returns at once without entering the loop; it is tested again
    // afterwards because the loop may also have ended by timeout.
    if (!condition()) loop.exec();
    if (condition()) return true;
    failures_ << QString::fromLatin1(what);
    return false;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    failures_.clear();
    // Any error message box during these tests fails the test with its text.
    setErrorPresenter(
        [](QWidget*, const QString& text) { QFAIL(qPrintable("unexpected message: " + text)); });
  }
  void cleanup() {
    // Cleared because the choosers installed by the tests capture locals such as path by
    // reference, which are gone after the test.
    setFileChooser({});
    dir_.reset();
  }

  void uploadsFromTheWindowWithAnAbortOnTheWay() {
    // The simulator listens on the first address of kFirmwareWindowSim; the last test uses the
    // second, so the two never share an address.
    rwsim::SimProcess sim(QString(loopback::kFirmwareWindowSim.host(0)));
    QVERIFY(sim.ready());
    const QString path = dir_->filePath(QStringLiteral("fw.hex"));
    // A 64 KiB image, large enough that the upload is still running when the test aborts it.
    std::ofstream(path.toStdString(), std::ios::binary) << test::hexImage(64 * 1024);
    // A filter list other than the expected two is recorded as a failure, but the path is returned
    // either way so the upload can go on.
    setFileChooser([&](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
      if (request.filters != QStringList{QStringLiteral("Intel HEX firmware (*.hex)"),
                                         QStringLiteral("All files (*)")})
        failures_ << "filters: " + request.filters.join(';');
      return path;
    });

    QtSeams seams;
    TQXVantor w(seams, WindowStart{withTrailingSlash(dir_->path().toStdString()),
                                   std::string(loopback::kFirmwareWindowSim.host(0))});
    // The access level is raised and applied before the checks that the FW button is shown
    // enabled.
    w.device().access.setLevel(3);
    w.device().access.apply();
    w.repaintNow();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* callFw = w.findChild<QPushButton*>(QStringLiteral("CallFW"));
    QVERIFY(callFw);
    QCOMPARE(callFw->text(), QStringLiteral("FW"));
    QVERIFY(callFw->isEnabled());
    w.pages()->setCurrentWidget(w.findChild<QWidget*>(QStringLiteral("TabQX7")));
    QTest::qWait(50);  // the page's layout runs
    save(w, "firmware-qx7-page.png");
    // The main link is connected first; the test later checks that opening the firmware window
    // closed it.
    w.device().connection.LanOnClick();
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 10000);

    TFirm_cont& fw = w.firmwareWindow();
    QVERIFY(fw.isHidden());
    const auto button = [&](const char* name) {
      return fw.findChild<QPushButton*>(QLatin1String(name));
    };
    const auto edit2 = [&] { return fw.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(); };
    const auto label = [&](const char* name) {
      return fw.findChild<QLabel*>(QLatin1String(name))->text();
    };
    bool mainLinkClosed = false;
    // Runs once CallFWClick has entered the window's loop, which blocks until the window closes.
    QTimer::singleShot(0, &w, [&] {
      // Sampled at the window's start, so it shows whether CallFWClick dropped the main link
      // before the window began its work.
      mainLinkClosed = !w.device().connection.lan2().connected();
      // Every early return rejects the window, so CallFWClick returns and the recorded failure is
      // reported.
      if (!waitFor("the application's version", [&] { return edit2() == "RW4000 APP 3.4"; }))
        return fw.reject();
      if (fw.windowTitle() != "Firmware") failures_ << "title " + fw.windowTitle();
      if (!button("BtBoot")->isEnabled() || button("BtStrt")->isEnabled())
        failures_ << "application: Boot Mode alone should be enabled";
      for (const char* hidden : {"BtWR", "BtGetSt", "BtFW"})
        if (!button(hidden)->isHidden()) failures_ << QString::fromLatin1(hidden) + " shown";
      save(fw, "firmware-application.png");
      QTest::mouseClick(button("BtBoot"), Qt::LeftButton);
      // The restart into the boot loader is seen by Upload becoming enabled.
      if (!waitFor("the boot loader", [&] { return button("BtStrt")->isEnabled(); }))
        return fw.reject();
      if (edit2() != "QX7 BOOT 2.1") failures_ << "boot version " + edit2();
      // The restart dropped the link: counted in panel 2 (panel 1 is emptied on connect).
      if (fw.findChild<PanelBar*>(QStringLiteral("ErrorBar"))->text(2).toInt() < 1)
        failures_ << "the restart is not counted";

      QTest::mouseClick(button("BtStrt"), Qt::LeftButton);
      // More than 300 lines sent means the abort below lands in the middle of the upload.
      if (!waitFor("upload under way", [&] { return fw.upload().linesSent() > 300; }))
        return fw.reject();
      fw.repaintNow();
      if (!label("FwProgress").startsWith("line ") || !label("FwProgress").contains("ETA"))
        failures_ << "progress line " + label("FwProgress");
      save(fw, "firmware-uploading.png");
      QTest::mouseClick(button("BtAbort"), Qt::LeftButton);
      fw.repaintNow();
      if (!label("FwMessage").startsWith("Upload aborted after line"))
        failures_ << "abort message " + label("FwMessage");
      if (!button("BtStrt")->isEnabled() || button("BtAbort")->isEnabled())
        failures_ << "after Abort, Upload alone should be enabled";
      // The second upload runs to the end; the 30 s limit below covers the whole 64 KiB image.
      QTest::mouseClick(button("BtStrt"), Qt::LeftButton);  // from the first line again
      // "WRITED" closes the window with OK.
      if (!waitFor(
              "the window closes with OK", [&] { return fw.isHidden(); }, 30000)) {
        // On timeout the failure names the upload's state, progress, shown version, message and
        // last log entry.
        const FirmwareUpload& u = fw.upload();
        failures_ << QStringLiteral("state %1, line %2 of %3, Edit2 %4, message %5, log %6")
                         .arg(int(u.state()))
                         .arg(u.linesSent())
                         .arg(u.lineCount())
                         .arg(edit2(), label("FwMessage"),
                              u.log().empty() ? QString() : QString::fromStdString(u.log().back()));
        return fw.reject();
      }
    });
    // Blocks until the window closes, either accepted on "WRITED" or rejected from a failure path.
    w.CallFWClick();
    QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join("\n")));
    QVERIFY(mainLinkClosed);
    QCOMPARE(fw.result(), int(QDialog::Accepted));
    QCOMPARE(fw.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), QStringLiteral("WRITED"));
    QCOMPARE(fw.findChild<QProgressBar*>(QStringLiteral("ProgressBarFW"))->value(),
             fw.findChild<QProgressBar*>(QStringLiteral("ProgressBarFW"))->maximum());
    // The main link comes back once the application runs again, and the
    // restart on the way is no link error.
    const QString errorsBefore = w.errorBar()->text(6);
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(w.statusBar()->text(0),
                              QStringLiteral("Firmware written; the device runs RW4000 SIM 8.10"),
                              10000);
    QCOMPARE(w.errorBar()->text(1), QString());
    QCOMPARE(w.errorBar()->text(6), errorsBefore);
    // The whole sentence, which the panel cuts, in a box that does not block.
    QMessageBox* written = nullptr;
    // The box appears asynchronously; the assignment inside the check keeps the found box for the
    // tests below.
    QTRY_VERIFY((written = w.findChild<QMessageBox*>(QStringLiteral("FirmwareWritten"))));
    QCOMPARE(written->text(), QStringLiteral("Firmware written; the device runs RW4000 SIM 8.10"));
    QVERIFY(written->isVisible());
    // The box may not be wider than the screen's available area.
    QVERIFY(written->width() <= written->screen()->availableGeometry().width());
    save(*written, "firmware-written-box.png");
    // Accepting closes the box so the window is torn down with no dialog left open.
    written->accept();
  }

  // A boot loader that takes the image and never reports it written: the window
  // states the write's time limit while it polls, and once the limit passed it
  // stops polling and says what the boot loader reported last.
  void aWriteNeverConfirmedEndsAtItsTimeLimit() {
    const QString host(loopback::kFirmwareWindowFaults.host(0));
    // The simulator is started with the boot-stuck argument on the faults address, distinct from
    // the upload test's address.
    rwsim::SimProcess sim(host, {QStringLiteral("boot-stuck")});
    QVERIFY(sim.ready());
    const QString path = dir_->filePath(QStringLiteral("fw.hex"));
    // A 64-byte image keeps the upload short, so the write's time limit is what the test waits
    // for.
    std::ofstream(path.toStdString(), std::ios::binary) << test::hexImage(64);
    setFileChooser(
        [&](QWidget*, const FileDialogRequest&) -> std::optional<QString> { return path; });
    QtSeams seams;
    TQXVantor w(seams,
                WindowStart{withTrailingSlash(dir_->path().toStdString()), host.toStdString()});
    TFirm_cont& fw = w.firmwareWindow();
    // 1000 ms, which the expected messages below state as "1 s".
    fw.upload().setWriteTimeoutMs(1000);
    const auto button = [&](const char* name) {
      return fw.findChild<QPushButton*>(QLatin1String(name));
    };
    const auto edit2 = [&] { return fw.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(); };
    const auto message = [&] { return fw.findChild<QLabel*>(QStringLiteral("FwMessage"))->text(); };
    QTimer::singleShot(0, &w, [&] {
      if (!waitFor("the application's version", [&] { return button("BtBoot")->isEnabled(); }))
        return fw.reject();
      QTest::mouseClick(button("BtBoot"), Qt::LeftButton);
      if (!waitFor("the boot loader", [&] { return button("BtStrt")->isEnabled(); }))
        return fw.reject();
      QTest::mouseClick(button("BtStrt"), Qt::LeftButton);
      if (!waitFor("the write's time limit", [&] {
            return message() == "Writing: the boot loader must confirm within 1 s.";
          }))
        return fw.reject();
      if (!waitFor("the write unconfirmed", [&] {
            return message() ==
                   "The boot loader did not confirm the write within 1 s; its last status was "
                   "\"02\" (WRITING).";
          }))
        failures_ << "message " + message();
      if (edit2() != "WRITING") failures_ << "Edit2 " + edit2();
      if (!button("BtStrt")->isEnabled()) failures_ << "Upload is not enabled again";
      // The status poll's timer must be stopped once the limit has passed.
      if (fw.upload().cmdTime().enabled()) failures_ << "the status is still polled";
      fw.reject();
    });
    w.CallFWClick();
    QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join("\n")));
    // The window was closed only by fw.reject(), so its result is Rejected.
    QCOMPARE(fw.result(), int(QDialog::Rejected));
  }

  // A message with a long file path wraps inside the window: every line of it
  // shows, and the window keeps its width.
  void aLongMessageWrapsInsideTheWindow() {
    QtSeams seams;
    const std::string host(loopback::kFirmwareWindowFaults.host(0));  // nothing listens
    TQXVantor w(seams, WindowStart{withTrailingSlash(dir_->path().toStdString()), host});
    TFirm_cont& fw = w.firmwareWindow();
    // The upload is pointed at the faults address, where nothing accepts a connection.
    fw.upload().host = host;
    fw.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fw));
    const int width = fw.width();
    QString path = dir_->path();
    for (int i = 0; i < 8; ++i) path += QStringLiteral("/afolderwitharatherlongname");
    // Starting with a file that does not exist must return false and put a message naming the file
    // in FwMessage.
    QVERIFY(!fw.upload().BtStrtClick((path + QStringLiteral("/firmware.hex")).toStdString()));
    fw.repaintNow();
    QTest::qWait(50);  // the layout runs
    const auto* label = fw.findChild<QLabel*>(QStringLiteral("FwMessage"));
    QVERIFY(label->text().contains(QStringLiteral("firmware.hex")));
    // Measured with word wrap at the label's width and an unbounded height, so the rect gives the
    // height that all wrapped lines need.
    const QRect text = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1 << 20),
                                                         Qt::TextWordWrap, label->text());
    QVERIFY2(text.width() <= label->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(text.width()).arg(label->width())));
    QVERIFY2(text.height() <= label->height(),
             qPrintable(QStringLiteral("%1 > %2").arg(text.height()).arg(label->height())));
    // The long message must not widen the window.
    QCOMPARE(fw.width(), width);
    fw.reject();
  }

  // Closing the window any other way leaves the main link disconnected.
  void closingWithoutOkLeavesTheMainLinkDown() {
    // The second address of kFirmwareWindowSim, so this simulator does not share an address with
    // the upload test's.
    rwsim::SimProcess sim(QString(loopback::kFirmwareWindowSim.host(1)));
    QVERIFY(sim.ready());
    QtSeams seams;
    TQXVantor w(seams, WindowStart{withTrailingSlash(dir_->path().toStdString()),
                                   std::string(loopback::kFirmwareWindowSim.host(1))});
    w.device().connection.LanOnClick();
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 10000);
    TFirm_cont& fw = w.firmwareWindow();
    QTimer::singleShot(0, &w, [&] {
      waitFor("the version", [&] {
        return fw.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text() == "RW4000 APP 3.4";
      });
      // Rejected whether or not the version arrived; a missing version is already in failures_.
      fw.reject();
    });
    w.CallFWClick();
    QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join("\n")));
    // Polled until the main link reports disconnected, since a rejected window must not reconnect
    // it.
    QTRY_VERIFY(!w.device().connection.lan2().connected());
    QCOMPARE(w.errorBar()->text(0), QStringLiteral("Sconect Master"));
  }
};

QTEST_MAIN(TestFirmwareWindow)
#include "tst_firmware_window.moc"
