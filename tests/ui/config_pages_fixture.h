// The "System" and "SystemBin" pages on fake sockets with a hand-written table
// device behind the main link: what the page tests of both share, and the
// checks they run, each page on its own grid, buttons and file dialogs.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/settings_file.h"
#include "base/data_dir.h"
#include "config/config_block.h"
#include "support/fakes.h"
#include "support/table_device.h"
#include "ui/confirm.h"
#include "ui/file_choice.h"
#include "ui/guarded.h"
#include "ui/tqxvantor.h"
#include "ui/value_grid.h"
#include "ui/window_settings.h"
#include "window_fixture.h"

namespace vantor::test {

inline uint32_t le32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16) |
         static_cast<uint32_t>(b.at(at + 3)) << 24;
}
// How a test ends the edit of a grid cell.
enum class EditEnd { Escape, Enter, Tab, ClickOtherCell, ClickSave };
inline const char* endName(EditEnd end) {
  switch (end) {
    case EditEnd::Escape:
      return "Escape";
    case EditEnd::Enter:
      return "Enter";
    case EditEnd::Tab:
      return "Tab";
    case EditEnd::ClickOtherCell:
      return "click on another cell";
    case EditEnd::ClickSave:
      return "click on the save button";
  }
  return "";
}

class ConfigPagesFixture : public WindowFixture {
 protected:
  TableDevice dev_;
  QStringList messages_;
  QList<Confirmation> asked_;  // every question a button asked
  bool goAhead_ = true;        // the answer to it

