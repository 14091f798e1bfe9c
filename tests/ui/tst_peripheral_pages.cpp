// The "Printer" and "Sim Integrador" pages with fake sockets: the controls and
// their captions, a label loaded through the file dialog and uploaded with its
// progress, the reject texts read, edited and written, the integrator's
// requests answered and logged, and a flood of messages that leaves the memos
// with their newest lines without holding the window up.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "base/data_dir.h"
#include "peripherals/integrator_frame.h"
#include "support/fakes.h"
#include "ui/file_choice.h"
#include "ui/guarded.h"
#include "ui/tqxvantor.h"
#include "ui/value_grid.h"
#include "window_fixture.h"

using namespace vantor;
using vantor::test::FakeSeams;
using vantor::test::FakeSocket;
using vantor::test::replyFrame;
using vantor::test::WindowFixture;

class TestPeripheralPages : public QObject, public WindowFixture {
  Q_OBJECT

 private:
  // The fake integrator socket from seams_; tests push integrator frames into the page through its
  // receive.
  FakeSocket& portRec() { return seams_->integratorSocket(); }
  // Writes a screenshot only when VANTOR_SCREENSHOT_DIR is set, so an ordinary run writes no file;
  // the folder is created first and a failed save fails the test.
  void save(const char* name) {
    const QByteArray out = qgetenv("VANTOR_SCREENSHOT_DIR");
    if (out.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(out));
    QVERIFY(w_->grab().save(QDir(QString::fromLocal8Bit(out)).filePath(QLatin1String(name))));
  }

 private slots:
  void init() {
    openSmallWindow();
    // If opening the window failed there is no window to log in to or connect, so setup stops
    // here.
    if (QTest::currentTestFailed()) return;
    device().access.passwordDialogClosed("Velmor");
    // Set before connectMain, so the connection is made with the integrator port enabled.
    device().connection.controls.recOpen = true;
    connectMain("127.0.0.195");
    portRec().connect();
    w_->repaintNow();
  }
  void cleanup() {
    // Resetting the chooser keeps a lambda set by one test from answering the dialogs of the next.
    setFileChooser({});
    w_.reset();
  }

  void printerPageShowsItsControls() {
    w_->pages()->setCurrentWidget(find("TabPrinter"));
    const std::pair<const char*, const char*> buttons[] = {
        {"SetPrint", "Load Label"},   {"SendPrt", "Send Label"},
        {"SendPrtP", "Send Label P"}, {"GetPrValid", "GetPrValid"},
        {"GetErLb", "GetErLb"},       {"SetErLb", "SetErLb"},
        {"SetErLbP", "SetErLb P"},    {"Button2", "Conn"},
        {"PrDisc", "Desconn"},        {"PrSend", "Send"}};
    // Checks that each button exists before reading its caption; a missing name fails with that
    // name.
    for (auto [name, text] : buttons) {
      auto* b = find<QPushButton>(name);
      QVERIFY2(b, name);
      QCOMPARE(b->text(), QString::fromLatin1(text));
    }
    QVERIFY(!find<QPushButton>("SendPrt")->isEnabled());
    QCOMPARE(find<QLabel>("MsgPrt")->text(), QStringLiteral("Void"));
    QCOMPARE(find<QComboBox>("ComboBox1")->count(), 7);
    QCOMPARE(find<QComboBox>("ComboBox1")->itemText(6), QStringLiteral("115200"));
    // The first baud entry keeps a trailing tab in its text, and the test expects exactly that.
    QCOMPARE(find<QComboBox>("ComboBox1")->itemText(0), QStringLiteral("9600\t"));
    QCOMPARE(find<QSpinBox>("LabelID")->maximum(), 8);
    QCOMPARE(find<QSpinBox>("LabelIDProd")->minimum(), 1);
    QVERIFY(find<QPlainTextEdit>("Memo6")->toPlainText().startsWith(
        QStringLiteral("Campos Valido\n\n<nr_sscc_caixa>")));
    QCOMPARE(find<ValueGrid>("GridErLb")->verticalHeaderItem(7)->text(),
             QStringLiteral("Cx parada"));
    save("vantor-printer.png");
  }

