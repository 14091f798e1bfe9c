// The main window with fake sockets and timers: access levels and the table,
// the password dialog, the settings file, the error bar, and the read-outs
// that the replies fill.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <memory>
#include <set>

#include "access/access_table.h"
#include "app/settings_file.h"
#include "base/data_dir.h"
#include "support/fakes.h"
#include "ui/access_applier.h"
#include "ui/confirm.h"
#include "ui/guarded.h"
#include "ui/panel_bar.h"
#include "ui/qx7_page.h"
#include "ui/snapshot_menu.h"
#include "ui/tqxvantor.h"
#include "ui/tsgnf.h"
#include "window_fixture.h"

using namespace vantor;
using vantor::test::FakeSeams;
using vantor::test::FakeSocket;
using vantor::test::replyFrame;
using vantor::test::WindowFixture;

namespace {

// Builds a 56-byte status payload whose multi-byte values are little-endian (0x2C, 0x01 gives
// 300). The weights are signed 32-bit, so four 0xFF read as -1. The weighing time is unsigned
// 16-bit and the error flags unsigned 32-bit, both set to their maximum.
Bytes statusPayload() {
  Bytes p(56, 0);
  p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 200;  // ComStat
  p[4] = 0x10;                               // T = 16
  p[8] = 0x2C, p[9] = 0x01;                  // Ls = 300
  p[12] = 7, p[13] = 9;                      // Rs, St
  p[14] = 20, p[15] = 200;                   // beyond the last items
  p[16] = 0xAB, p[17] = 0x0C, p[18] = 0, p[19] = 0xFF;
  for (int i = 20; i < 24; ++i) p[static_cast<size_t>(i)] = 0xFF;  // weight 1 = -1
  p[24] = 100;                                                     // weight 2 = 100
  p[44] = 0xFF, p[45] = 0xFF;                                      // weighing time 65535
  for (int i = 46; i < 50; ++i) p[static_cast<size_t>(i)] = 0xFF;  // error flags 4294967295
  p[52] = 0xAB, p[53] = 1, p[54] = 0, p[55] = 0x1F;
  return p;
}

// Builds a QString from the view with its explicit length, since a string_view need not end in a
// zero.
QString q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// Before each test, init sets up a new temporary data directory and fake seams with a fixed local
// clock. It also installs presenters that fail on any error message and accept every confirmation.
class TestMainWindow : public QObject, public WindowFixture {
  Q_OBJECT

