// The parameter tables page ("System2") with fake sockets and a hand-written
// table device: the controls and their captions, reading all tables into the
// list and the grid, a typed cell that survives a refresh and is sent by
// "Save Tab", the save buttons by access level, and the table file through
// the file dialog.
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

class TestParTablesPage : public QObject, public ConfigPagesFixture {
  Q_OBJECT

 private slots:
  void init() { setUp(); }
  void cleanup() { tearDown(); }

  void controlsAndCaptions() {
    openWindow();
    const std::pair<const char*, const char*> buttons[] = {
        {"GetAllPar", "Read All"},      {"GetTab", "Read Tab"},
        {"SavePar", "Save Tab"},        {"SaveDef", "Save Def"},
        {"SaveAllDef", "Save All Def"}, {"SaveFileAll", "Save File"},
        {"ReadFilePar", "Read File"},   {"SaveAllPar", "Save All ->Device"}};
    for (const auto& [name, caption] : buttons)
      QCOMPARE(find<QPushButton>(name)->text(), QString::fromUtf8(caption));
    QCOMPARE(find<QGroupBox>("GroupFile")->title(), QStringLiteral("Group File"));
    QCOMPARE(find<QCheckBox>("DefOn")->text(), QStringLiteral("Def On"));
    QCOMPARE(find<QComboBox>("ListTabs")->placeholderText(), QStringLiteral("ListTabs"));
    QCOMPARE(find<QLineEdit>("HelpPar")->text(), QStringLiteral("HelpPar"));
    QCOMPARE(find<QLineEdit>("RangePar")->text(), QStringLiteral("RangePar"));
    QVERIFY(find<QLineEdit>("RangePar")->font().bold());
    QCOMPARE(find<QLineEdit>("RangePar")->font().pixelSize(), 16);
    QCOMPARE(find<ValueGrid>("GridParTabs")->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(find<ValueGrid>("GridParTabs")->columnWidth(0), 160);
    // Before the first table list.
    for (const char* hidden : {"PanelSave", "GroupFile", "SaveDef", "SaveAllDef"})
      QVERIFY2(find(hidden)->isHidden(), hidden);
  }

  void readAllFillsTheListAndTheGrid() {
    openWindow();
    readAll();
    QVERIFY(messages_.isEmpty());
    auto* list = find<QComboBox>("ListTabs");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(2), QStringLiteral("Servico"));
    QCOMPARE(list->currentIndex(), 0);
    auto* grid = find<ValueGrid>("GridParTabs");
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("Tolerancia"));
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("7"));
    QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("4294967295"));
    QCOMPARE(grid->toolTip(), QStringLiteral("Pesagem"));
    QCOMPARE(find<QLabel>("LabelTabSgn")->text(), QStringLiteral("OPERATIONAL USER"));
    QCOMPARE(find<QLineEdit>("HelpPar")->text(), QStringLiteral("peso alvo"));
    QCOMPARE(find<QLineEdit>("RangePar")->text(), QStringLiteral("DEF: 500 g [10 - 5000]"));
    QCOMPARE(find<QLabel>("ParProgress")->text(), QStringLiteral("3 tables read: 4 values"));
    QVERIFY(!find("PanelSave")->isHidden());
    QVERIFY(!find("GroupFile")->isHidden());

    // Choosing a row shows its help and range; choosing a table shows it.
    grid->setCurrentCell(2, 1);
    w_->repaintNow();
    QCOMPARE(find<QLineEdit>("RangePar")->text(), QStringLiteral("DEF: -1 g [0 - -1]"));
    list->setCurrentIndex(2);
    emit list->activated(2);
    w_->repaintNow();
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Modo"));
    QCOMPARE(find<QLabel>("LabelTabSgn")->text(), QStringLiteral("SERVICE USER"));
  }

  // A refresh leaves the open editor alone, and "Save Tab" sends the typed
  // value with its neighbours.
  void aTypedCellSurvivesARefreshAndIsSaved() {
    openWindow();
    readAll();
    login("two");  // the device's code of level 2
    QCOMPARE(device().access.level(), 2);
    auto* grid = find<ValueGrid>("GridParTabs");
    QLineEdit* editor = typeInto(grid, 1, QStringLiteral("42"));
    QVERIFY(editor);
    // The core hears the text when the edit ends.
    QCOMPARE(device().parTables.controls.gridParTabs.at(1).value, std::string("7"));
    // A re-read brings another value for that row while it is being typed.
    device().parTables.store().table(0).params[1].value = 9;
    device().parTables.store().table(0).params[0].value = 600;
    device().parTables.showTable(0);
    w_->repaintNow();
    QCOMPARE(editor->text(), QStringLiteral("42"));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("600"));  // the other rows are refreshed
    commit(editor);
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("42"));
    QCOMPARE(device().parTables.controls.gridParTabs.at(1).value, std::string("42"));

    dev_.requests.clear();
    click("SavePar");
    serve();
    QVERIFY(messages_.isEmpty());
    QCOMPARE(dev_.tableWrites(), std::vector<int>{0});
    const Bytes& sent = dev_.requests.at(0).second;
    QCOMPARE(sent.size(), size_t(1 + 3 * 4));
    QCOMPARE(le32(sent, 1), 600u);
    QCOMPARE(le32(sent, 5), 42u);
    QCOMPARE(le32(sent, 9), 4294967295u);
    QCOMPARE(dev_.tables[0].params[1].value, 42u);

    // A cell that is not a number: the window's error message, nothing sent.
    commit(typeInto(grid, 0, QStringLiteral("abc")));
    dev_.requests.clear();
    click("SavePar");
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].contains(QStringLiteral("abc")), qPrintable(messages_[0]));
    QVERIFY((device().channel.queue().size() == 0));
  }

  // However an edit ends, the core holds either the typed text or the old one,
  // never a part of the edit, and "Save Tab" sends exactly what the cell then shows.
  void anEditReachesTheCoreOnlyWhenItEnds_data() { editEndRows("GridParTabs", "42"); }
  void anEditReachesTheCoreOnlyWhenItEnds() { checkAnEditReachesTheCoreOnlyWhenItEnds(); }

  // Values that arrive while a cell is edited leave its editor alone; an edit
  // that is cancelled, or ends with nothing typed, then shows what arrived,
  // and that is what "Save Tab" sends.
  void aRefreshDuringAnEdit_data() { refreshRows("GridParTabs"); }
  void aRefreshDuringAnEdit() { checkARefreshDuringAnEdit(); }

  void saveButtonsFollowTheTableLevelAndTheAccessLevel() {
    openWindow();
    readAll();
    auto* list = find<QComboBox>("ListTabs");
    list->setCurrentIndex(2);
    emit list->activated(2);  // level 2: needs level 3
    struct Case {
      const char* password;
      int level;
      bool panel, savePar, saveAllDef;
    };
    const Case cases[] = {{"one", 1, false, false, false},
                          {"two", 2, true, false, false},
                          {"three", 3, true, true, true},
                          {"Velmor", 4, true, true, true}};
    login("two");  // "Def On" sits in PanelSave, which needs level 2
    clickBox("DefOn");
    w_->repaintNow();
    QVERIFY(device().parTables.controls.defOn);
    device().access.FormDblClick();
    for (const Case& c : cases) {
      login(c.password);
      QCOMPARE(int(device().access.level()), c.level);
      QCOMPARE(find("PanelSave")->isEnabled(), c.panel);
      QCOMPARE(find("SavePar")->isEnabled(), c.savePar);
      QCOMPARE(find("SaveDef")->isEnabled(), c.savePar);
      QCOMPARE(find("SaveAllDef")->isEnabled(), c.saveAllDef);
      QCOMPARE(!find("SaveAllPar")->isHidden(), c.level >= 3);
      QVERIFY(!find("SaveDef")->isHidden());
      device().access.FormDblClick();  // log out
    }
    login("two");
    clickBox("DefOn");
    w_->repaintNow();
    QVERIFY(find("SaveDef")->isHidden());
    QVERIFY(find("SaveAllDef")->isHidden());
  }

  // The page's line shows the outcome of the operation run last, never one
  // left from an earlier one, and names a cell a write kept at its old value.
  void theLineShowsTheLastOperationsOutcome() {
    openWindow();
    readAll();
    login("three");
    auto* line = find<QLabel>("ParProgress");
    clickBox("DefOn");
    w_->repaintNow();
    click("SaveAllDef");
    serve();
    QCOMPARE(line->text(), QStringLiteral("3 tables written, read back"));
    click("GetAllPar");
    serve();
    QCOMPARE(line->text(), QStringLiteral("3 tables read: 4 values"));
    click("GetTab");
    serve();
    QCOMPARE(line->text(), QStringLiteral("Table Pesagem read: 3 values"));

    commit(typeInto(find<ValueGrid>("GridParTabs"), 1, QStringLiteral("60")));
    click("SavePar");
    serve();
    QCOMPARE(
        line->text(),
        QStringLiteral("Table Pesagem written: 3 values; Tolerancia: 60 outside 0..50, kept 5"));
    QCOMPARE(dev_.tables[0].params[1].value, 5u);
  }

  // A link that drops leaves the save panel and the file group in place, so
  // the tables read can still be saved to a file.
  void theFileGroupStaysWhenTheLinkDrops() {
    openWindow();
    readAll();
    lan2().fail();
    w_->repaintNow();
    QVERIFY(!find("PanelSave")->isHidden());
    QVERIFY(!find("GroupFile")->isHidden());
    const QString path = dir_->filePath(QStringLiteral("lidas"));
    setFileChooser(
        [&](QWidget*, const FileDialogRequest&) -> std::optional<QString> { return path; });
    click("SaveFileAll");
    QCOMPARE(find<QLabel>("ParProgress")->text(), QStringLiteral("3 tables saved to ") + path);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("Tolerancia"));
  }

  void theTableFileGoesThroughTheDialogs() {
    openWindow();
    readAll();
    login("three");
    const QString path = dir_->filePath(QStringLiteral("tabelas"));  // no extension is added
    std::vector<FileDialogKind> asked;
    setFileChooser([&](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
      asked.push_back(request.mode);
      return path;
    });
    QVERIFY(!find("SaveAllPar")->isEnabled());
    click("SaveFileAll");
    QVERIFY(QFileInfo::exists(path));
    device().parTables.store().table(0).params[1].value = 0;  // loading puts it back
    click("ReadFilePar");
    QCOMPARE(asked, (std::vector<FileDialogKind>{FileDialogKind::Save, FileDialogKind::Open}));
    const QString memo = find<QPlainTextEdit>("Memo7")->toPlainText();
    QVERIFY2(memo.startsWith(QStringLiteral("Version OK\n0 Pesagem\n1 Vazia\n2 Servico")),
             qPrintable(memo));
    QVERIFY(!memo.contains(QStringLiteral("not found")));
    QCOMPARE(find<ValueGrid>("GridParTabs")->item(1, 1)->text(), QStringLiteral("7"));
    QVERIFY(find("SaveAllPar")->isEnabled());

    // A cancelled dialog leaves everything as it is.
    setFileChooser(
        [](QWidget*, const FileDialogRequest&) -> std::optional<QString> { return std::nullopt; });
    click("ReadFilePar");
    QCOMPARE(find<QPlainTextEdit>("Memo7")->toPlainText(), memo);
    QVERIFY(find("SaveAllPar")->isEnabled());
  }

  // Each button that overwrites the device or restarts it asks first, naming
  // what is overwritten and how much; only going ahead queues its commands.
  void destructiveButtonsAskFirst_data() {
    destructiveRows({
        {"Reset", {QStringLiteral("127.0.0.150"), QStringLiteral("Restarts")}, {82}},
        {"SaveAllDef", {allTables(), QStringLiteral("default")}, {63}},
        {"SaveAllPar", {allTables(), QStringLiteral("tabelas.txt")}, {63}},
    });
  }
  void destructiveButtonsAskFirst() { checkDestructiveButtonAsksFirst(); }

  // Each file dialog says what it saves or loads, offers "All files" beside
  // the design's filters, and starts in the folder last used for its kind of
  // file, also in the next run; a folder that is gone gives the current one.
  void fileDialogsSayWhatAndStartWhereTheyWereLastUsed_data() {
    fileDialogColumns();
    QTest::addRow("SaveFileAll") << "SaveFileAll" << int(FileDialogKind::Save)
                                 << "Save the parameter tables"
                                 << "GetParFile";
    QTest::addRow("ReadFilePar") << "ReadFilePar" << int(FileDialogKind::Open)
                                 << "Load the parameter tables"
                                 << "SaveParFile";
  }
  void fileDialogsSayWhatAndStartWhereTheyWereLastUsed() {
    checkFileDialogSaysWhatAndStartsWhereLastUsed();
  }

  void aSuffixlessFileShowsWhenOpenedAgain_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("open");
    QTest::addRow("parameter tables") << "System2"
                                      << "SaveFileAll"
                                      << "ReadFilePar";
    QTest::addRow("block backup") << "System"
                                  << "SaveParFile"
                                  << "GetParFile";
  }
  void aSuffixlessFileShowsWhenOpenedAgain() {
    QFETCH(QString, page);
    QFETCH(QString, save);
    QFETCH(QString, open);
    checkASuffixlessFileShowsWhenOpenedAgain(
        page.toLatin1().constData(), save.toLatin1().constData(), open.toLatin1().constData());
  }
};

QTEST_MAIN(TestParTablesPage)
#include "tst_par_tables_page.moc"
