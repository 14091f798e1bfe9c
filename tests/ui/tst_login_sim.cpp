// The "Login" page against rw4000-sim over loopback (loopback::kLoginSim): "Get All"
// shows the simulator's accounts masked, a password typed in PswSel and "Set
// All" reach the device, and a second read shows them.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "base/data_dir.h"
#include "launcher/sim_process.h"
#include "platform/qt_seams.h"
#include "support/loopback_addresses.h"
#include "ui/panel_bar.h"
#include "ui/tqxvantor.h"
#include "ui/value_grid.h"

using namespace vantor;

using namespace vantor::test;

// Runs a simulator process with the real Qt seams instead of fake sockets, so each wait is a QTRY
// macro with a timeout rather than a direct check.
class TestLoginSim : public QObject {
  Q_OBJECT

 private slots:
  void readWriteAndReadAgain() {
    // The simulator listens on the first host of the login loopback range. The window opens on
    // that same host with a fresh temporary data directory.
    rwsim::SimProcess sim(QString(loopback::kLoginSim.host(0)));
    QVERIFY(sim.ready());
    QTemporaryDir dir;
    QtSeams seams;
    TQXVantor w(seams, WindowStart{withTrailingSlash(dir.path().toStdString()),
                                   std::string(loopback::kLoginSim.host(0))});
    w.resize(1024, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Level 3 is set and applied directly on the device's access state, not through the password
    // dialog. At level 3 VisSgn is enabled, which the second read needs.
    w.device().access.setLevel(3);
    w.device().access.apply();
    w.repaintNow();
    w.pages()->setCurrentWidget(w.findChild<QWidget*>(QStringLiteral("Login")));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("LanOn")), Qt::LeftButton);
    // Error panel 0 reads "Conect Master" once the link is up. The simulator may be slow to
    // accept, hence the 10-second limit.
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 10000);
    auto* grid = w.findChild<ValueGrid*>(QStringLiteral("LoginUserTab"));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("GetLogin")), Qt::LeftButton);
    // Row 1 is the first account, filled once the reply arrives. Its password stays masked as
    // "++++" while VisSgn is unchecked.
    QTRY_COMPARE_WITH_TIMEOUT(grid->item(1, 1)->text(), QStringLiteral("admin"), 5000);
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("++++"));
    QCOMPARE(grid->item(9, 3)->text(), QStringLiteral("Tecnico de Servico"));

    // Row 4's password cell opens the overlay; here Return, not a click elsewhere, commits the
    // typed text.
    const QRect cell = grid->visualRect(grid->model()->index(4, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    auto* psw = w.findChild<QLineEdit*>(QStringLiteral("PswSel"));
    QTRY_VERIFY(psw->isVisible());
    QTest::keyClicks(psw, QStringLiteral("fresh"));
    QTest::keyClick(psw, Qt::Key_Return);
    QTRY_COMPARE(grid->item(4, 2)->text(), QStringLiteral("*******"));
    const QByteArray out = qgetenv("VANTOR_SCREENSHOT_DIR");
    if (!out.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(out));
      QVERIFY(w.grab().save(QDir(QString::fromLocal8Bit(out)).filePath("login_sim.png")));
    }
    // After the write, VisSgn is ticked so the second "Get All" shows passwords in clear. Row 4
    // must then read back the typed text, which shows it reached the simulator.
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("SetLogin")), Qt::LeftButton);
    w.findChild<QCheckBox*>(QStringLiteral("VisSgn"))->setChecked(true);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("GetLogin")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(grid->item(4, 2)->text(), QStringLiteral("fresh"), 5000);
    // Row 1's password, never edited, comes back as the simulator holds it.
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("velmor2026"));
  }
};

QTEST_MAIN(TestLoginSim)
#include "tst_login_sim.moc"