  // A 2500-byte label file is loaded through the dialog, which enables "Send Label", and is then
  // uploaded in three chunks.
  void labelLoadsAndUploadsWithProgress() {
    w_->pages()->setCurrentWidget(find("TabPrinter"));
    const QString path = dir_->filePath(QStringLiteral("label.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2500, 'x'));
    f.close();
    setFileChooser([path](QWidget*, const FileDialogRequest&) { return std::optional(path); });
    click("SetPrint");
    QCOMPARE(find<QLabel>("MsgPrt")->text(), QStringLiteral("Ready"));
    QVERIFY(find<QPushButton>("SendPrt")->isEnabled());
    find<QSpinBox>("LabelID")->setValue(3);
    click("SendPrt");
    // The click only queues the upload; the test steps the channel itself.
    device().channel.sendNextCmd();
    w_->repaintNow();
    QCOMPARE(find<QLabel>("PrProgress")->text(), QStringLiteral("chunk 1 of 3"));
    // Byte 8 of the first frame carries the LabelID spin value, 3 here.
    QCOMPARE(lan2().writes.at(0).at(8), uint8_t{3});
    for (int code : {40, 40, 40}) {
      lan2().writes.clear();
      // Three replies of code 40 acknowledge the chunks, then code 41 closes the upload with its
      // status: 2 gives "Error" on red with the refusal text, and 1 gives "Sent" on green with the
      // progress line cleared.
      lan2().receive(replyFrame(code, {}));
    }
    lan2().receive(replyFrame(41, {2}));
    w_->repaintNow();
    auto* msgPrt = find<QLabel>("MsgPrt");
    QCOMPARE(msgPrt->text(), QStringLiteral("Error"));
    QCOMPARE(msgPrt->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(find<QLabel>("PrProgress")->text(), QString::fromLatin1(kLabelRefusedText));

    click("SendPrt");
    device().channel.sendNextCmd();
    for (int code : {40, 40, 40}) lan2().receive(replyFrame(code, {}));
    lan2().receive(replyFrame(41, {1}));
    w_->repaintNow();
    QCOMPARE(msgPrt->text(), QStringLiteral("Sent"));
    QCOMPARE(msgPrt->palette().color(QPalette::Window), QColor(0, 255, 0));
    QCOMPARE(find<QLabel>("PrProgress")->text(), QString());
  }

  // A write the link cut leaves its notice on the page, apart from the
  // progress line, until the write is done again.
  void aStoppedWriteLeavesANoticeUntilItsRetryCompletes() {
    w_->pages()->setCurrentWidget(find("TabPrinter"));
    auto* notice = find<QLabel>("PrNotice");
    QVERIFY(notice);
    w_->repaintNow();
    QVERIFY(notice->isHidden());
    // A changed reject text is set first, so the check at the end shows the retry kept it.
    device().labelPrinter.controls.erLbTexts[1] = "Acima";
    click("SetErLb");
    device().channel.sendNextCmd();
    // The link closes after the block is sent but before any reply, so the notice says the block
    // may or may not hold the new values.
    lan2().close();
    w_->repaintNow();
    QVERIFY(!notice->isHidden());
    QCOMPARE(notice->text(),
             QStringLiteral("Writing stopped at reject-text block 1 of 1 (link lost): reject-text "
                            "block 1 was sent without a reply, so it may or may not hold the "
                            "new values"));

    // After reconnecting, a label upload runs in between; its progress line changes while the
    // notice stays, so the two are shown apart.
    connectMain("127.0.0.195");
    const QString path = dir_->filePath(QStringLiteral("small.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("label");
    f.close();
    setFileChooser([path](QWidget*, const FileDialogRequest&) { return std::optional(path); });
    click("SetPrint");
    click("SendPrt");
    device().channel.sendNextCmd();
    w_->repaintNow();
    QCOMPARE(find<QLabel>("PrProgress")->text(), QStringLiteral("chunk 1 of 1"));
    QVERIFY(notice->text().startsWith(QStringLiteral("Writing stopped at reject-text block")));
    lan2().receive(replyFrame(40, {}));
    lan2().receive(replyFrame(41, {1}));

    // Retrying the reject-text write sends one frame, and its code-44 reply hides the notice.
    lan2().writes.clear();
    click("SetErLb");
    device().channel.sendNextCmd();
    QCOMPARE(lan2().writes.size(), size_t{1});
    lan2().receive(replyFrame(44, {}));
    w_->repaintNow();
    QVERIFY(notice->isHidden());
    QCOMPARE(device().labelPrinter.controls.erLbTexts[1], std::string("Acima"));
  }

  void rejectTextsReadEditAndWrite() {
    w_->pages()->setCurrentWidget(find("TabPrinter"));
    click("GetErLb");
    device().channel.sendNextCmd();
    // Reject texts arrive as an 816-byte block with 100 bytes per row, so text at offset 300 lands
    // in row 3; byte 806 shows as that row's first column.
    Bytes block(816, 0);
    std::copy_n("NoRead", 6, block.begin() + 300);
    block[806] = 1;
    lan2().writes.clear();
    lan2().receive(replyFrame(43, block));
    w_->repaintNow();
    auto* grid = find<ValueGrid>("GridErLb");
    QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("NoRead"));
    QCOMPARE(grid->item(3, 0)->text(), QStringLiteral("1"));
    emit grid->valueCommitted(2, 1, QStringLiteral("ABAIXO"));
    click("SetErLb");
    device().channel.sendNextCmd();
    const Bytes w = lan2().takeWrite();
    QCOMPARE(w.at(7), uint8_t{44});
    // In the written frame the command code sits at byte 7 and the texts start at byte 8, so row
    // 2's edit begins at 8 + 200.
    QCOMPARE(std::string(w.begin() + 8 + 200, w.begin() + 8 + 206), std::string("ABAIXO"));
  }

  // Every byte value but the terminating zero, in the first three reject texts:
  // each shows as its Windows-1252 character (the five bytes the code page
  // leaves undefined as the C1 control of that value) and goes back unchanged
  // after an edit; a typed "Ç" goes out as 0xC7, and a character the code page
  // cannot hold is refused naming the row, the slot sent as it was read.
  void rejectTextsKeepEveryDeviceByte() {
    QStringList messages;
    // Error dialogs are collected instead of shown, so the refusal can be compared.
    setErrorPresenter([&messages](QWidget*, const QString& text) { messages << text; });
    w_->pages()->setCurrentWidget(find("TabPrinter"));
    click("GetErLb");
    device().channel.sendNextCmd();
    Bytes block(816, 0);
    std::string sent[4];
    // Bytes 1 to 255 are split 99 per text: 1 to 99 into slot 1, 100 to 198 into slot 2, and 199
    // to 255 into slot 3; slot i starts at offset 100 * i, so each keeps its terminating zero.
    for (int b = 1; b < 256; ++b) sent[1 + (b - 1) / 99] += static_cast<char>(b);
    for (size_t i = 1; i <= 3; ++i)
      std::copy(sent[i].begin(), sent[i].end(), block.begin() + 100 * i);
    lan2().writes.clear();
    lan2().receive(replyFrame(43, block));
    w_->repaintNow();
    auto* grid = find<ValueGrid>("GridErLb");
    const QString third = grid->item(3, 1)->text();
    // Slot 3 holds 255 - 198 = 57 characters and begins with byte 199, which is 0xC7.
    QCOMPARE(third.size(), 255 - 2 * 99);
    QCOMPARE(third.at(0), QChar(0x00C7));                              // byte 0xC7
    // Row 2 starts with byte 100, so byte b sits at index b - 100.
    QCOMPARE(grid->item(2, 1)->text().at(0x80 - 100), QChar(0x20AC));  // byte 0x80
    QCOMPARE(grid->item(2, 1)->text().at(0x81 - 100), QChar(0x0081));  // byte 0x81
    QCOMPARE(grid->item(2, 1)->text().at(0x9D - 100), QChar(0x009D));  // byte 0x9D
    QCOMPARE(third.back(), QChar(0x00FF));
    for (int row = 1; row <= 3; ++row)
      emit grid->valueCommitted(row, 1, grid->item(row, 1)->text());
    emit grid->valueCommitted(4, 1, QString::fromUcs4(U"\u00C7"));
    // The check mark has no place in the code page, so this commit is refused with the row's name
    // and row 5 keeps what was read, here nothing.
    emit grid->valueCommitted(5, 1, QString::fromUcs4(U"ok \u2713"));
    QCOMPARE(messages, QStringList{QString::fromUcs4(
                           U"Reject text Ja Apont: \"\u2713\" cannot be sent to the device (not "
                           U"in its code page)")});
    click("SetErLb");
    device().channel.sendNextCmd();
    const Bytes w = lan2().takeWrite();
    QCOMPARE(w.at(7), uint8_t{44});
    const auto slot = [&w](size_t i) {
      const auto at = w.begin() + 8 + 100 * static_cast<long>(i);
      // A slot's text runs up to its first zero byte, within its 100 bytes.
      return std::string(at, std::find(at, at + 100, uint8_t{0}));
    };
    for (size_t i = 1; i <= 3; ++i) QCOMPARE(slot(i), sent[i]);
    QCOMPARE(slot(4), std::string("\xC7"));
    QCOMPARE(slot(5), std::string());
    setErrorPresenter(nullptr);
  }

  // With AutoAck off and SelReg at 7, a "084" message resets SelReg to 0, logs a tab-separated
  // line in Memo10 that includes the 7, and appends the message itself to Memo2.
  void regPageAnswersAndLogs() {
    w_->pages()->setCurrentWidget(find("Reg"));
    QCOMPARE(find<QSpinBox>("SelReg")->value(), 1);
    QVERIFY(find<QCheckBox>("AutoAck")->isChecked());
    QCOMPARE(find<QSpinBox>("MobValCmd")->value(), 601);
    QCOMPARE(find<QPushButton>("Wkp")->text(), QStringLiteral("Wake Up"));
    QVERIFY(find<QPushButton>("TestMob")->isVisible());
    QVERIFY(!find<QSpinBox>("SelPeso")->isVisible());
    QVERIFY(!find<QPushButton>("RejPeso")->isVisible());
    find<QSpinBox>("SelReg")->setValue(7);
    find<QCheckBox>("AutoAck")->setChecked(false);
    portRec().receive(frameIntegratorText("084"));
    w_->repaintNow();
    QCOMPARE(find<QSpinBox>("SelReg")->value(), 0);
    QVERIFY(find<QPlainTextEdit>("Memo10")->toPlainText().endsWith(
        QStringLiteral("084\t7\t100\t102\t8")));
    QVERIFY(find<QPlainTextEdit>("Memo2")->toPlainText().endsWith(QStringLiteral("\n084")));
    click("Button7");
    // "Button7" starts a timer; firing the first fake timer by hand gives the value that Edit2
    // then shows.
    seams_->timers.at(0)->fire();
    w_->repaintNow();
    QCOMPARE(find<QLineEdit>("Edit2")->text(), QStringLiteral("62"));
    save("vantor-reg.png");
  }

  // The integrator's messages are the device's code page: Memo2 shows them as
  // their characters.
  void regMemoShowsTheDevicesCharacters() {
    w_->pages()->setCurrentWidget(find("Reg"));
    // Bytes 0xE3, 0x80 and 0x81 must show as ã, the euro sign and U+0081, the last of which the
    // code page leaves undefined.
    portRec().receive(frameIntegratorText("701\tJo\xE3o \x80\x81"));
    w_->repaintNow();
    QVERIFY2(find<QPlainTextEdit>("Memo2")->toPlainText().endsWith(
                 QString::fromUcs4(U"\n701\tJo\u00E3o \u20AC\u0081")),
             qPrintable(find<QPlainTextEdit>("Memo2")->toPlainText().right(40)));
  }

  // 20 000 messages in one go: the memos show the newest 5000 lines and the
  // repaint takes a moment, not the window.
  void aFloodKeepsTheNewestLines() {
    w_->pages()->setCurrentWidget(find("Reg"));
    Bytes flood;
    for (int i = 0; i < 20000; ++i) {
      const Bytes m = frameIntegratorText("544\x06" + std::to_string(i));
      flood.insert(flood.end(), m.begin(), m.end());
    }
    // All 20 000 frames arrive in one read, so a single repaint must handle them within 3000 ms.
    portRec().receive(flood);
    QElapsedTimer t;
    t.start();
    w_->repaintNow();
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    auto* memo2 = find<QPlainTextEdit>("Memo2");
    // Only the newest 5000 lines stay, and the last one is message 19999.
    QCOMPARE(memo2->blockCount(), 5000);
    QVERIFY(
        memo2->toPlainText().endsWith(QStringLiteral("544\x06"
                                                     "19999")));
  }
};

// The Q_OBJECT class is declared in this .cpp, so its moc output is included right after the main
// function.
QTEST_MAIN(TestPeripheralPages)
#include "tst_peripheral_pages.moc"
