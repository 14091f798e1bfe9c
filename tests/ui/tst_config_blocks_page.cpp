// The configuration blocks page ("System") with fake sockets: the controls
// and their captions, a block read, edited, refused and written, the block
// backup that waits for every block, the block file through the file dialog,
// and the values of a lost device greyed on both pages until read again.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "config_pages_fixture.h"

using namespace vantor;
using namespace vantor::test;

class TestConfigBlocksPage : public QObject, public ConfigPagesFixture {
  Q_OBJECT

 private slots:
  void init() { setUp(); }
  void cleanup() { tearDown(); }

  void controlsAndCaptions() {
    openWindow();
    const std::pair<const char*, const char*> buttons[] = {{"SaveParFile", "SaveParFile"},
                                                           {"GetParFile", "GetParFile"},
                                                           {"SetAllPar", "SetAllPar"},
                                                           {"GetPesoOn", "GetPesoOn"}};
    for (const auto& [name, caption] : buttons)
      QCOMPARE(find<QPushButton>(name)->text(), QString::fromUtf8(caption));
    for (const BlockLayout& b : blockLayouts()) {
      QCOMPARE(find<QPushButton>(b.getButton)->text(), QString::fromLatin1(b.getButton));
      QCOMPARE(find<QPushButton>(b.setButton)->text(), QString::fromLatin1(b.setButton));
      auto* grid = find<ValueGrid>(b.grid);
      QCOMPARE(grid->columnCount(), 2);
      QCOMPARE(size_t(grid->rowCount()), b.rowNames.size());
      for (int r = 0; r < grid->rowCount(); ++r) {
        QCOMPARE(grid->item(r, 0)->text(), QString::fromUtf8(b.rowNames[size_t(r)]));
        QVERIFY(!(grid->item(r, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(grid->item(r, 1)->flags() & Qt::ItemIsEditable);
      }
      // Every row is in sight without scrolling.
      QVERIFY2(
          grid->height() >= grid->rowViewportPosition(grid->rowCount() - 1) + grid->rowHeight(0),
          b.grid);
    }
    QCOMPARE(find<ValueGrid>("SysPar")->rowHeight(0), 16);
    QCOMPARE(find<ValueGrid>("SorterPar")->rowHeight(0), 20);
    QCOMPARE(find("CommPar")->toolTip(), QStringLiteral("Parâmetros comunicação"));
    QCOMPARE(find("GetComm")->toolTip(), QStringLiteral("Le parâmetros comunicação"));
    QCOMPARE(find<QGroupBox>("BkBox")->title(), QStringLiteral("BkBox"));
  }

  // However an edit ends, the core holds either the typed text or the old one,
  // never a part of the edit, and SetSys sends exactly what the cell then shows.
  void anEditReachesTheCoreOnlyWhenItEnds_data() { editEndRows("SysPar", "999"); }
  void anEditReachesTheCoreOnlyWhenItEnds() { checkAnEditReachesTheCoreOnlyWhenItEnds(); }

  // Values that arrive while a cell is edited leave its editor alone; an edit
  // that is cancelled, or ends with nothing typed, then shows what arrived,
  // and that is what SetSys sends.
  void aRefreshDuringAnEdit_data() { refreshRows("SysPar"); }
  void aRefreshDuringAnEdit() { checkARefreshDuringAnEdit(); }

  // SetAllPar overwrites every block of the device and asks first.
  void destructiveButtonsAskFirst_data() {
    destructiveRows({
        {"SetAllPar",
         {QStringLiteral("all 6 configuration blocks"),
          QStringLiteral("CommPar, ZeroPar, ProdPar, Ad104Par, SysPar, SorterPar"),
          QStringLiteral("85 values")},
         {23, 37, 25, 15, 11, 46}},
    });
  }
  void destructiveButtonsAskFirst() { checkDestructiveButtonAsksFirst(); }

  // The block backup's file dialogs, as those of the parameter tables.
  void fileDialogsSayWhatAndStartWhereTheyWereLastUsed_data() {
    fileDialogColumns();
    QTest::addRow("SaveParFile") << "SaveParFile" << int(FileDialogKind::Save)
                                 << "Save a block backup"
                                 << "ReadFilePar";
    QTest::addRow("GetParFile") << "GetParFile" << int(FileDialogKind::Open)
                                << "Load a block backup"
                                << "SaveFileAll";
  }
  void fileDialogsSayWhatAndStartWhereTheyWereLastUsed() {
    checkFileDialogSaysWhatAndStartsWhereLastUsed();
  }

  void aBlockIsReadEditedAndWritten() {
    openWindow();
    login("Velmor");
    w_->pages()->setCurrentWidget(find("System"));
    connectMain("127.0.0.9");
    click("GetZero");
    device().channel.sendNextCmd();
    QCOMPARE(int(lan2().takeWrite().at(7)), 36);
    Bytes zero;
    for (uint32_t v : {4294967295u, 2u, 3u, 4u, 5u, 6u, 77u, 88u}) putLe32(zero, v);
    lan2().receive(replyFrame(36, zero));
    w_->repaintNow();
    auto* grid = find<ValueGrid>("ZeroPar");
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("4294967295"));
    QCOMPARE(grid->item(5, 1)->text(), QStringLiteral("6"));

    QLineEdit* editor = typeInto(grid, 1, QStringLiteral("-1"));
    commit(editor);
    click("SetZero");
    device().channel.sendNextCmd();
    const Bytes request = lan2().takeWrite();
    QCOMPARE(int(request.at(7)), 37);
    QCOMPARE(le32(request, 8 + 4), 4294967295u);
    QCOMPARE(le32(request, 8 + 6 * 4), 77u);  // the values without a row go back as received
    QCOMPARE(le32(request, 8 + 7 * 4), 88u);

    // A cell that is no number keeps its write from being sent and is marked.
    auto* sys = find<ValueGrid>("SysPar");
    Bytes sysBlock;
    for (uint32_t v = 0; v < 30; ++v) putLe32(sysBlock, v);
    lan2().receive(replyFrame(37, {}));  // the zero block's write is answered
    ask(52, sysBlock);
    w_->repaintNow();
    QCOMPARE(sys->item(29, 1)->text(), QStringLiteral("29"));
    commit(typeInto(sys, 3, QStringLiteral("x1")));
    click("SetSys");
    device().channel.sendNextCmd();
    w_->repaintNow();
    QVERIFY(lan2().writes.empty());
    QCOMPARE(sys->item(3, 1)->background().color(), QColor(255, 160, 160));
    QVERIFY(find<QLabel>("BlockMessage")->text().contains(QStringLiteral("FiltroSW")));
    // Corrected, it goes out and the mark is gone.
    commit(typeInto(sys, 3, QStringLiteral("5")));
    click("SetSys");
    device().channel.sendNextCmd();
    w_->repaintNow();
    const Bytes sysWrite = lan2().takeWrite();
    QCOMPARE(int(sysWrite.at(7)), 11);
    QCOMPARE(le32(sysWrite, 8 + 3 * 4), 5u);
    QCOMPARE(sys->item(3, 1)->background().style(), Qt::NoBrush);
    QCOMPARE(find<QLabel>("BlockMessage")->text(), QString());
  }

  // "SaveParFile" waits until every block was read whole from the device or
  // loaded from a backup, and says which blocks to read until then; no file
  // dialog opens and no file is written meanwhile.
  void theBlockBackupWaitsForEveryBlock_data() {
    QTest::addColumn<bool>("fromBackup");
    QTest::addRow("read from the device") << false;
    QTest::addRow("loaded from a backup") << true;
  }
  void theBlockBackupWaitsForEveryBlock() {
    QFETCH(bool, fromBackup);
    openWindow();
    login("Velmor");
    w_->pages()->setCurrentWidget(find("System"));
    connectMain("127.0.0.151");
    const QString loaded = dir_->filePath(QStringLiteral("loaded"));
    const QString saved = dir_->filePath(QStringLiteral("saved"));
    QByteArray image;  // what the device or the loaded backup holds, in file order
    for (BlockId id : kBackupOrder) {
      const BlockLayout& b = blockLayout(id);
      for (size_t v = 0; v < b.values; ++v) {
        Bytes le;
        putLe32(le, uint32_t(codeNumber(b.readCode) * 1000 + v));
        image.append(reinterpret_cast<const char*>(le.data()), 4);
      }
    }
    QFile file(loaded);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    int dialogs = 0;
    QString choice;
    setFileChooser([&](QWidget*, const FileDialogRequest&) -> std::optional<QString> {
      ++dialogs;
      return choice;
    });
    auto* message = find<QLabel>("BlockMessage");
    const auto refused = [&](const QStringList& missing) {
      choice = saved;
      dialogs = 0;
      click("SaveParFile");
      QCOMPARE(dialogs, 0);
      QVERIFY(!QFileInfo::exists(saved));
      for (const BlockLayout& b : blockLayouts()) {
        const bool named = message->text().contains(QLatin1String(b.getButton));
        QVERIFY2(named == missing.contains(QLatin1String(b.getButton)),
                 qPrintable(message->text()));
      }
      QVERIFY2(message->text().contains(QStringLiteral("zeros")), qPrintable(message->text()));
    };

    refused({"GetComm", "GetZero", "GetProd", "GetHBM", "GetSys", "GetSorter"});
    if (fromBackup) {
      choice = loaded;
      click("GetParFile");
    } else {
      // A short reply fills nothing: still missing. The message follows the
      // reads as they arrive.
      const BlockLayout& sys = blockLayout(BlockId::Sys);
      ask(codeNumber(sys.readCode), Bytes(sys.bytes() - 4, 1));
      refused({"GetComm", "GetZero", "GetProd", "GetHBM", "GetSys", "GetSorter"});
      qsizetype at = 0;
      QStringList missing = {"GetComm", "GetZero", "GetProd", "GetHBM", "GetSys", "GetSorter"};
      for (BlockId id : kBackupOrder) {
        const BlockLayout& b = blockLayout(id);
        const QByteArray bytes = image.mid(at, qsizetype(b.bytes()));
        at += bytes.size();
        ask(codeNumber(b.readCode), Bytes(bytes.begin(), bytes.end()));
        w_->repaintNow();
        missing.removeOne(QLatin1String(b.getButton));
        if (!missing.isEmpty()) refused(missing);
      }
    }
    w_->repaintNow();
    // The refusal is gone; the message says what the last action did.
    QCOMPARE(message->text(),
             fromBackup ? loaded + QStringLiteral(" loaded: the six blocks") : QString());

    choice = saved;
    dialogs = 0;
    click("SaveParFile");
    QCOMPARE(dialogs, 1);
    QFile written(saved);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().toHex(), image.toHex());
  }

  // Values read from a device that is no longer connected are greyed, and the
  // page's line says they are not current, until they are read again.
  void valuesOfALostDeviceAreGreyedUntilReadAgain() {
    openWindow();
    login("Velmor");
    readAll("127.0.0.155");
    ask(codeNumber(blockLayout(BlockId::Sys).readCode),
        Bytes(blockLayout(BlockId::Sys).bytes(), 0));
    w_->repaintNow();
    auto* tables = find<ValueGrid>("GridParTabs");
    auto* sys = find<ValueGrid>("SysPar");
    QVERIFY(tables->isCurrent());
    QVERIFY(sys->isCurrent());
    lan2().fail();
    w_->repaintNow();
    QVERIFY(!tables->isCurrent());
    QVERIFY(!sys->isCurrent());
    QCOMPARE(find<QLabel>("ParProgress")->text(), QString::fromUtf8(ParTables::kNotCurrent));
    QCOMPARE(tables->item(0, 1)->foreground().color(),
             tables->palette().color(QPalette::Disabled, QPalette::Text));
    // Connected again: the lines ask only for the read.
    connectMain("127.0.0.155");
    w_->repaintNow();
    QVERIFY(!tables->isCurrent());
    for (const char* line : {"ParProgress", "BlockMessage"})
      QCOMPARE(find<QLabel>(line)->text(), QStringLiteral("not current: read again"));
    readAll("127.0.0.155");
    QVERIFY(tables->isCurrent());
    QVERIFY(!sys->isCurrent());  // not read again yet
  }

  void theBlockFileAndItsCancelledDialog() {
    openWindow();
    login("Velmor");
    w_->pages()->setCurrentWidget(find("System"));
    const QString path = dir_->filePath(QStringLiteral("blocos"));
    std::optional<QString> choice = path;
    setFileChooser([&](QWidget*, const FileDialogRequest&) { return choice; });
    // A backup needs every block read first; the device holds zeros.
    connectMain("127.0.0.152");
    for (const BlockLayout& b : blockLayouts()) ask(codeNumber(b.readCode), Bytes(b.bytes(), 0));
    w_->repaintNow();
    auto* comm = find<ValueGrid>("CommPar");
    commit(typeInto(comm, 0, QStringLiteral("123")));
    click("SaveParFile");
    QCOMPARE(QFileInfo(path).size(),
             qint64(340));  // the blocks as they stand: the edit is not in it
    click("GetParFile");
    QCOMPARE(comm->item(0, 1)->text(), QStringLiteral("0"));
    QCOMPARE(find<QLabel>("BlockMessage")->text(),
             path + QStringLiteral(" loaded: the six blocks"));

    commit(typeInto(comm, 0, QStringLiteral("9")));
    choice = std::nullopt;
    click("GetParFile");  // cancelled: the grids still show the blocks again
    QCOMPARE(comm->item(0, 1)->text(), QStringLiteral("0"));

    // SetAllPar writes the six blocks in the file's order.
    click("SetAllPar");
    std::vector<int> codes;
    for (int turn = 0; turn < 20 && device().channel.queue().size() > 0; ++turn) {
      device().channel.sendNextCmd();
      while (!lan2().writes.empty()) {
        codes.push_back(lan2().takeWrite().at(7));
        lan2().receive(replyFrame(codes.back(), {}));  // a reply may send the next at once
      }
    }
    QCOMPARE(codes, (std::vector<int>{23, 37, 25, 15, 11, 46}));
    w_->repaintNow();
    QCOMPARE(find<QLabel>("BlockMessage")->text(),
             QStringLiteral("All 6 blocks written: SetComm, SetZero, SetProd, SetHBM, SetSys, "
                            "SetSorter"));
  }
};

QTEST_MAIN(TestConfigBlocksPage)
#include "tst_config_blocks_page.moc"
