// The window against rw4000-sim over real loopback sockets: connect, the
// version and the live status arrive and are shown, the poll mode "Deb" keeps
// them coming, a refused main port counts errors. The simulator runs as a
// child process on this test's own address of loopback::kWindowSim and is stopped by its handle.
//
// With VANTOR_SCREENSHOT_DIR set, the window is also saved as PNGs at level 0
// and at level 4 (Deb page) for a look by eye.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "base/data_dir.h"
#include "launcher/sim_process.h"
#include "platform/qt_seams.h"
#include "support/loopback_addresses.h"
#include "ui/confirm.h"
#include "ui/guarded.h"
#include "ui/panel_bar.h"
#include "ui/qx7_page.h"
#include "ui/tqxvantor.h"

using namespace vantor;

using Simulator = rwsim::SimProcess;

using namespace vantor::test;

// Each slot starts its own simulator on an address of loopback::kWindowSim (hosts 0 to 7, with
// host 4 used by two slots), builds a window with QtSeams against that address and drives it
// through its widgets, so no slot inherits another's device or socket state.
class TestWindowSim : public QObject {
  Q_OBJECT

 private:
  // Made anew in init and dropped in cleanup, so settings and files a window writes into its data
  // directory in one slot never reach the next.
  std::unique_ptr<QTemporaryDir> dir_;