 private:
  // Renames the window's control of a name of the access table, so a test can
  // bring a control of that name of its own.
  void setAside(const char* name) {
    // Fails the test if the window has no control of that name.
    QWidget* own = find(name);
    QVERIFY(own);
    own->setObjectName(QLatin1String(name) + QStringLiteral("SetAside"));
  }
  // Looks a page up by object name instead of tab index; an unknown name logs a warning and counts
  // as hidden.
  bool pageShown(const char* name) {
    QTabWidget* pages = w_->pages();
    for (int i = 0; i < pages->count(); ++i)
      if (pages->widget(i)->objectName() == QLatin1String(name)) return pages->isTabVisible(i);
    qWarning("no page %s", name);
    return false;
  }
  // Double click: the dialog opens; type the text and close it with OK or Cancel.
  void loginWith(const QString& password, bool ok = true) {
    // The zero-delay timer fires inside the modal loop that FormDblClick starts, so the lambda
    // finds the dialog as the active modal widget. If no dialog is up then, answered stays false
    // and the check after the call fails.
    bool answered = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<TSgnF*>(QApplication::activeModalWidget());
      if (!dialog) return;
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Password Dialog"));
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Password"));
      QVERIFY(edit->text().isEmpty());  // FormShow empties it
      QCOMPARE(edit->echoMode(), QLineEdit::Password);
      QTest::keyClicks(edit, password);
      auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("Buttons"));
      QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                        Qt::LeftButton);
      answered = true;
    });
    QTimer::singleShot(5000, this, [] {  // never hang on a dialog that was not answered
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    w_->FormDblClick();
    QVERIFY(answered);
    w_->repaintNow();
  }
  // Picks a point three pixels inside TopRow's right edge, vertically centred, where the tests
  // expect no child control.
  QPoint freeAreaOfTopRow() {
    const QRect r = find("TopRow")->geometry();
    return QPoint(r.right() - 3, r.center().y());
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    seams_ = std::make_unique<FakeSeams>();
    // Fixes the local time; the settings tests stamp their records with it or with an hour
    // earlier.
    seams_->clockImpl.local = {2026, 12, 10, 10, 30, 0};
    // Any message shown fails the test unless the test installs its own presenter. Every
    // confirmation is answered yes, so destructive actions proceed without a box.
    setErrorPresenter(
        [](QWidget*, const QString& text) { QFAIL(qPrintable("unexpected message: " + text)); });
    setConfirmPresenter([](QWidget*, const Confirmation&) { return true; });
  }
  void cleanup() {
    // Destroys the window first, while the seams and data directory it was opened with still
    // exist.
    w_.reset();
    seams_.reset();
    dir_.reset();
    setConfirmPresenter(nullptr);
  }

  void layoutOfTheWindow() {
    openWindow();
    // Lists the nine pages in tab order. Object names and tab titles differ for several pages, for
    // example "Reg" is titled "Sim Integrador".
    QCOMPARE(w_->windowTitle(), QStringLiteral("RW4000 Vantor8.10"));
    QCOMPARE(w_->objectName(), QStringLiteral("QXVantor"));
    const QStringList names = {"System2", "TabProduto", "PesoPage", "TabQX7", "TabPrinter",
                               "Login",   "Reg",        "System",   "Deb"};
    const QStringList titles = {"System", "Produto",        "PesoPage",  "QX7", "Printer",
                                "Login",  "Sim Integrador", "SystemBin", "Deb"};
    QCOMPARE(w_->pages()->count(), 9);
    for (int i = 0; i < 9; ++i) {
      QCOMPARE(w_->pages()->widget(i)->objectName(), names[i]);
      QCOMPARE(w_->pages()->tabText(i), titles[i]);
    }
    // Three status panels and seven error panels.
    QCOMPARE(w_->statusBar()->count(), 3);
    QCOMPARE(w_->errorBar()->count(), 7);
    QCOMPARE(find<QPushButton>("LanOn")->text(), QStringLiteral("Connect"));
    QCOMPARE(find<QPushButton>("LanOff")->text(), QStringLiteral("Disconnect"));
    QCOMPARE(find<QCheckBox>("RecOpen")->text(), QStringLiteral("Open 49000"));
    QCOMPARE(find<QCheckBox>("MobOpen")->text(), QStringLiteral("Open 46000"));
    QCOMPARE(find<QLabel>("Label3")->text(), QStringLiteral("1000"));
    auto* speed = find<QSlider>("SpeedClk");
    // SpeedClk runs from 250 to 2000 ms and starts at 1000, the value Label3 repeats.
    QCOMPARE(speed->minimum(), 250);
    QCOMPARE(speed->maximum(), 2000);
    QCOMPARE(speed->value(), 1000);
    QVERIFY(find<QRadioButton>("SelAutoOff")->isChecked());
    QCOMPARE(find<QLineEdit>("Host")->text(), QString::fromLatin1(kDefaultDeviceHost));
    QVERIFY(!find<QPushButton>("SendCMD")->isEnabled());
    QCOMPARE(find<QLineEdit>("MsgS")->text(), QStringLiteral("1"));
    QCOMPARE(find<QLabel>("Label2")->text(), QStringLiteral("Error flag"));
  }

  void startsAtLevelZero() {
    openWindow();
    QCOMPARE(w_->device().access.level(), 0);
    // Level 0 shows only the first three pages, and status panel 2 reads "NO USER".
    QCOMPARE(w_->statusBar()->text(2), QStringLiteral("NO USER"));
    for (const char* page : {"System2", "TabProduto", "PesoPage"}) QVERIFY2(pageShown(page), page);
    for (const char* page : {"TabQX7", "TabPrinter", "Login", "Reg", "System", "Deb"})
      QVERIFY2(!pageShown(page), page);
    for (const char* c : {"Reset", "RecOpen", "MobOpen", "SpeedClk", "Label3"})
      QVERIFY2(find(c)->isHidden(), c);
    QVERIFY(!find("SelAuto")->isEnabled());
  }

  // Every row of the access table (all of them are live, see below), at every level.
  void accessTableAtEveryLevel_data() {
    QTest::addColumn<int>("level");
    // One data row per level, 0 through 4.
    for (int level = 0; level <= 4; ++level) QTest::addRow("level %d", level) << level;
  }
  void accessTableAtEveryLevel() {
    QFETCH(int, level);
    openWindow();
    setLevel(static_cast<uint8_t>(level));
    // Status panel 2 shows the level's name as accessLevelName gives it.
    QCOMPARE(w_->statusBar()->text(2), q(accessLevelName(static_cast<uint8_t>(level))));
    // For each live row, the control is expected granted when the level reaches the row's
    // threshold. The effect decides whether that shows as tab visibility, enabled state or not
    // being hidden. For example, a Visible row with threshold 3 is hidden at levels 0 to 2 and
    // shown at 3 and 4.
    for (const AccessRow* row : w_->accessApplier().liveRows()) {
      const QByteArray name(row->control.data(), static_cast<qsizetype>(row->control.size()));
      const bool granted = level >= row->threshold;
      switch (row->effect) {
        case AccessEffect::Page:
          QCOMPARE(pageShown(name.constData()), granted);
          break;
        case AccessEffect::Enabled:
          QCOMPARE(find(name.constData())->isEnabled(), granted);
          break;
        case AccessEffect::Visible:
          QCOMPARE(!find(name.constData())->isHidden(), granted);
          break;
      }
    }
  }

  // Every row of the access table has its control in the window: a row
  // without a widget, or a control named twice, fails here.
  void everyAccessRowIsLive() {
    openWindow();
    // Comparing name sets means any table row without a live control makes the two sets differ.
    std::set<std::string_view> live, all;
    for (const AccessRow* row : w_->accessApplier().liveRows()) live.insert(row->control);
    for (const AccessRow& row : accessTable()) all.insert(row.control);
    QCOMPARE(live, all);
    QVERIFY(w_->accessApplier().missingRows().empty());
    const std::vector<QString> twice = w_->accessApplier().duplicateNames();
    QVERIFY2(twice.empty(), qPrintable("controls named twice: " +
                                       QStringList(twice.begin(), twice.end()).join(", ")));
  }

  // A window or dialog created after the main window registers its root: its
  // controls take the level applied last at once and every level after it.
  void aRegisteredWindowFollowsTheLevel() {
    openWindow();
    // The window's own controls of these names step aside: the ones below are
    // then the only ones, whose liveness follows their windows.
    setAside("SetEEprom");
    setAside("AutoFill");
    // Level 2 is applied before the new controls exist, so their state after addRoot comes from
    // registration alone.
    setLevel(2);
    QWidget firmware;  // a window of its own, no parent
    auto* eeprom = new QPushButton(&firmware);
    eeprom->setObjectName(QStringLiteral("SetEEprom"));  // enabled from level 1
    auto* dialog = new QDialog(w_.get());                // a dialog of the main window
    auto* autoFill = new QPushButton(dialog);
    autoFill->setObjectName(QStringLiteral("AutoFill"));  // shown from level 4
    autoFill->hide();
    // SetEEprom starts disabled, so seeing it enabled right after addRoot proves registration
    // applied level 2 (threshold 1). AutoFill (threshold 4) stays hidden.
    eeprom->setEnabled(false);

    w_->accessApplier().addRoot(&firmware);
    w_->accessApplier().addRoot(dialog);
    QVERIFY(eeprom->isEnabled());
    QVERIFY(autoFill->isHidden());
    // Every level applied afterwards reaches both registered roots.
    for (int level = 0; level <= 4; ++level) {
      setLevel(static_cast<uint8_t>(level));
      QCOMPARE(eeprom->isEnabled(), level >= 1);
      QCOMPARE(!autoFill->isHidden(), level >= 4);
    }
    // Found through the main window and through its own registration: one control.
    QVERIFY(w_->accessApplier().duplicateNames().empty());
    std::set<std::string_view> live;
    for (const AccessRow* row : w_->accessApplier().liveRows()) live.insert(row->control);
    QVERIFY(live.count("SetEEprom") && live.count("AutoFill"));

    // Deleting the dialog removes AutoFill from the live rows. SetEEprom, in the window without a
    // parent, stays live and keeps following the level.
    delete dialog;
    live.clear();
    for (const AccessRow* row : w_->accessApplier().liveRows()) live.insert(row->control);
    QVERIFY(live.count("SetEEprom") && !live.count("AutoFill"));
    setLevel(0);
    QVERIFY(!eeprom->isEnabled());
  }

  // Two controls of one name: both are set, and the name is reported.
  void aNameCarriedTwiceIsReported() {
    openWindow();
    QWidget other;
    auto* reset = new QPushButton(&other);
    reset->setObjectName(QStringLiteral("Reset"));  // as the window's own, shown from level 3
    // The duplicate warning is logged on registration and again each time a level is applied, so
    // each such call is preceded by ignoreMessage.
    QTest::ignoreMessage(QtWarningMsg, "access table: 2 controls are named Reset");
    w_->accessApplier().addRoot(&other);
    QCOMPARE(w_->accessApplier().duplicateNames(), std::vector<QString>{QStringLiteral("Reset")});
    QTest::ignoreMessage(QtWarningMsg, "access table: 2 controls are named Reset");
    setLevel(3);
    // Both controls named Reset are shown at level 3 and hidden at level 2.
    QVERIFY(!reset->isHidden());
    QVERIFY(!find("Reset")->isHidden());
    QTest::ignoreMessage(QtWarningMsg, "access table: 2 controls are named Reset");
    setLevel(2);
    QVERIFY(reset->isHidden());
    QVERIFY(find("Reset")->isHidden());
  }

  // A control that a page gets after the window was built is set by the next
  // level applied like those of the window's forms.
  void aControlAddedLaterIsSetAtTheNextLevel() {
    openWindow();
    setLevel(0);
    setAside("SetEEprom");
    // The button is added to a page after the window was built. It starts enabled even at level 0,
    // and only the next level applied sets it.
    auto* later = new QPushButton(find("System2"));
    later->setObjectName(QStringLiteral("SetEEprom"));  // enabled from level 1
    QVERIFY(later->isEnabled());
    setLevel(1);
    QVERIFY(later->isEnabled());
    setLevel(0);
    QVERIFY(!later->isEnabled());
  }

  void loginWithTheBuiltInCodeGivesLevel4() {
    openWindow();
    // The built-in code gives level 4, shown as "$$$", with the Deb and System pages visible and
    // SelAuto enabled.
    loginWith(QStringLiteral("Velmor"));
    QCOMPARE(w_->device().access.level(), 4);
    QCOMPARE(w_->statusBar()->text(2), QStringLiteral("$$$"));
    QVERIFY(pageShown("Deb"));
    QVERIFY(pageShown("System"));
    QVERIFY(find("SelAuto")->isEnabled());
  }

  void cancelStillComparesTheText() {
    openWindow();
    // Cancel still compares the typed text, so the level becomes 4 just as with OK.
    loginWith(QStringLiteral("Velmor"), false);
    QCOMPARE(w_->device().access.level(), 4);
  }

  void wrongPasswordStaysAtZeroSilently() {
    openWindow();
    // This text differs from the built-in code only in letter case, so the comparison is
    // case-sensitive. A wrong text brings no message, since the error presenter would fail the
    // test, and no second dialog.
    loginWith(QStringLiteral("velmor"));
    QCOMPARE(w_->device().access.level(), 0);
    QCOMPARE(w_->statusBar()->text(2), QStringLiteral("NO USER"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);  // the dialog does not reopen
  }

  void deviceCodeOfLevel2ShowsPrinterAndLoginOnly() {
    openWindow();
    // With these device codes set, typing the second of them gives level 2, "MAINTENANCE USER".
    w_->device().access.setDeviceCodes("op1", "mnt2", "srv3");
    loginWith(QStringLiteral("mnt2"));
    QCOMPARE(w_->device().access.level(), 2);
    QCOMPARE(w_->statusBar()->text(2), QStringLiteral("MAINTENANCE USER"));
    QVERIFY(pageShown("TabQX7"));
    QVERIFY(pageShown("TabPrinter"));
    QVERIFY(pageShown("Login"));
    QVERIFY(!pageShown("Reg"));
    QVERIFY(find("Reset")->isHidden());
  }

  void doubleClickOnTheFreeAreaLogsInAndOut() {
    openWindow();
    const QPoint free = freeAreaOfTopRow();
    // The point must hit TopRow itself, not a control inside it; a double click on a control is
    // not a login.
    QCOMPARE(w_->childAt(free), find("TopRow"));

    bool asked = false;
    // With no user logged in, a double click on the free area opens the password dialog; the
    // lambda types the code and accepts.
    QTimer::singleShot(0, this, [&] {
      if (auto* dialog = qobject_cast<TSgnF*>(QApplication::activeModalWidget())) {
        asked = true;
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("Password")),
                         QStringLiteral("Velmor"));
        dialog->accept();
      }
    });
    QTest::mouseDClick(w_.get(), Qt::LeftButton, {}, free);
    QVERIFY(asked);
    w_->repaintNow();
    QCOMPARE(w_->device().access.level(), 4);

    // At level 4 the top row shows all its controls and still has a free area;
    // there a double click logs out without a dialog.
    const QPoint free4 = freeAreaOfTopRow();
    // The free area is checked again at level 4, where TopRow shows more controls.
    QCOMPARE(w_->childAt(free4), find("TopRow"));
    QTest::mouseDClick(w_.get(), Qt::LeftButton, {}, free4);
    w_->repaintNow();
    QCOMPARE(w_->device().access.level(), 0);
    QCOMPARE(w_->statusBar()->text(2), QStringLiteral("NO USER"));
    QVERIFY(!pageShown("TabQX7"));
  }

  void doubleClickOnAControlIsNotALogin() {
    openWindow();
    setLevel(2);
    QWidget* button = find("LanOn");
    // Double-clicks the centre of LanOn, mapped into window coordinates; the level stays 2.
    QTest::mouseDClick(w_.get(), Qt::LeftButton, {},
                       button->mapTo(w_.get(), button->rect().center()));
    QCOMPARE(w_->device().access.level(), 2);
  }

  void disconnectDropsLevels1To3AndKeeps4() {
    openWindow();
    // The host is set on the connection controls directly. LanOn then opens lan2, and connect()
    // completes it.
    w_->device().connection.controls.host = "127.0.0.9";
    QTest::mouseClick(find<QPushButton>("LanOn"), Qt::LeftButton);
    lan2().connect();
    setLevel(3);
    QVERIFY(pageShown("Reg"));
    // The socket closing on its own drops level 3 to 0, and error panel 0 shows "Sconect Master".
    lan2().close();
    w_->repaintNow();
    QCOMPARE(w_->device().access.level(), 0);
    QVERIFY(!pageShown("Reg"));
    QCOMPARE(w_->statusBar()->text(2), QStringLiteral("NO USER"));
    QCOMPARE(w_->errorBar()->text(0), QStringLiteral("Sconect Master"));

    QTest::mouseClick(find<QPushButton>("LanOn"), Qt::LeftButton);
    lan2().connect();
    setLevel(4);
    // Disconnecting with LanOff at level 4 keeps both the level and the Deb page.
    QTest::mouseClick(find<QPushButton>("LanOff"), Qt::LeftButton);
    w_->repaintNow();
    QCOMPARE(w_->device().access.level(), 4);
    QVERIFY(pageShown("Deb"));
  }

  void settingsRestoreLevel4AndHostWithinTheHour() {
    // A level 4 record stamped with the current clock is written before the window opens, so both
    // the level and the host come back.
    const auto record = SettingsRecord::make(4, "127.0.0.33", seams_->clockImpl.local);
    QVERIFY(writeSettingsFile(settingsPath(dataDir(), kWindowCaption), record));
    openWindow();
    QCOMPARE(w_->device().access.level(), 4);
    QCOMPARE(w_->statusBar()->text(2), QStringLiteral("$$$"));
    QVERIFY(pageShown("Deb"));
    QCOMPARE(find<QLineEdit>("Host")->text(), QStringLiteral("127.0.0.33"));
  }

  void settingsOfAnotherHourGiveLevel0ButTheHost() {
    LocalTime before = seams_->clockImpl.local;
    // With the record stamped one hour earlier (9:30 against 10:30), the stored level is not
    // restored but the host is.
    before.hour -= 1;
    QVERIFY(writeSettingsFile(settingsPath(dataDir(), kWindowCaption),
                              SettingsRecord::make(4, "127.0.0.34", before)));
    openWindow();
    QCOMPARE(w_->device().access.level(), 0);
    QCOMPARE(find<QLineEdit>("Host")->text(), QStringLiteral("127.0.0.34"));
  }

  void theTypedHostAndTheLevelAreWrittenAtExit() {
    openWindow();
    auto* host = find<QLineEdit>("Host");
    host->clear();
    // Typing in Host updates connection.controls.host at once. Destroying the window writes the
    // host and the level, and the record read back restores level 4 at the same clock.
    QTest::keyClicks(host, QStringLiteral("127.0.0.35"));
    QCOMPARE(w_->device().connection.controls.host, std::string("127.0.0.35"));
    setLevel(4);
    w_.reset();  // FormDestroy
    const auto r = readSettingsFile(settingsPath(dataDir(), kWindowCaption));
    QVERIFY(r.has_value());
    QCOMPARE(r->hostText(), std::string("127.0.0.35"));
    QCOMPARE(int(r->level), 4);
    QCOMPARE(int(r->restoredLevel(seams_->clockImpl.local)), 4);
  }

  void theCommandLineHostReplacesTheStoredOne() {
    QVERIFY(writeSettingsFile(settingsPath(dataDir(), kWindowCaption),
                              SettingsRecord::make(0, "127.0.0.36", seams_->clockImpl.local)));
    // A host given at start wins over the stored one, and LanOn opens the main link to it on port
    // 47000.
    openWindow(std::string("127.0.0.37"));
    QCOMPARE(find<QLineEdit>("Host")->text(), QStringLiteral("127.0.0.37"));
    QTest::mouseClick(find<QPushButton>("LanOn"), Qt::LeftButton);
    QCOMPARE(lan2().host, std::string("127.0.0.37"));
    QCOMPARE(lan2().port, uint16_t(47000));
  }

  void clickingTheErrorBarClearsPanels1And3() {
    openWindow();
    Shell& shell = w_->device().shell;
    // Panels 0 to 6 get "e0" to "e6". Clicking panel 4 clears panels 1 and 3 and leaves panels 0,
    // 5 and 6.
    for (size_t i = 0; i < 7; ++i)
      shell.setError(static_cast<ErrorPanel>(i), std::string("e").append(std::to_string(i)));
    w_->repaintNow();
    QCOMPARE(w_->errorBar()->text(5), QStringLiteral("e5"));
    QTest::mouseClick(w_->errorBar()->panel(4), Qt::LeftButton);
    w_->repaintNow();
    QCOMPARE(w_->errorBar()->text(0), QStringLiteral("e0"));
    QCOMPARE(w_->errorBar()->text(1), QString());
    QCOMPARE(w_->errorBar()->text(3), QString());
    QCOMPARE(w_->errorBar()->text(5), QStringLiteral("e5"));
    QCOMPARE(w_->errorBar()->text(6), QStringLiteral("e6"));
  }

  void repliesFillTheReadouts() {
    openWindow();
    QTest::mouseClick(find<QPushButton>("LanOn"), Qt::LeftButton);
    lan2().connect();
    // The reply to command 70 carries the version text that status panel 0 shows. The reply to
    // command 51 carries statusPayload and 0x1234, which shows as 4660 in SlComPr and as "12  34"
    // in the ComProt dump.
    lan2().receive(replyFrame(70, {' ', 'R', 'W', '4', '0', '0', '0', ' ', '8', '.', '1', 0}));
    lan2().receive(replyFrame(51, statusPayload(), 0x1234));
    // The read-outs are filled by the window's repaint timer, not during receive, hence the QTRY
    // wait.
    QTRY_VERIFY(!find<QLineEdit>("ComStat")->text().isEmpty());  // repainted by the timer

    QCOMPARE(w_->statusBar()->text(0), QStringLiteral(" RW4000 8.1"));
    // Ls 300 comes from bytes 8..9, T 16 from byte 4, and Rs 7 and St 9 from bytes 12 and 13.
    QCOMPARE(w_->statusBar()->text(1), QStringLiteral("Ls 300 T 16 Rs 7 St 9"));
    QCOMPARE(w_->errorBar()->text(0), QStringLiteral("Conect Master"));
    QCOMPARE(find<QLineEdit>("ComStat")->text(), QStringLiteral("1 2 3 200"));
    // Bytes 16..19 are printed in upper-case hex without leading zeros; WebDeb prints bytes 52..55
    // in lower case.
    QCOMPARE(find<QLineEdit>("Port2")->text(), QStringLiteral("AB C 0 FF"));
    // Six weights: -1 and 100 from the first two 4-byte fields, and zero for the rest.
    QCOMPARE(find<QLineEdit>("Peso")->text(), QStringLiteral("-1 100 0 0 0 0"));
    QCOMPARE(find<QLineEdit>("WebDeb")->text(), QStringLiteral("ab 1 0 1f"));
    QCOMPARE(find<QLineEdit>("ErrorApp")->text(), QStringLiteral("4294967295"));
    QCOMPARE(find<QLineEdit>("TimPes")->text(), QStringLiteral("65535"));
    // Bytes 14 and 15 (20 and 200) lie beyond the last menu items, and the QX7 page's indices read
    // 13 and 5.
    QCOMPARE(w_->qx7Page().lnMenuIndex(), 13);
    QCOMPARE(w_->qx7Page().brMenuIndex(), 5);
    QVERIFY(find<QLineEdit>("SlComPr")->text().startsWith(QStringLiteral("  4660")));
    QVERIFY(find<QLineEdit>("ComProt")->text().startsWith(QStringLiteral("02  00  01  12  34  ")));
    QVERIFY(find<QLineEdit>("ProtMaster")->text().startsWith(QStringLiteral("02  00  01  ")));
    const QString memo = find<QPlainTextEdit>("Memo1")->toPlainText();
    QVERIFY(memo.contains(QStringLiteral("C..ing")));
    QVERIFY(memo.contains(QStringLiteral("Conect Master")));
    QVERIFY(memo.contains(QStringLiteral("50123")));
    QCOMPARE(memo.count(QStringLiteral("Conect Master")), 1);  // appended once, not per repaint
  }

  void indicatorsFollowTheReplyRhythm() {
    openWindow();
    QTest::mouseClick(find<QPushButton>("LanOn"), Qt::LeftButton);
    lan2().connect();
    lan2().receive(replyFrame(70, {0}));
    lan2().receive(replyFrame(51, statusPayload()));
    w_->repaintNow();
    // After both replies, DebFl and SlFl are green; firing the second fake timer turns both back
    // to the button face colour.
    const QColor green(0, 128, 0);
    QCOMPARE(find<QLabel>("DebFl")->palette().color(QPalette::Window), green);
    QCOMPARE(find<QLabel>("SlFl")->palette().color(QPalette::Window), green);
    seams_->timers.at(1)->fire();  // CmdTime
    w_->repaintNow();
    const QColor face = QApplication::palette().color(QPalette::Button);
    QCOMPARE(find<QLabel>("DebFl")->palette().color(QPalette::Window), face);
    QCOMPARE(find<QLabel>("SlFl")->palette().color(QPalette::Window), face);
  }

  void aFastReplyStreamIsRepaintedOnce() {
    openWindow();
    QTest::mouseClick(find<QPushButton>("LanOn"), Qt::LeftButton);
    lan2().connect();
    w_->repaintNow();
    const int before = w_->repaintCount();
    lan2().receive(replyFrame(70, {0}));
    // Delivers 500 status replies in one run, with no event loop in between.
    for (int i = 0; i < 500; ++i) {  // each reply answers the status request that awaits it
      lan2().receive(replyFrame(51, statusPayload()));
      w_->device().channel.queueCmd(Cmd::StatusPoll);
      w_->device().channel.sendNextCmd();
    }
    QCOMPARE(w_->repaintCount(), before);  // nothing painted inside the stream
    // The deferred repaint runs once the event loop resumes. Waiting 100 ms more shows no second
    // repaint, and the read-out holds the last payload.
    QTRY_COMPARE(w_->repaintCount(), before + 1);
    QTest::qWait(100);
    QCOMPARE(w_->repaintCount(), before + 1);
    QCOMPARE(find<QLineEdit>("ComStat")->text(), QStringLiteral("1 2 3 200"));
  }

  void pollModeAndPeriod() {
    openWindow();
    setLevel(4);
    Connection& c = w_->device().connection;
    QTest::mouseClick(find<QRadioButton>("SelAutoDeb"), Qt::LeftButton);
    // Selecting Deb changes the mode but leaves the poll timer (timer 0) at 1000 ms.
    QCOMPARE(int(c.controls.selAuto), int(PollMode::Deb));
    QCOMPARE(seams_->timers.at(0)->interval(), 1000);
    // The slider updates Label3 at once. The timer takes the new 250 ms only when BarSim is
    // selected, and keeps it when Peso follows.
    find<QSlider>("SpeedClk")->setValue(250);
    w_->repaintNow();
    QCOMPARE(find<QLabel>("Label3")->text(), QStringLiteral("250"));
    QCOMPARE(seams_->timers.at(0)->interval(), 1000);  // takes effect with the next BarSim
    QTest::mouseClick(find<QRadioButton>("SelAutoBarSim"), Qt::LeftButton);
    QCOMPARE(seams_->timers.at(0)->interval(), 250);
    QTest::mouseClick(find<QRadioButton>("SelAutoPeso"), Qt::LeftButton);
    QCOMPARE(seams_->timers.at(0)->interval(), 250);
    // Connect selects "Off" again, and the radio group shows it.
    QTest::mouseClick(find<QPushButton>("LanOn"), Qt::LeftButton);
    w_->repaintNow();
    QCOMPARE(int(c.controls.selAuto), int(PollMode::Off));
    QVERIFY(find<QRadioButton>("SelAutoOff")->isChecked());
    // Connecting also puts the poll timer back to 1000 ms.
    QCOMPARE(seams_->timers.at(0)->interval(), 1000);
  }

  void sideSocketChoicesReachTheConnection() {
    openWindow();
    setLevel(4);
    // With both boxes ticked, LanOn also opens the integrator and auxiliary integrator ports on
    // the same host.
    QTest::mouseClick(find<QCheckBox>("RecOpen"), Qt::LeftButton);
    QTest::mouseClick(find<QCheckBox>("MobOpen"), Qt::LeftButton);
    QVERIFY(w_->device().connection.controls.recOpen);
    QVERIFY(w_->device().connection.controls.mobOpen);
    w_->device().connection.controls.host = "127.0.0.38";
    QTest::mouseClick(find<QPushButton>("LanOn"), Qt::LeftButton);
    QVERIFY(seams_->findOn(kIntegratorPort, "127.0.0.38"));
    QVERIFY(seams_->findOn(kAuxIntegratorPort, "127.0.0.38"));
  }

  // Enter in Host connects to the typed address just as "Connect" does.
  void enterInHostConnectsAsConnectDoes_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::addRow("Connect") << false;
    QTest::addRow("Enter in Host") << true;
  }
  void enterInHostConnectsAsConnectDoes() {
    QFETCH(bool, byEnter);
    openWindow();
    auto* host = find<QLineEdit>("Host");
    host->clear();
    QTest::keyClicks(host, QStringLiteral("127.0.0.154"));
    // Typing the address alone opens nothing. Enter or Connect then opens lan2 exactly once, on
    // port 47000.
    QVERIFY(seams_->findOn(kMainPort) == nullptr);  // not opened before Enter or Connect
    if (byEnter)
      QTest::keyClick(host, Qt::Key_Return);
    else
      QTest::mouseClick(find<QPushButton>("LanOn"), Qt::LeftButton);
    QCOMPARE(lan2().opens, 1);
    QCOMPARE(lan2().host, std::string("127.0.0.154"));
    QCOMPARE(lan2().port, uint16_t(47000));
  }

  // Every control and page of the access table says which level it needs,
  // after its own tooltip, once, whatever the level applied.
  void accessControlsSayWhichLevelTheyNeed() {
    openWindow();
    // Levels are applied out of order and 4 twice, so a line appended on every apply would show
    // more than once.
    for (int level : {0, 4, 2, 4}) setLevel(static_cast<uint8_t>(level));
    for (const AccessRow* row : w_->accessApplier().liveRows()) {
      const QByteArray name(row->control.data(), static_cast<qsizetype>(row->control.size()));
      // For example, threshold 3 gives "Needs access level 3 (SERVICE USER)". Pages carry the line
      // in their tab tooltip, other controls in the widget tooltip.
      const QString needed = QStringLiteral("Needs access level %1 (%2)")
                                 .arg(row->threshold)
                                 .arg(q(accessLevelName(row->threshold)));
      QString tip;
      if (row->effect == AccessEffect::Page)
        tip = w_->pages()->tabToolTip(w_->pages()->indexOf(find(name.constData())));
      else
        tip = find(name.constData())->toolTip();
      QVERIFY2(tip.endsWith(needed) && tip.count(QStringLiteral("Needs access level")) == 1,
               qPrintable(name + ": " + tip));
    }
    // A control with its own tooltip keeps it and gets the line after a newline; a control without
    // one gets the line alone.
    QCOMPARE(find("SpeedClk")->toolTip(),
             QStringLiteral("Poll period of BarSim, ms\nNeeds access level 4 ($$$)"));
    QCOMPARE(find("Reset")->toolTip(), QStringLiteral("Needs access level 3 (SERVICE USER)"));
    QCOMPARE(find("SaveAllPar")->toolTip(), QStringLiteral("Needs access level 3 (SERVICE USER)"));
    // A control of a window registered later says it too.
    setAside("SetEEprom");
    QWidget later;
    auto* eeprom = new QPushButton(&later);
    eeprom->setObjectName(QStringLiteral("SetEEprom"));
    // This control is registered after all the levels were applied and still gets its line at
    // once.
    w_->accessApplier().addRoot(&later);
    QCOMPARE(eeprom->toolTip(), QStringLiteral("Needs access level 1 (OPERATIONAL USER)"));
  }

  void resetQueuesTheDeviceReset() {
    openWindow();
    setLevel(3);
    // At level 3, Reset leaves ResetDevice as the only queued command.
    QTest::mouseClick(find<QPushButton>("Reset"), Qt::LeftButton);
    QCOMPARE(w_->device().channel.queue().size(), size_t(1));
    QCOMPARE(*w_->device().channel.queue().head(), Cmd::ResetDevice);
  }

  // The question before a destructive button, as the user sees it: its texts,
  // Cancel as the default button, and only the action's own button going ahead.
  void theConfirmationGoesAheadOnlyOnItsButton_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("goesAhead");
    QTest::addRow("Escape") << QStringLiteral("Escape") << false;
    QTest::addRow("Enter") << QStringLiteral("Enter") << false;
    QTest::addRow("Cancel") << QStringLiteral("Cancel") << false;
    QTest::addRow("the action's button") << QStringLiteral("Write defaults") << true;
  }
  void theConfirmationGoesAheadOnlyOnItsButton() {
    QFETCH(QString, answer);
    QFETCH(bool, goesAhead);
    // Clearing the presenter makes confirm show the real message box.
    setConfirmPresenter(nullptr);  // the real dialog
    openWindow();
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      seen = true;
      QCOMPARE(box->windowTitle(), QStringLiteral("Set all parameter tables to their defaults"));
      QCOMPARE(box->text(), QStringLiteral("Sets 3 tables."));
      QAbstractButton* cancel = box->button(QMessageBox::Cancel);
      QVERIFY(cancel);
      QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), cancel);
      QCOMPARE(box->escapeButton(), cancel);
      // Keys go to the box's focus widget, or to the box itself when nothing has focus. Enter
      // presses the default button, Cancel, so only a click on "Write defaults" goes ahead.
      QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
      if (answer == QLatin1String("Escape")) {
        QTest::keyClick(focus, Qt::Key_Escape);
      } else if (answer == QLatin1String("Enter")) {
        QTest::keyClick(focus, Qt::Key_Return);
      } else {
        for (QAbstractButton* b : box->buttons())
          if (b->text() == answer) QTest::mouseClick(b, Qt::LeftButton);
      }
    });
    QTimer::singleShot(5000, this, [] {  // never hang on a box that was not answered
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(-1);
    });
    // confirm blocks in the box's modal loop, where the zero-delay timer answers it.
    const bool answered =
        confirm(w_.get(), {QStringLiteral("Set all parameter tables to their defaults"),
                           QStringLiteral("Sets 3 tables."), QStringLiteral("Write defaults")});
    QVERIFY(seen);
    QCOMPARE(answered, goesAhead);
  }

  void aCoreExceptionInAHandlerIsShownAndEndsOnlyThatHandler() {
    QStringList shown;
    setErrorPresenter([&](QWidget*, const QString& text) { shown << text; });
    openWindow();
    // The hook runs after a user change; here it throws the way a failing core step would.
    w_->device().access.afterUserChange = [] { throw std::runtime_error("Cell is not a number"); };
    setLevel(2);
    // At level 2 a double click logs out without a dialog, so the hook runs and its message
    // reaches the error presenter exactly once.
    w_->FormDblClick();  // logs out, then the hook throws
    QCOMPARE(shown, QStringList{QStringLiteral("Cell is not a number")});
    w_->repaintNow();
    QCOMPARE(w_->device().access.level(), 0);  // what ran before the exception stays done
    QCOMPARE(w_->statusBar()->text(2), QStringLiteral("NO USER"));

    bool after = false;
    // A later guarded handler still runs, so one exception does not stop the window.
    runGuarded(w_.get(), [&] { after = true; });
    QVERIFY(after);  // the window goes on
  }

  // A snapshot reads and writes every page, so its menu takes level 4: below
  // it the menu is greyed and a save or restore asked for anyway is refused.
  void theSnapshotMenuTakesLevelFour() {
    QStringList shown;
    setErrorPresenter([&](QWidget*, const QString& text) { shown << text; });
    openWindow();
    auto* bar = w_->findChild<QMenuBar*>(QStringLiteral("SnapshotMenuBar"));
    QVERIFY(bar);
    const std::string folder = dir_->filePath(QStringLiteral("snap")).toStdString();
    // At each level the menu bar is enabled only at 4. A restore asked for directly returns
    // without running and shows exactly one message.
    for (uint8_t level = 0; level <= 4; ++level) {
      setLevel(level);
      QCOMPARE(bar->isEnabled(), level == 4);
      shown.clear();
      w_->snapshotMenu().restore(folder);
      QVERIFY(!w_->snapshotMenu().running());
      QCOMPARE(shown.size(), 1);
      // Below level 4 the level is named; at 4 the link is (not connected here).
      QCOMPARE(shown[0].startsWith(QStringLiteral("Needs access level 4 (")), level < 4);
    }
  }

  // What a socket or timer event of a feature throws is shown as the standard
  // error message once the event is over, and the window goes on.
  void anExceptionInASocketEventIsShownAfterTheEvent() {
    QStringList shown;
    setErrorPresenter([&](QWidget*, const QString& text) { shown << text; });
    openWindow();
    // Makes a socket from the window's own seams, with a listener that throws on every read.
    auto socket = w_->device().seams.makeSocket();
    struct Throwing : SocketListener {
      void socketRead(ByteView) override { throw std::runtime_error("Socket Error # 10061"); }
      void socketError(const std::string&) override {}
    } listener;
    socket->setListener(&listener);
    // Bytes delivered to the newest fake socket run socketRead. Its exception is shown only after
    // the event returns, so the list is still empty here.
    seams_->newestSocket().receive(Bytes{1});
    QVERIFY(shown.isEmpty());  // not from inside the event
    QTRY_COMPARE(shown, QStringList{QStringLiteral("Socket Error # 10061")});
  }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
