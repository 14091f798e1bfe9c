// The preview before a restore from the window, against rw4000-sim over
// loopback (loopback::kSnapshotPreviewSim): it names the snapshot's device,
// date and parts and the values in which the device differs; Cancel (the
// default button) writes nothing; a subset of the parts restores only that
// subset; a link lost in a save ends it with that reason. The preview's
// dialog itself is shown by the test's presenter, which reads it and answers
// it with its own buttons.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <set>

#include "base/data_dir.h"
#include "launcher/sim_process.h"
#include "platform/qt_seams.h"
#include "snapshot/snapshot_manifest.h"
#include "support/loopback_addresses.h"
#include "ui/guarded.h"
#include "ui/panel_bar.h"
#include "ui/restore_preview.h"
#include "ui/snapshot_menu.h"
#include "ui/tqxvantor.h"

using namespace vantor;
using namespace vantor::test;

class TestSnapshotPreview : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    setErrorPresenter([this](QWidget*, const QString& text) { errors_ << text; });
  }
  void cleanup() {
    setErrorPresenter(nullptr);
    setRestorePreviewPresenter(nullptr);
  }

  void cancelWritesNothingAndASubsetRestoresOnlyThatSubset() {
    QTemporaryDir dir;
    QtSeams seams;
    TQXVantor w(seams, WindowStart{withTrailingSlash(dir.path().toStdString()),
                                   std::string(loopback::kSnapshotPreviewSim.host(0))});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.device().access.setLevel(4);
    w.device().access.apply();
    rwsim::SimProcess sim(QString(loopback::kSnapshotPreviewSim.host(0)));
    QVERIFY(sim.ready());
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("LanOn")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.errorBar()->text(0), QStringLiteral("Conect Master"), 10000);
    QTRY_VERIFY(!w.device().liveStatus.version().empty());

    SnapshotMenu& menu = w.snapshotMenu();
    const std::string snap = dir.filePath(QStringLiteral("line1")).toStdString();
    menu.save(snap);
    QTRY_VERIFY_WITH_TIMEOUT(!menu.running(), 20000);
    QVERIFY2(menu.result().endsWith(QStringLiteral("Done.")), qPrintable(menu.result()));
    std::string error;
    const auto manifest =
        parseSnapshotManifest(readText(snap + "/snapshot.json").toStdString(), error);
    QVERIFY2(manifest, error.c_str());

    // "SetErLb" on the device: a new first text, and every value 1.
    LabelPrinter& printer = w.device().labelPrinter;
    const std::string firstText = printer.rejectLabels().text(1);
    printer.controls.erLbTexts[1] = "changed";
    printer.SetErLbClick();
    printer.GetErLbClick();
    QTRY_COMPARE(printer.rejectLabels().text(1), std::string("changed"));

    std::vector<int> sent;
    Subscription<Cmd, ByteView> sending(w.device().channel.onRequestSent, [&](Cmd code, ByteView) {
      sent.push_back(codeNumber(code));
    });
    // Cancel: the dialog is read, then answered with its default button.
    QString info, differences;
    QStringList boxes;
    bool cancelIsDefault = false, cancelled = false;
    setRestorePreviewPresenter([&](QWidget* owner, const RestorePreview& preview) -> RestoreChoice {
      RestorePreviewDialog dialog(owner, preview);
      info = dialog.findChild<QLabel*>(QStringLiteral("SnapshotInfo"))->text();
      differences =
          dialog.findChild<QPlainTextEdit*>(QStringLiteral("SnapshotDifferences"))->toPlainText();
      for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) boxes << box->objectName();
      cancelIsDefault = dialog.cancelButton()->isDefault() && !dialog.restoreButton()->isDefault();
      sent.clear();  // from here on nothing may be written
      connect(&dialog, &QDialog::rejected, [&] { cancelled = true; });
      dialog.show();
      QTest::keyClick(&dialog, Qt::Key_Return);  // Enter answers the default button
      return dialog.result() == QDialog::Accepted ? RestoreChoice(dialog.chosenParts())
                                                  : std::nullopt;
    });
    menu.restore(snap);
    QTRY_VERIFY_WITH_TIMEOUT(!menu.running(), 20000);
    QCOMPARE(menu.result(), QStringLiteral("Restore cancelled; nothing written to the device."));
    QVERIFY(cancelIsDefault);
    QVERIFY(cancelled);
    QVERIFY2(info.contains(QStringLiteral("Snapshot of: RW4000 SIM 8.10")), qPrintable(info));
    QVERIFY2(info.contains(QString::fromStdString(manifest->date)), qPrintable(info));
    QCOMPARE(boxes, (QStringList{"RestorePart_tables", "RestorePart_blocks", "RestorePart_products",
                                 "RestorePart_users", "RestorePart_reject-texts"}));
    const QString textDiffers =
        QStringLiteral("reject-texts: P. Acima: device \"changed\", snapshot \"%1\"")
            .arg(QString::fromStdString(firstText));
    QVERIFY2(differences.contains(textDiffers), qPrintable(differences));
    QVERIFY2(
        differences.contains(QStringLiteral("reject-texts: Cx parada value: device 1, snapshot 7")),
        qPrintable(differences));
    QTest::qWait(300);
    QCOMPARE(sent, std::vector<int>{});
    QCOMPARE(printer.rejectLabels().text(1), std::string("changed"));

    // Only the reject labels chosen: one write, 44, and no other part's.
    setRestorePreviewPresenter([&](QWidget* owner, const RestorePreview& preview) -> RestoreChoice {
      RestorePreviewDialog dialog(owner, preview);
      for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->objectName() != QStringLiteral("RestorePart_reject-texts")) box->setChecked(false);
      sent.clear();
      dialog.show();
      QTest::mouseClick(dialog.restoreButton(), Qt::LeftButton);
      return dialog.result() == QDialog::Accepted ? RestoreChoice(dialog.chosenParts())
                                                  : std::nullopt;
    });
    menu.restore(snap);
    QTRY_VERIFY_WITH_TIMEOUT(!menu.running(), 20000);
    QCOMPARE(menu.result(), QStringLiteral("reject-texts: written and read back\nDone."));
    QCOMPARE(std::set<int>(sent.begin(), sent.end()), (std::set<int>{43, 44}));
    QCOMPARE(printer.rejectLabels().text(1), firstText);
    QCOMPARE(printer.rejectLabels().value(7), uint16_t{7});
    QVERIFY(errors_.isEmpty());

    // The link cut when the save reads the reject labels: the run ends there
    // with that reason, leaves no snapshot, and the window reconnects.
    sim.control(QStringLiteral("fault cut-at:43:1"));
    const std::string cut = dir.filePath(QStringLiteral("cut")).toStdString();
    menu.save(cut);
    QTRY_VERIFY_WITH_TIMEOUT(!menu.running(), 20000);
    sim.control(QStringLiteral("clear"));
    QVERIFY2(menu.result().endsWith(QStringLiteral(
                 "link lost at part 5 of 5 (reject-texts) while reading; no snapshot saved")),
             qPrintable(menu.result()));
    QTRY_COMPARE(errors_.size(), 1);
    QCOMPARE(errors_.back(), menu.result());
    QVERIFY(!QDir(QString::fromStdString(cut)).exists());
  }

 private:
  static QString readText(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QStringList errors_;
};

QTEST_MAIN(TestSnapshotPreview)
#include "tst_snapshot_preview.moc"