  // Does nothing unless VANTOR_SCREENSHOT_DIR is set; then it creates that directory if needed and
  // writes the widget's grab there under `name`. A failed write fails the test, but QVERIFY2
  // returns only from this helper, so the caller carries on.
  void save(QWidget& w, const char* name) {
    const QByteArray out = qgetenv("VANTOR_SCREENSHOT_DIR");
    if (out.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(out));
    const QString path = QDir(QString::fromLocal8Bit(out)).filePath(QLatin1String(name));
    QVERIFY2(w.grab().save(path), qPrintable(path));
    qInfo("screenshot %s", qPrintable(path));
  }
  // Looks a child up by object name with findChild, so it yields null when no child has that name;
  // T defaults to QWidget for callers that only need a page or panel to select or test.
  template <typename T = QWidget>
  T* find(TQXVantor& w, const char* name) {
    return w.findChild<T*>(QLatin1String(name));
  }
  // Connects the window and waits for the status line and the automatic read
  // of the tables; callers go on only while QTest::currentTestFailed() is false.
  void connectAndReadTables(TQXVantor& w) {
    QTest::mouseClick(find<QPushButton>(w, "LanOn"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.statusBar()->text(1).startsWith(QStringLiteral("Ls ")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(w.device().parTables.tablesLoaded() && !w.device().parTables.busy(),
                             15000);
  }

 private slots:
  // Any message through the error presenter fails the slot, since most of these slots expect none;
  // a slot that does expect messages installs its own presenter, and the next init puts this one
  // back.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    setErrorPresenter(
        [](QWidget*, const QString& text) { QFAIL(qPrintable("unexpected message: " + text)); });
  }
  // Runs after the slot's window has been destroyed, so the temporary directory is removed only
  // once nothing writes into it.
  void cleanup() { dir_.reset(); }

  void connectsAndShowsTheLiveStatus() {
    // The simulator outlives the inner block, so the window and its socket are gone before stop()
    // is called, and a result of 0 checks that the child exited cleanly.
    Simulator sim(QString(loopback::kWindowSim.host(1)));
    QVERIFY(sim.ready());
    {
      QtSeams seams;
      TQXVantor w(seams, WindowStart{withTrailingSlash(dir_->path().toStdString()),
                                     std::string(loopback::kWindowSim.host(1))});
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QTest::mouseClick(find<QPushButton>(w, "LanOn"), Qt::LeftButton);
      // Error panel 0 carries the connect state and status panel 0 the version text the simulator
      // reports; the live status line follows in status panel 1.
      QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 10000);
      QTRY_COMPARE_WITH_TIMEOUT(w.statusBar()->text(0), QStringLiteral(" RW4000 SIM 8.10"), 10000);
      QTRY_VERIFY_WITH_TIMEOUT(w.statusBar()->text(1).startsWith(QStringLiteral("Ls ")), 10000);
      QVERIFY(!find<QLineEdit>(w, "ComStat")->text().isEmpty());
      QVERIFY(!find<QLineEdit>(w, "Peso")->text().isEmpty());
      // Error panel 6 is where the refusal tests read the count of failed connects, so an empty
      // text means none has happened.
      QCOMPARE(w.errorBar()->text(6), QString());  // no socket error
      save(w, "vantor-level0.png");

      // Level 4 through the password dialog: the debug page and the poll mode.
      bool answered = false;
      // FormDblClick shows the password dialog modally and returns only once it closes, so the
      // answer is queued with a zero timer that fires inside the dialog's own event loop. If no
      // modal widget is active the lambda does nothing and the check of `answered` below fails.
      QTimer::singleShot(0, &w, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("Password")),
                         QStringLiteral("Velmor"));
        save(*dialog, "vantor-password.png");
        dialog->accept();
        answered = true;
      });
      w.FormDblClick();
      QVERIFY(answered);
      w.repaintNow();
      // Status panel 2 reads "$$$" once the password has raised the access level.
      QCOMPARE(w.statusBar()->text(2), QStringLiteral("$$$"));
      // "Deb" polls the status every second.
      QTest::mouseClick(find<QRadioButton>(w, "SelAutoDeb"), Qt::LeftButton);
      // The status line's T field counts seconds, so with a poll every second the text must differ
      // from this snapshot within the timeout.
      const QString first = w.statusBar()->text(1);
      QTRY_VERIFY_WITH_TIMEOUT(w.statusBar()->text(1) != first, 10000);  // T counts seconds
      w.pages()->setCurrentWidget(find(w, "Deb"));
      QTRY_VERIFY_WITH_TIMEOUT(!find<QLineEdit>(w, "SlComPr")->text().isEmpty(), 5000);
      save(w, "vantor-level4-deb.png");
      w.pages()->setCurrentWidget(find(w, "TabQX7"));
      save(w, "vantor-level4-qx7.png");

      QTest::mouseClick(find<QPushButton>(w, "LanOff"), Qt::LeftButton);
      QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Sconect Master"), 5000);
      // The level is held by the access object, not the connection, which is why switching LanOff
      // leaves it at 4.
      QCOMPARE(w.device().access.level(), 4);  // level 4 survives the disconnect
    }
    QCOMPARE(sim.stop(), 0);
  }

  // The tables arrive by themselves after the version; a value typed into the
  // grid's editor goes out with "Save Tab" and comes back with "Read Tab"; a
  // block Get fills its grid.
  void theSystemPagesAgainstTheSimulator() {
    Simulator sim(QString(loopback::kWindowSim.host(3)));
    QVERIFY(sim.ready());
    QtSeams seams;
    TQXVantor w(seams, WindowStart{withTrailingSlash(dir_->path().toStdString()),
                                   std::string(loopback::kWindowSim.host(3))});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Raises the level by handing the password straight to the access object, skipping the modal
    // dialog, so the save controls such as "PanelSave" are shown.
    w.device().access.passwordDialogClosed("Velmor");
    QTest::mouseClick(find<QPushButton>(w, "LanOn"), Qt::LeftButton);
    auto* list = find<QComboBox>(w, "ListTabs");
    auto* grid = find<QTableWidget>(w, "GridParTabs");
    // The tables are read on their own after connecting; this waits until the list holds them, the
    // first one is selected and its parameters fill the grid.
    QTRY_VERIFY_WITH_TIMEOUT(list->count() > 0 && list->currentIndex() == 0 && grid->rowCount() > 0,
                             15000);
    QTRY_VERIFY_WITH_TIMEOUT(
        find<QLabel>(w, "ParProgress")->text().startsWith(QStringLiteral("7 tables read: ")),
        15000);
    QVERIFY(!find(w, "PanelSave")->isHidden());
    const int row = 1;
    ParDescriptor& d = w.device().parTables.store().table(0).params[row];
    const uint32_t before = d.value;
    // Picks another value inside the descriptor's limits: with min 0 and max 100, a current 0
    // gives 100 and a current 37 gives 0. It differs from `before` as long as min and max differ.
    const uint32_t wanted = before == d.min ? d.max : d.min;  // another value within the limits
    bool saved = false;
    // Latches true on the first WriteParTable reply and stays true through later replies; it is
    // disconnected below, before `saved` goes out of scope.
    const auto watch = w.device().channel.onReply.connect(
        [&saved](Cmd code, ByteView) { saved = saved || code == Cmd::WriteParTable; });
    grid->setCurrentCell(row, 1);
    grid->editItem(grid->item(row, 1));
    // Editing the cell puts a QLineEdit in as the index widget; selectAll makes the typed digits
    // replace the old value, and Return commits them to the grid.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, 1)));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QString::number(wanted));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::mouseClick(find<QPushButton>(w, "SavePar"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(saved, 10000);
    w.device().channel.onReply.disconnect(watch);
    // Forget the value here: only the device's answer to "Read Tab" brings it back.
    d.value = before;
    w.device().parTables.showTable(0);
    w.repaintNow();
    QCOMPARE(grid->item(row, 1)->text(), QString::number(before));
    QTest::mouseClick(find<QPushButton>(w, "GetTab"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(grid->item(row, 1)->text(), QString::number(wanted), 10000);

    w.pages()->setCurrentWidget(find(w, "System"));
    // "GetComm" fills the CommPar grid from the device; the checks need the first value present
    // and the last one to read as a non-negative number.
    QTest::mouseClick(find<QPushButton>(w, "GetComm"), Qt::LeftButton);
    auto* comm = find<QTableWidget>(w, "CommPar");
    QTRY_VERIFY_WITH_TIMEOUT(!comm->item(0, 1)->text().isEmpty(), 10000);
    QVERIFY(comm->item(comm->rowCount() - 1, 1)->text().toLongLong() >= 0);
    save(w, "vantor-systembin.png");
    QCOMPARE(sim.stop(), 0);
  }

  void aRefusedMainPortCountsAndRetries() {
    // The "refuse" argument makes the simulator refuse the main port; the window is never shown,
    // since connecting needs only the button click. Panel 1 reports the failure and panel 6
    // reaches "2" after one retry a second later.
    Simulator sim(QString(loopback::kWindowSim.host(2)), {QStringLiteral("refuse")});
    QVERIFY(sim.ready());
    {
      QtSeams seams;
      TQXVantor w(seams, WindowStart{withTrailingSlash(dir_->path().toStdString()),
                                     std::string(loopback::kWindowSim.host(2))});
      QTest::mouseClick(find<QPushButton>(w, "LanOn"), Qt::LeftButton);
      QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(1), QStringLiteral("Fail Master"), 10000);
      QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(6), QStringLiteral("2"),
                                10000);  // retried after 1 s
      QTest::mouseClick(find<QPushButton>(w, "LanOff"), Qt::LeftButton);
    }
    QCOMPARE(sim.stop(), 0);
  }

  void aStoppedSimulatorIsRetriedEverySecondAndReconnectedWhenBack() {
    const QString host = QString(loopback::kWindowSim.host(0));
    // Held by unique_ptr so the process can be stopped and a new one started on the same address.
    // While it is down the window retries once a second, and when the new process is ready it
    // reconnects by itself and reads the version again.
    auto sim = std::make_unique<Simulator>(host);
    QVERIFY(sim->ready());
    QtSeams seams;
    TQXVantor w(seams,
                WindowStart{withTrailingSlash(dir_->path().toStdString()), host.toStdString()});
    QTest::mouseClick(find<QPushButton>(w, "LanOn"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 10000);
    QCOMPARE(sim->stop(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(1), QStringLiteral("Fail Master"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Sconect Master"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(6), QStringLiteral("2"),
                              10000);  // a retry a second
    sim = std::make_unique<Simulator>(host);
    QVERIFY(sim->ready());
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(w.statusBar()->text(0), QStringLiteral(" RW4000 SIM 8.10"), 10000);
    QTest::mouseClick(find<QPushButton>(w, "LanOff"), Qt::LeftButton);
  }

  // Every fault of the device ends in a clear message in the bottom bar, and the
  // window works again by itself once the fault is cleared.
  void everyFaultIsShownAndTheWindowRecoversWhenItIsCleared_data() {
    // Each row names a fault for the simulator, the error panel expected to report it and the text
    // it must show there; "silent" is reported in panel 0 and every other fault in panel 1.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("text");
    QTest::newRow("corrupt") << "corrupt" << 1 << "NET_ERR_CHK";
    QTest::newRow("nak") << "nak" << 1 << "NAK";
    QTest::newRow("short") << "short" << 1 << "Short reply 51: 0 of 56 bytes";
    QTest::newRow("silent") << "silent" << 0 << "No reply";
    QTest::newRow("drop") << "drop" << 1 << "Fail Master";
  }
  void everyFaultIsShownAndTheWindowRecoversWhenItIsCleared() {
    QFETCH(QString, fault);
    QFETCH(int, panel);
    QFETCH(QString, text);
    const QString host = QString(loopback::kWindowSim.host(4));
    Simulator sim(host);
    QVERIFY(sim.ready());
    QtSeams seams;
    TQXVantor w(seams,
                WindowStart{withTrailingSlash(dir_->path().toStdString()), host.toStdString()});
    connectAndReadTables(w);
    if (QTest::currentTestFailed()) return;
    // Polling every second keeps requests flowing, so a fault set on the simulator shows without
    // any click.
    w.device().connection.SelAutoClick(PollMode::Deb);  // a status request every second
    // Faults go to the running simulator through control(); "clear" below removes the fault again
    // without restarting the process.
    sim.control("fault " + fault);
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(panel), text, 15000);
    sim.control(QStringLiteral("clear"));
    // Working again: connected, and the status line moves on (T counts seconds).
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 15000);
    const QString now = w.statusBar()->text(1);
    QTRY_VERIFY_WITH_TIMEOUT(w.statusBar()->text(1) != now, 15000);
    QTest::mouseClick(find<QPushButton>(w, "LanOff"), Qt::LeftButton);
  }

  // A device answering bare ACKs: "GetSys" changes neither the grid nor its
  // mark, "SetSys" is refused before anything is sent, and the device's system
  // block is what it was (read once the fault is cleared).
  void aShortSystemReadIsNeverWrittenBack() {
    const QString host = QString(loopback::kWindowSim.host(4));
    Simulator sim(host);
    QVERIFY(sim.ready());
    QtSeams seams;
    TQXVantor w(seams,
                WindowStart{withTrailingSlash(dir_->path().toStdString()), host.toStdString()});
    QStringList refused;
    // Messages are collected rather than failing the slot, because the refused "SetSys" must
    // produce exactly one.
    setErrorPresenter([&](QWidget*, const QString& text) { refused << text; });
    w.device().access.passwordDialogClosed("Velmor");
    connectAndReadTables(w);
    if (QTest::currentTestFailed()) return;
    // A reference to the live controls, so the checks below see what each reply has written into
    // them.
    const ConfigBlocksControls& blocks = w.device().configBlocks.controls;
    sim.control(QStringLiteral("fault short"));
    // Under "fault short" the reply is too short: the first Sys cell stays empty and the block is
    // not marked current.
    find<QPushButton>(w, "GetSys")->click();
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(blocks.message),
                              QStringLiteral("GetSys: short reply"), 10000);
    QCOMPARE(QString::fromStdString(blocks.cells[index(BlockId::Sys)].front()), QString());
    QVERIFY(!blocks.current[index(BlockId::Sys)]);
    // The refusal comes before anything is sent, so right after the click there is one message and
    // the channel's queue is empty.
    find<QPushButton>(w, "SetSys")->click();
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.front().contains(QStringLiteral("holds no good read")),
             qPrintable(refused.front()));
    QVERIFY(w.device().channel.queue().size() == 0);

    sim.control(QStringLiteral("clear"));
    find<QPushButton>(w, "GetSys")->click();
    // Once the fault is cleared a full read marks the block current, and at least one cell
    // differing from "0" shows the device's block is still the one it held before.
    QTRY_VERIFY_WITH_TIMEOUT(blocks.current[index(BlockId::Sys)], 10000);
    const std::vector<std::string>& cells = blocks.cells[index(BlockId::Sys)];
    QVERIFY(std::any_of(cells.begin(), cells.end(), [](const std::string& c) { return c != "0"; }));
    QTest::mouseClick(find<QPushButton>(w, "LanOff"), Qt::LeftButton);
  }

  // The link is cut while "Save All ->Device" writes a file's tables: the page
  // keeps a notice naming what the tables hold, the read after the automatic
  // reconnect keeps the file's values, the confirmation still names the file,
  // and the same button writes every table.
  void aSaveAllCutMidWayKeepsTheFileAndARetryCompletes() {
    const QString host = QString(loopback::kWindowSim.host(7));
    Simulator sim(host);
    QVERIFY(sim.ready());
    QtSeams seams;
    TQXVantor w(seams,
                WindowStart{withTrailingSlash(dir_->path().toStdString()), host.toStdString()});
    QStringList confirmations;
    // Accepts every confirmation and records its text, so the test can check that each one names
    // the loaded file.
    setConfirmPresenter([&](QWidget*, const Confirmation& c) {
      confirmations << c.text;
      return true;
    });
    w.device().access.passwordDialogClosed("Velmor");
    connectAndReadTables(w);
    if (QTest::currentTestFailed()) return;
    ParTables& tables = w.device().parTables;
    // Scans the first paramCount parameters of table t by name and returns 0xFFFFFFFF when none
    // has that name.
    auto value = [&tables](size_t t, const char* name) {
      const ParTable& table = tables.store().table(t);
      for (size_t r = 0; r < table.paramCount; ++r)
        if (table.params[r].name == name) return table.params[r].value;
      return uint32_t{0xFFFFFFFF};
    };
    // Table indices 0 and 6 are the first and last of the seven tables, so one changed value lies
    // before the point where writing stops and one after it.
    const uint32_t alvo = value(0, "PesoAlvo"), srv = value(6, "Srv49");
    const std::string path = dir_->filePath(QStringLiteral("bump.txt")).toStdString();
    QVERIFY(w.device().parTableFile.SaveFileAllClick(path));
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The file holds a tab, the name, a tab and the value, so each parameter is bumped by one in
    // its text: a PesoAlvo of 500 becomes 501. QByteArray::replace changes every match.
    bytes.replace("\tPesoAlvo\t" + QByteArray::number(alvo),
                  "\tPesoAlvo\t" + QByteArray::number(alvo + 1));
    bytes.replace("\tSrv49\t" + QByteArray::number(srv), "\tSrv49\t" + QByteArray::number(srv + 1));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // Loading the edited file puts the bumped values into the tables locally; nothing is sent
    // until "SaveAllPar" is clicked.
    QVERIFY(w.device().parTableFile.ReadFileParClick(path));

    // The confirmation must name the file and the time it was loaded, two digits, a colon and two
    // digits.
    const QRegularExpression named(
        QStringLiteral("with the values loaded from bump.txt at \\d\\d:\\d\\d"));
    auto* notice = find<QLabel>(w, "ParNotice");
    QVERIFY(notice);
    auto* saveAll = find<QPushButton>(w, "SaveAllPar");
    QTRY_VERIFY_WITH_TIMEOUT(saveAll->isEnabled(), 5000);  // once the page has repainted
    // The fault is set before the click so the link is cut while the tables are being written; the
    // notice must then report table 4 of 7.
    sim.control(QStringLiteral("fault cut-at:63:4"));
    saveAll->click();
    QCOMPARE(confirmations.size(), 1);
    QVERIFY2(confirmations.back().contains(named), qPrintable(confirmations.back()));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isHidden(), 10000);
    const QString stopped = notice->text();
    QVERIFY2(stopped.startsWith(QStringLiteral(
                 "Writing stopped at table 4 of 7 (link lost): tables 1-3 hold the values from "
                 "bump.txt; table 4 (Comunicacao) was sent without a reply")),
             qPrintable(stopped));
    sim.control(QStringLiteral("clear"));
    // After the fault is cleared the window reconnects and reads the tables again by itself;
    // waiting for current and not busy means that read has finished.
    QTRY_VERIFY_WITH_TIMEOUT(tables.controls.current && !tables.busy(), 20000);
    // The notice outlives the reconnect and the reread, and the bumped values are still held
    // locally rather than being overwritten by what the device returned.
    QCOMPARE(notice->text(), stopped);
    w.pages()->setCurrentWidget(find(w, "TabSystem"));
    save(w, "system-save-all-stopped.png");
    QVERIFY(!notice->isHidden());
    QCOMPARE(value(0, "PesoAlvo"), alvo + 1);
    QCOMPARE(value(6, "Srv49"), srv + 1);

    // The second Save All hides the notice and ends with a summary containing "read back", so the
    // bumped values checked below are the ones the device returned.
    saveAll->click();
    QCOMPARE(confirmations.size(), 2);
    QVERIFY2(confirmations.back().contains(named), qPrintable(confirmations.back()));
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(
        tables.lastOutcome().done() && !tables.busy() &&
            tables.lastOutcome().summary.find("read back") != std::string::npos,
        15000);
    QCOMPARE(value(0, "PesoAlvo"), alvo + 1);  // as read back from the device
    QCOMPARE(value(6, "Srv49"), srv + 1);
    QTest::mouseClick(find<QPushButton>(w, "LanOff"), Qt::LeftButton);
  }

  // The remote terminal against the simulator: keys by mouse and keyboard walk
  // its menu, the screen follows and the status poll moves LnMenu and BrMenu;
  // the QX3 panel and the clock answer.
  void theTerminalPageAgainstTheSimulator() {
    Simulator sim(QString(loopback::kWindowSim.host(5)));
    QVERIFY(sim.ready());
    QtSeams seams;
    TQXVantor w(seams, WindowStart{withTrailingSlash(dir_->path().toStdString()),
                                   std::string(loopback::kWindowSim.host(5))});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.device().access.passwordDialogClosed("Velmor");
    QTest::mouseClick(find<QPushButton>(w, "LanOn"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.device().parTables.busy(), 15000);
    w.device().connection.SelAutoClick(PollMode::Deb);
    w.pages()->setCurrentWidget(find(w, "TabQX7"));
    auto* memo = find<QPlainTextEdit>(w, "Memo4");
    // The memo shows the terminal's screen text; each step waits for that text, and for KeyPanel
    // to be enabled again, before the next key is pressed.
    QTest::mouseClick(find<QPushButton>(w, "Button4"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().startsWith("RW4000 SIM   Menu principal"), 10000);
    QTest::mouseClick(find<QPushButton>(w, "Key_Dw"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().contains("> 2 Velocidade"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(find(w, "KeyPanel")->isEnabled(), 10000);
    memo->setFocus();
    // A Down key in the focused memo moves the menu like the "Key_Dw" button: the marker goes from
    // entry 2 to entry 3.
    QTest::keyClick(memo, Qt::Key_Down);
    QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().contains("> 3 Pesagem"), 10000);
    // The status poll reports the menu position, so lnMenuIndex reads 2 while the marker is on the
    // third entry, and brMenuIndex reads 1 after Return opens it.
    QTRY_COMPARE_WITH_TIMEOUT(w.qx7Page().lnMenuIndex(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(find(w, "KeyPanel")->isEnabled(), 10000);
    QTest::keyClick(memo, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().startsWith("Pesagem\n"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(w.qx7Page().brMenuIndex(), 1, 10000);

    QTest::mouseClick(find<QPushButton>(w, "GetTime"), Qt::LeftButton);
    // The clock answer must be exactly three two-digit groups joined by colons, a space, two
    // two-digit groups and a four-digit group joined by dashes.
    QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d \\d\\d-\\d\\d-\\d{4}$")
                                 .match(find<QLineEdit>(w, "DateStr")->text())
                                 .hasMatch(),
                             10000);
    save(w, "vantor-qx7.png");

    w.pages()->setCurrentWidget(find(w, "PesoPage"));
    auto* list = find<QComboBox>(w, "CmdList");
    // Picks the VER entry by its text; "GetStPar" sends it and the reply fills "QX3Par".
    list->setCurrentIndex(list->findText("VER - Firmware Revision"));
    QTest::mouseClick(find<QPushButton>(w, "GetStPar"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(find<QLineEdit>(w, "QX3Par")->text(), QStringLiteral("QX3 SIM V1.07"),
                              10000);
    QTest::mouseClick(find<QPushButton>(w, "LanOff"), Qt::LeftButton);
  }

  // The line simulator against the simulator: the products arrive, the chosen
  // product's code numbers the barcodes, and the barcode sent shows in the
  // device's status flags.
  void simBoxSendsABarcodeTheDeviceReports() {
    Simulator sim(QString(loopback::kWindowSim.host(6)));
    QVERIFY(sim.ready());
    {
      QtSeams seams;
      TQXVantor w(seams, WindowStart{withTrailingSlash(dir_->path().toStdString()),
                                     std::string(loopback::kWindowSim.host(6))});
      // Sized to the 1024 x 600 screen used by the window-fit test, so the screenshot shows the
      // window at that size.
      w.resize(1024, 600);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      w.device().access.passwordDialogClosed("Velmor");
      w.repaintNow();
      QTest::mouseClick(find<QPushButton>(w, "LanOn"), Qt::LeftButton);
      QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 10000);
      w.pages()->setCurrentWidget(find(w, "TabProduto"));
      QTRY_VERIFY_WITH_TIMEOUT(w.device().tablesLoaded, 10000);
      QTest::mouseClick(find<QPushButton>(w, "GetHDProd"), Qt::LeftButton);
      // More than one product must arrive so that index 1 exists for the list below.
      QTRY_VERIFY_WITH_TIMEOUT(
          w.device().products.store().count() > 1 && !w.device().products.busy(), 20000);
      auto* list = find<QComboBox>(w, "ListBoxProd");
      list->setCurrentIndex(1);
      // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
      // emitted here to fill "Edit1" with the product's code.
      emit list->activated(1);
      w.repaintNow();
      const QString code = find<QLineEdit>(w, "Edit1")->text();
      QVERIFY(!code.isEmpty());
      find<QCheckBox>(w, "SeqSer")->setChecked(true);
      QTest::mouseClick(find<QPushButton>(w, "SetBar0"), Qt::LeftButton);
      w.repaintNow();
      // With "SeqSer" checked the barcode is the code followed by an eight-digit counter starting
      // at 1: a code "123" gives "12300000001".
      QCOMPARE(find<QLineEdit>(w, "BarCode0")->text(), code + "00000001");
      QTest::mouseClick(find<QRadioButton>(w, "SelAutoDeb"), Qt::LeftButton);
      // Polling every second brings the device's status flags into "ComStat", which changes once
      // the barcode has been sent.
      QTRY_COMPARE_WITH_TIMEOUT(find<QLineEdit>(w, "ComStat")->text(), QStringLiteral("1 1 0 0"),
                                10000);
      save(w, "vantor-level4-simbox.png");
      QTest::mouseClick(find<QPushButton>(w, "LanOff"), Qt::LeftButton);
    }
    QCOMPARE(sim.stop(), 0);
  }
};

// QTEST_MAIN creates the application and runs every private slot in turn, running a slot once per
// row of its _data slot.
QTEST_MAIN(TestWindowSim)
#include "tst_window_sim.moc"