  // Sends what the clicks queued; the table device answers it and what it chains.
  void serve() {
    while (!(device().channel.queue().size() == 0) || !lan2().writes.empty()) {
      device().channel.sendNextCmd();
      dev_.serve(lan2());
    }
    w_->repaintNow();
  }
  // A check box is clicked on its indicator, wherever its layout puts the text.
  void clickBox(const char* name) {
    auto* box = find<QCheckBox>(name);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }
  void login(const char* password) {
    device().access.passwordDialogClosed(password);
    w_->repaintNow();
  }
  void readAll(const char* host = "127.0.0.9") {
    w_->pages()->setCurrentWidget(find("System2"));
    connectMain(host);
    click("GetAllPar");
    serve();
  }
  // Ends an edit with Return; the grid takes the text in on the next turn of the event loop.
  void commit(QLineEdit* editor) {
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  // Opens the editor of a value cell and types `text` into it.
  QLineEdit* typeInto(ValueGrid* grid, int row, const QString& text) {
    grid->setCurrentCell(row, 1);
    grid->editItem(grid->item(row, 1));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, 1)));
    if (!editor) return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
  }

  // The two grids under test: the parameter table "Pesagem" on the System page
  // (row 1 shows 7 and takes 0 to 50, saved by "Save Tab") and the Sys block on the SystemBin
  // page (row 3 shows 3, written by SetSys).
  struct GridUnderTest {
    const char* grid;
    const char* save;
    int row;
    uint32_t shown;      // what the edited row shows before the edit
    uint32_t refreshed;  // what it holds after refreshFromCore()
  };
  static GridUnderTest gridUnderTest(const QString& name) {
    if (name == QLatin1String("GridParTabs")) return {"GridParTabs", "SavePar", 1, 7, 9};
    return {"SysPar", "SetSys", 3, 3, 103};
  }
  static Bytes sysBlock(uint32_t offset) {
    Bytes block;
    for (uint32_t v = 0; v < 30; ++v) putLe32(block, v + offset);
    return block;
  }
  // Opens the window with the grid filled from the device and its save button usable.
  ValueGrid* showGrid(const GridUnderTest& g) {
    openWindow();
    w_->activateWindow();  // an editor loses its focus only in the active window
    if (!QTest::qWaitForWindowActive(w_.get())) return nullptr;
    if (QLatin1String(g.grid) == QLatin1String("GridParTabs")) {
      readAll();
      login("two");
    } else {
      login("Velmor");
      w_->pages()->setCurrentWidget(find("System"));
      connectMain("127.0.0.9");
      ask(52, sysBlock(0));
      w_->repaintNow();
    }
    return find<ValueGrid>(g.grid);
  }
  // The text the core holds for the row of the grid.
  std::string coreCell(const GridUnderTest& g) {
    if (QLatin1String(g.grid) == QLatin1String("GridParTabs"))
      return device().parTables.controls.gridParTabs.at(size_t(g.row)).value;
    return device().configBlocks.controls.cells[index(BlockId::Sys)].at(size_t(g.row));
  }
  // The device sends new values for every row of the grid.
  void refreshFromCore(const GridUnderTest& g) {
    if (QLatin1String(g.grid) == QLatin1String("GridParTabs")) {
      device().parTables.store().table(0).params[0].value = 600;
      device().parTables.store().table(0).params[1].value = 9;
      device().parTables.showTable(0);
    } else {
      ask(52, sysBlock(100));
    }
    w_->repaintNow();
  }
  // The parameter bytes of the write that saving the grid must send, with
  // `value` in the edited row.
  static Bytes expectedWrite(const GridUnderTest& g, uint32_t value, bool refreshed) {
    Bytes out;
    if (QLatin1String(g.grid) == QLatin1String("GridParTabs")) {
      out.push_back(0);  // table 0
      putLe32(out, refreshed ? 600 : 500);
      putLe32(out, value);
      putLe32(out, 4294967295u);
      return out;
    }
    out = sysBlock(refreshed ? 100 : 0);
    Bytes v;
    putLe32(v, value);
    std::copy(v.begin(), v.end(), out.begin() + 4 * g.row);
    return out;
  }
  // Clicks the grid's save button and returns the parameter bytes of the write it sent.
  Bytes saveGrid(const GridUnderTest& g) {
    dev_.requests.clear();
    lan2().writes.clear();
    click(g.save);
    if (QLatin1String(g.grid) == QLatin1String("GridParTabs")) {
      serve();
      const std::vector<int> writes = dev_.tableWrites();
      if (writes != std::vector<int>{0}) return {};
      for (const auto& [code, params] : dev_.requests)
        if (code == 63) return params;
      return {};
    }
    device().channel.sendNextCmd();
    const Bytes request = lan2().takeWrite();
    if (request.size() < 11 || request.at(7) != 11) return {};
    w_->repaintNow();
    return Bytes(request.begin() + 8, request.end() - 3);
  }
  static QByteArray toHex(const Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())).toHex(' ');
  }

  // For the init() and cleanup() of a page test.
  void setUp() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    seams_ = std::make_unique<FakeSeams>();
    messages_.clear();
    setErrorPresenter([this](QWidget*, const QString& text) { messages_ << text; });
    asked_.clear();
    goAhead_ = true;
    setConfirmPresenter([this](QWidget*, const Confirmation& question) {
      asked_ << question;
      return goAhead_;
    });
    dev_ = TableDevice{};
    dev_.tables = {
        {"Pesagem",
         0,
         {{"Alvo", "peso alvo", "g", 10, 5000, 500, 500},
          {"Tolerancia", "tolerancia", "g", 0, 50, 5, 7},
          {"Maximo", "maximo absoluto", "g", 0, 4294967295u, 4294967295u, 4294967295u}}},
        {"Vazia", 1, {}},
        {"Servico", 2, {{"Modo", "modo", "", 0, 3, 1, 2}}},
    };
  }
  void tearDown() {
    w_.reset();
    seams_.reset();
    dir_.reset();
    setFileChooser(nullptr);
    setConfirmPresenter(nullptr);
  }

  // The rows of checkAnEditReachesTheCoreOnlyWhenItEnds() for one grid, `typed` into it.
  static void editEndRows(const char* grid, const char* typed) {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("committed");
    const std::pair<EditEnd, bool> ends[] = {{EditEnd::Escape, false},
                                             {EditEnd::Enter, true},
                                             {EditEnd::Tab, true},
                                             {EditEnd::ClickOtherCell, true},
                                             {EditEnd::ClickSave, true}};
    for (const auto& [end, committed] : ends)
      QTest::addRow("%s", endName(end))
          << QString::fromLatin1(grid) << QString::fromLatin1(typed) << int(end) << committed;
  }
  void checkAnEditReachesTheCoreOnlyWhenItEnds() {
    QFETCH(QString, grid);
    QFETCH(QString, typed);
    QFETCH(int, end);
    QFETCH(bool, committed);
    const GridUnderTest g = gridUnderTest(grid);
    ValueGrid* view = showGrid(g);
    QVERIFY(view);
    const QString shown = QString::number(g.shown);
    QCOMPARE(view->item(g.row, 1)->text(), shown);

    QLineEdit* editor = typeInto(view, g.row, typed);
    QVERIFY(editor);
    QCOMPARE(editor->text(), typed);
    QCOMPARE(coreCell(g), shown.toStdString());  // nothing of it while typing

    switch (EditEnd(end)) {
      case EditEnd::Escape:
        QTest::keyClick(editor, Qt::Key_Escape);
        break;
      case EditEnd::Enter:
        QTest::keyClick(editor, Qt::Key_Return);
        break;
      case EditEnd::Tab:
        QTest::keyClick(editor, Qt::Key_Tab);
        break;
      case EditEnd::ClickOtherCell: {
        const QRect other = view->visualItemRect(view->item(g.row + 1, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, other.center());
        break;
      }
      case EditEnd::ClickSave:
        break;  // the click on the save button below ends it
    }
    QCoreApplication::processEvents();
    const QString kept = committed ? typed : shown;
    if (EditEnd(end) != EditEnd::ClickSave) {
      QVERIFY(view->indexWidget(view->model()->index(g.row, 1)) == nullptr);
      QCOMPARE(view->item(g.row, 1)->text(), kept);
      QCOMPARE(coreCell(g), kept.toStdString());
    }
    if (EditEnd(end) == EditEnd::Tab)  // on to the value of the next row
      QCOMPARE(view->currentIndex(), view->model()->index(g.row + 1, 1));

    const Bytes sent = saveGrid(g);
    QVERIFY(messages_.isEmpty());
    QCOMPARE(toHex(sent), toHex(expectedWrite(g, kept.toUInt(), false)));
    QCOMPARE(view->item(g.row, 1)->text(), kept);
  }

  // The rows of checkARefreshDuringAnEdit() for one grid.
  static void refreshRows(const char* grid) {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("committed");
    const QString name = QString::fromLatin1(grid);
    QTest::addRow("typed, Escape") << name << QStringLiteral("42") << int(EditEnd::Escape) << false;
    QTest::addRow("typed, Enter") << name << QStringLiteral("42") << int(EditEnd::Enter) << true;
    QTest::addRow("nothing typed, Enter") << name << QString() << int(EditEnd::Enter) << false;
  }
  void checkARefreshDuringAnEdit() {
    QFETCH(QString, grid);
    QFETCH(QString, typed);
    QFETCH(int, end);
    QFETCH(bool, committed);
    const GridUnderTest g = gridUnderTest(grid);
    ValueGrid* view = showGrid(g);
    QVERIFY(view);
    QLineEdit* editor = typeInto(view, g.row, typed);
    QVERIFY(editor);
    const QString inEditor = editor->text();
    refreshFromCore(g);
    QCOMPARE(editor->text(), inEditor);
    QCOMPARE(view->item(g.row - 1, 1)->text(),
             QString::number(grid == QLatin1String("SysPar") ? 102 : 600));
    QCOMPARE(coreCell(g), std::to_string(g.refreshed));

    QTest::keyClick(editor, EditEnd(end) == EditEnd::Escape ? Qt::Key_Escape : Qt::Key_Return);
    QCoreApplication::processEvents();
    const QString kept = committed ? typed : QString::number(g.refreshed);
    QCOMPARE(view->item(g.row, 1)->text(), kept);
    QCOMPARE(coreCell(g), kept.toStdString());
    QCOMPARE(toHex(saveGrid(g)), toHex(expectedWrite(g, kept.toUInt(), true)));
  }

  // A button of checkDestructiveButtonAsksFirst(), what its question must
  // name and the commands of going ahead.
  struct DestructiveButton {
    const char* button;
    QStringList named;
    QList<int> queued;
  };
  static void destructiveRows(std::initializer_list<DestructiveButton> rows) {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("goAhead");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QList<int>>("queued");
    for (const DestructiveButton& r : rows)
      for (bool go : {true, false})
        QTest::addRow("%s %s", r.button, go ? "go ahead" : "cancelled")
            << QString::fromLatin1(r.button) << go << r.named << r.queued;
  }
  // What the question of a parameter table button names: all of the tables.
  static QString allTables() {
    return QStringLiteral(
        "all 4 parameters of the device's 3 parameter tables (Pesagem, Vazia, Servico)");
  }
  void checkDestructiveButtonAsksFirst() {
    QFETCH(QString, button);
    QFETCH(bool, goAhead);
    QFETCH(QStringList, named);
    QFETCH(QList<int>, queued);
    openWindow();
    login("Velmor");
    readAll("127.0.0.150");
    if (button == QLatin1String("SaveAllDef")) {
      clickBox("DefOn");
      w_->repaintNow();
    } else if (button == QLatin1String("SaveAllPar")) {
      const QString path = dir_->filePath(QStringLiteral("tabelas.txt"));
      setFileChooser(
          [&](QWidget*, const FileDialogRequest&) -> std::optional<QString> { return path; });
      click("SaveFileAll");
      click("ReadFilePar");
    } else if (button == QLatin1String("SetAllPar")) {
      w_->pages()->setCurrentWidget(find("System"));
      QVERIFY(device().configBlocks.takeBackupImage(Bytes(340, 1), "blocks.bin"));
    }
    device().channel.clearQueue();
    dev_.requests.clear();
    asked_.clear();
    goAhead_ = goAhead;

    click(button.toLatin1().constData());
    QCOMPARE(asked_.size(), 1);
    const Confirmation& question = asked_.front();
    QVERIFY(!question.title.isEmpty());
    QVERIFY(!question.proceed.isEmpty());
    for (const QString& part : named)
      QVERIFY2(question.text.contains(part), qPrintable(question.text + " lacks " + part));
    QList<int> codes;
    for (size_t i = 0; i < device().channel.queue().size(); ++i)
      codes << codeNumber(device().channel.queue().at(i));
    QCOMPARE(codes, goAhead ? queued : QList<int>{});

    if (button == QLatin1String("SaveAllDef") || button == QLatin1String("SaveAllPar")) {
      serve();
      const std::vector<int> written = goAhead ? std::vector<int>{0, 1, 2} : std::vector<int>{};
      QCOMPARE(dev_.tableWrites(), written);
      // "Save All Def" puts the defaults into the tables only when it goes ahead.
      const uint32_t tolerancia = button == QLatin1String("SaveAllDef") && goAhead ? 5 : 7;
      QCOMPARE(dev_.tables[0].params[1].value, tolerancia);
      QCOMPARE(device().parTables.store().table(0).params[1].value, tolerancia);
    }
  }

  // The columns of checkFileDialogSaysWhatAndStartsWhereLastUsed().
  static void fileDialogColumns() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("otherKind");  // a button of the other kind of file
  }
  void checkFileDialogSaysWhatAndStartsWhereLastUsed() {
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, otherKind);
    const QString folder = dir_->filePath(QStringLiteral("chosen folder"));
    QVERIFY(QDir().mkpath(folder));
    QList<FileDialogRequest> requests;
    setFileChooser([&](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
      requests << request;
      return folder + QStringLiteral("/file.txt");
    });
    // Both file groups at hand: the tables read, every block read.
    const auto run = [&] {
      seams_ = std::make_unique<FakeSeams>();
      openWindow();
      login("Velmor");
      readAll("127.0.0.153");
      for (const BlockLayout& b : blockLayouts()) ask(codeNumber(b.readCode), Bytes(b.bytes(), 0));
      w_->repaintNow();
      requests.clear();
    };
    const auto clickOn = [&](const QString& name) {
      w_->pages()->setCurrentWidget(find(
          name == QLatin1String("GetParFile") || name == QLatin1String("SaveParFile") ? "System"
                                                                                      : "System2"));
      click(name.toLatin1().constData());
      return requests.isEmpty() ? FileDialogRequest{} : requests.takeLast();
    };

    run();
    FileDialogRequest first = clickOn(button);
    QCOMPARE(int(first.mode), mode);
    QCOMPARE(first.title, title);
    const bool blocks =
        button == QLatin1String("SaveParFile") || button == QLatin1String("GetParFile");
    QCOMPARE(first.filters,
             (QStringList{blocks ? "Block backup, 340 bytes (*.bin)" : "Parameter tables (*.txt)",
                          "All files (*)"}));
    if (first.mode == FileDialogKind::Save)
      QCOMPARE(QFileInfo(first.suggestedName).suffix(), QString(blocks ? "bin" : "txt"));
    QCOMPARE(first.folder, QDir::currentPath());

    w_.reset();  // the next run
    run();
    QCOMPARE(clickOn(otherKind).folder, QDir::currentPath());  // the other kind's own folder
    QCOMPARE(clickOn(button).folder, folder);

    // The window's settings file lies beside the settings record, which keeps its 42 bytes.
    w_.reset();
    const QString data = dir_->path();
    QVERIFY(QFileInfo::exists(data + "/" + WindowSettings::kFileName));
    const std::string record = settingsPath(withTrailingSlash(data.toStdString()), kWindowCaption);
    QCOMPARE(QFileInfo(QString::fromStdString(record)).size(), qint64(42));
    QVERIFY(readSettingsFile(record).has_value());

    QVERIFY(QDir(folder).removeRecursively());
    run();
    QCOMPARE(clickOn(button).folder, QDir::currentPath());
  }

  // A file saved under a name without the usual suffix shows when that kind
  // of file is opened again, on the kind's own filter, also in the next run.
  void checkASuffixlessFileShowsWhenOpenedAgain(const char* page, const char* save,
                                                const char* open) {
    const QString path = dir_->filePath(QStringLiteral("backup of monday"));
    QList<FileDialogRequest> requests;
    setFileChooser([&](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
      requests << request;
      return path;
    });
    for (int run = 0; run < 2; ++run) {
      seams_ = std::make_unique<FakeSeams>();
      openWindow();
      login("Velmor");
      readAll("127.0.0.153");
      for (const BlockLayout& b : blockLayouts()) ask(codeNumber(b.readCode), Bytes(b.bytes(), 0));
      w_->pages()->setCurrentWidget(find(page));
      w_->repaintNow();
      requests.clear();
      if (run == 0) click(save);
      QVERIFY(QFileInfo::exists(path));
      click(open);
      QVERIFY(!requests.isEmpty());
      const QStringList shown = filterPatterns(requests.last().filters.first());
      QVERIFY2(QDir::match(shown, QFileInfo(path).fileName()),
               qPrintable(requests.last().filters.first()));
      QCOMPARE(requests.last().filters.last(), QStringLiteral("All files (*)"));
      w_.reset();
    }
  }
};

}  // namespace vantor::test
