// The "Produto" page with fake sockets and a hand-written product device:
// the controls and their captions, the whole download into the list and the
// grid, a typed cell sent by "Set Sel Prod", a refused cell shown red, "Mk New
// Prod", and the product file through the file dialogs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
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
#include "support/fakes.h"
#include "support/product_device.h"
#include "ui/confirm.h"
#include "ui/file_choice.h"
#include "ui/guarded.h"
#include "ui/tqxvantor.h"
#include "ui/value_grid.h"
#include "window_fixture.h"

using namespace vantor;
using vantor::test::FakeSeams;
using vantor::test::FakeSocket;
using vantor::test::ProductDevice;
using vantor::test::replyFrame;
using vantor::test::WindowFixture;

class TestProductsPage : public QObject, public WindowFixture {
  Q_OBJECT

 private:
  ProductDevice dev_;
  QStringList messages_;
  QList<Confirmation> asked_;

  void open() {
    openWindow();
    if (QTest::currentTestFailed()) return;
    w_->activateWindow();  // an editor loses its focus only in the active window
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    w_->pages()->setCurrentWidget(find("TabProduto"));
  }
  // Sends what the clicks queued; the product device answers it and what it chains.
  void serve() {
    while (device().channel.queue().size() != 0 || !lan2().writes.empty()) {
      device().channel.sendNextCmd();
      dev_.serve(lan2());
    }
    w_->repaintNow();
  }
  // Opens the window at access level 4 and downloads everything.
  void loadAll() {
    open();
    device().access.passwordDialogClosed("Velmor");
    connectMain("127.0.0.9");
    w_->repaintNow();
    QVERIFY(!find("PanelProd")->isVisible());  // until the structure comes
    click("GetHDProd");
    serve();
  }
  // Opens the editor of a value cell, types `text` and ends the edit with Return.
  void typeInto(int row, const QString& text) {
    ValueGrid* grid = find<ValueGrid>("ProdGrid");
    grid->setCurrentCell(row, 1);
    grid->editItem(grid->item(row, 1));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, 1)));
    QVERIFY(editor);
    editor->selectAll();
    // QTest types only ASCII key by key; other characters arrive as one key's text.
    bool ascii = true;
    for (const QChar ch : text) ascii = ascii && ch.unicode() < 0x80;
    if (ascii)
      QTest::keyClicks(editor, text);
    else
      QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, text, Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  QString cell(int row, int column = 1) {
    return find<ValueGrid>("ProdGrid")->item(row, column)->text();
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    seams_ = std::make_unique<FakeSeams>();
    messages_.clear();
    setErrorPresenter([this](QWidget*, const QString& text) { messages_ << text; });
    asked_.clear();
    setConfirmPresenter([this](QWidget*, const Confirmation& question) {
      asked_ << question;
      return true;
    });
    dev_ = ProductDevice{};
  }
  void cleanup() {
    w_.reset();
    seams_.reset();
    dir_.reset();
    setFileChooser(nullptr);
    setConfirmPresenter(nullptr);
  }

  void controlsAndCaptions() {
    open();
    const std::pair<const char*, const char*> buttons[] = {
        {"GetHDProd", "Get All Struct"}, {"GetProg", "Get All Product"},
        {"GetSelProd", "Get Sel Prod"},  {"SetSelProd", "Set Sel Prod"},
        {"MkNewProd", "Mk New Prod"},    {"SetAuto", "Save All ->Device"},
        {"ExpProd", "Save Product"},     {"InpProd", "Read Prod"}};
    for (const auto& [name, caption] : buttons) QCOMPARE(find<QPushButton>(name)->text(), caption);
    QCOMPARE(find<QGroupBox>("GroupProgFile")->title(), QString("Group File"));
    QCOMPARE(find<QLineEdit>("HedProg")->text(), QString("HedProg"));
    QCOMPARE(find<QLineEdit>("HelpParProd")->text(), QString("HelpPar"));
    QCOMPARE(find<QLineEdit>("RangeParProd")->text(), QString("RangePar"));
    QVERIFY(find<QLineEdit>("RangeParProd")->font().bold());
    QCOMPARE(find<QComboBox>("ListBoxProd")->placeholderText(), QString("ListTabs"));
    QVERIFY(find<QPlainTextEdit>("Memo9"));
    QVERIFY(!find("PanelProd")->isVisible());
  }

  void loadShowsTheListAndProductZero() {
    loadAll();
    QVERIFY(find("PanelProd")->isVisible());
    auto* list = find<QComboBox>("ListBoxProd");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(1), QString("500; P002; "));
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->toolTip(), QString("Produtos da linha"));
    QCOMPARE(find<QLineEdit>("HedProg")->text(), QString("Nº Prod: 3"));
    auto* grid = find<ValueGrid>("ProdGrid");
    QCOMPARE(grid->rowCount(), 6);
    QCOMPARE(cell(0, 0), QString("Numero"));
    QCOMPARE(cell(5, 0), QString("Descricao"));
    QCOMPARE(cell(1), QString("1000"));
    QCOMPARE(cell(5), QString("Arroz 1 kg"));
    QCOMPARE(grid->toolTip(), QString("1000; P001; "));
    QCOMPARE(find<QLineEdit>("HelpParProd")->text(), QString("numero do produto"));
    QCOMPARE(find<QLabel>("ProdProgress")->text(), QString());
    // Choosing another product shows it, with the help of the row chosen.
    list->setCurrentIndex(2);
    emit list->activated(2);
    grid->setCurrentCell(1, 1);
    w_->repaintNow();
    QCOMPARE(cell(0), QString("2"));
    QCOMPARE(cell(1), QString("2000"));
    QCOMPARE(find<QLineEdit>("RangeParProd")->text(), QString("DEF: 500 *g [1 - 60000]"));
  }

  void anEditedCellIsWrittenBySetSelProd() {
    loadAll();
    typeInto(1, "1234");
    typeInto(5, "Arroz integral");
    dev_.requests.clear();
    click("SetSelProd");
    serve();
    QCOMPARE(dev_.numbers(31), std::vector<int>{0});
    QCOMPARE(dev_.products[0].ints[0], 1234u);
    QCOMPARE(dev_.products[0].texts[1], std::string("Arroz integral"));
    QCOMPARE(find<QComboBox>("ListBoxProd")->itemText(0), QString("1234; P001; "));
    QCOMPARE(find<QLabel>("ProdProgress")->text(), QString("Product 0 written"));
    QVERIFY(messages_.isEmpty());
  }

  // Row 0 of the product grid (the product number) and of the reject-label
  // grid (the heading) is shown, never edited: a number typed there made
  // "Set Sel Prod" write over another product.
  void theFixedRowZeroOpensNoEditor() {
    loadAll();
    for (const char* name : {"ProdGrid", "GridErLb"}) {
      auto* grid = find<ValueGrid>(name);
      QVERIFY(grid && grid->rowCount() > 1);
      const auto editorOpens = [grid](int row) {
        grid->editItem(grid->item(row, 1));
        const bool open = grid->indexWidget(grid->model()->index(row, 1)) != nullptr;
        if (open) grid->closePersistentEditor(grid->item(row, 1));
        return open;
      };
      QVERIFY2(!editorOpens(0), name);
      QVERIFY2(editorOpens(1), name);
    }
  }

  void aRefusedCellTurnsRed() {
    loadAll();
    auto* grid = find<ValueGrid>("ProdGrid");
    const QColor plain = grid->item(2, 1)->background().color();
    typeInto(2, "70000");  // TolNeg takes 0 .. 1000
    click("SetSelProd");
    serve();
    QCOMPARE(cell(2), QString("10"));  // the stored value again
    QCOMPARE(grid->item(2, 1)->background().color(), QColor(255, 160, 160));
    QVERIFY(grid->item(1, 1)->background().color() == plain);
    QVERIFY(find<QLabel>("ProdProgress")->text().contains("TolNeg: 70000 is outside 0 .. 1000"));
    // A word in a number cell: the standard error message, nothing sent.
    dev_.requests.clear();
    typeInto(3, "abc");
    click("SetSelProd");
    serve();
    QCOMPARE(messages_, QStringList{"'abc' is not a valid integer value"});
    QVERIFY(dev_.requests.empty());
    QCOMPARE(grid->item(3, 1)->background().color(), QColor(255, 160, 160));
  }

  // The device's texts are Windows-1252 bytes: they show as their characters,
  // go back byte for byte after an edit, a typed "Ç" goes out as 0xC7, and a
  // character the code page cannot hold is refused naming the cell, with
  // nothing of it sent.
  void deviceTextsKeepTheirBytes() {
    dev_.fields[5].name = "Descri\xE7\xE3o";
    const std::string name = "Ma\xE7\xE3 \x81\x80\x9D\xFF";
    dev_.products[0].texts = {"P\xC7", name};
    loadAll();
    QCOMPARE(cell(5, 0), QString::fromUcs4(U"Descri\u00E7\u00E3o"));
    QCOMPARE(cell(4), QString::fromUcs4(U"P\u00C7"));
    QCOMPARE(cell(5), QString::fromUcs4(U"Ma\u00E7\u00E3 \u0081\u20AC\u009D\u00FF"));
    typeInto(5, cell(5) + "!");
    typeInto(4, QString::fromUcs4(U"\u00C7a"));
    dev_.requests.clear();
    click("SetSelProd");
    serve();
    QCOMPARE(dev_.products[0].texts, (std::vector<std::string>{"\xC7"
                                                               "a",
                                                               name + "!"}));
    QCOMPARE(dev_.requests.at(0).first, 31);
    QCOMPARE(dev_.requests.at(0).second.at(2), uint8_t{0xC7});  // the first text's first byte
    QVERIFY(messages_.isEmpty());
    typeInto(5, QString::fromUcs4(U"ok \u2713"));
    QCOMPARE(messages_, QStringList{QString::fromUcs4(
                            U"Product 0, Descri\u00E7\u00E3o: \"\u2713\" cannot be sent to the "
                            U"device (not in its code page)")});
    QCOMPARE(cell(5), QString::fromUcs4(U"Ma\u00E7\u00E3 \u0081\u20AC\u009D\u00FF!"));
    click("SetSelProd");
    serve();
    QCOMPARE(dev_.products[0].texts.at(1), name + "!");
  }

  void mkNewProdPreparesTheNextProduct() {
    loadAll();
    click("MkNewProd");
    auto* list = find<QComboBox>("ListBoxProd");
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->currentIndex(), 3);
    QCOMPARE(cell(0), QString("3"));
    QCOMPARE(cell(1), QString("500"));
    QCOMPARE(cell(4), QString("Codigo"));
    typeInto(4, "P004");
    click("SetSelProd");
    serve();
    QCOMPARE(dev_.products.size(), size_t(4));
    QCOMPARE(dev_.products[3].texts[0], std::string("P004"));
  }

  void saveAllAsksAndWritesEveryProduct() {
    loadAll();
    dev_.requests.clear();
    click("SetAuto");
    serve();
    QCOMPARE(asked_.size(), 1);
    QCOMPARE(dev_.numbers(31), (std::vector<int>{0, 1, 2}));
    QCOMPARE(find<QLabel>("ProdProgress")->text(), QString("3 products written"));
  }

  // The confirmation names where the values come from, a read or a file and
  // when; a write cut by the link leaves its notice standing on the page.
  void saveAllNamesTheSourceAndACutLeavesTheNotice() {
    seams_->clockImpl.local.hour = 14;
    seams_->clockImpl.local.minute = 5;
    loadAll();
    click("SetAuto");
    serve();
    QCOMPARE(asked_.size(), 1);
    QVERIFY2(asked_[0].text.endsWith("the values read from the device at 14:05."),
             qPrintable(asked_[0].text));

    const QString path = dir_->filePath("prod.csv");
    setFileChooser(
        [&](QWidget*, const FileDialogRequest&) -> std::optional<QString> { return path; });
    click("ExpProd");
    seams_->clockImpl.local.minute = 7;
    click("InpProd");
    click("SetAuto");
    device().channel.sendNextCmd();
    dev_.serve(lan2(), 1);
    lan2().fail();
    w_->repaintNow();
    QCOMPARE(asked_.size(), 2);
    QVERIFY2(asked_[1].text.endsWith("the values loaded from prod.csv at 14:07."),
             qPrintable(asked_[1].text));
    auto* notice = find<QLabel>("ProdNotice");
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(),
             QString("Writing stopped at product 1 (2 of 3, link lost): product 0 holds the values "
                     "from prod.csv; product 1 was sent without a reply, so it may or may not "
                     "hold them; product 2 was not written"));
    QVERIFY(find<QLabel>("ProdProgress")->text() != notice->text());
  }

  void theFileGoesThroughTheDialogs() {
    loadAll();
    const QString path = dir_->filePath("prod.csv");
    QList<FileDialogRequest> requests;
    setFileChooser([&](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
      requests << request;
      return path;
    });
    click("ExpProd");
    device().products.store().setIntField(0, 1, 1);
    click("InpProd");
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].title, QString("Save the products"));
    QCOMPARE(requests[1].title, QString("Load the products"));
    QCOMPARE(requests[1].filters.first(), QString("Products (*.txt *.csv)"));
    const QStringList memo = find<QPlainTextEdit>("Memo9")->toPlainText().split('\n');
    QCOMPARE(memo.last(), QString("Nº Prod Device: 3 Nº Prod File: 3"));
    QCOMPARE(device().products.store().intField(0, 1), 1000u);
    QCOMPARE(cell(1), QString("1000"));
  }

  // The line simulator's box shows a product's texts in the device's code page
  // and sends a typed barcode in it: "€Ç" goes out as 0x80 0xC7, and a
  // character the code page cannot hold is refused naming the field.
  void simBoxSendsTheDevicesBytes() {
    dev_.products[1].texts = {"P\x80\xC7", "Feij\xE3o"};
    loadAll();
    auto* list = find<QComboBox>("ListBoxProd");
    list->setCurrentIndex(1);
    emit list->activated(1);
    w_->repaintNow();
    QCOMPARE(find<QLineEdit>("Edit1")->text(), QString::fromUcs4(U"P\u20AC\u00C7"));
    QCOMPARE(find<QLineEdit>("Edit3")->text(), QString::fromUcs4(U"Feij\u00E3o"));
    auto* barCode0 = find<QLineEdit>("BarCode0");
    barCode0->selectAll();
    QTest::sendKeyEvent(QTest::Click, barCode0, Qt::Key_unknown, QString::fromUcs4(U"\u20AC\u00C7"),
                        Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, barCode0, Qt::Key_unknown, QString::fromUcs4(U"\u2713"),
                        Qt::NoModifier);
    QCOMPARE(messages_, QStringList{QString::fromUcs4(
                            U"BarCode0: \"\u2713\" cannot be sent to the device (not in its code "
                            U"page)")});
    QCOMPARE(barCode0->text(), QString::fromUcs4(U"\u20AC\u00C7"));
    dev_.requests.clear();
    click("SetBar0");
    serve();
    QCOMPARE(dev_.requests.at(0).first, 30);
    const Bytes& sent = dev_.requests.at(0).second;
    QCOMPARE(std::string(sent.end() - 4, sent.end()), std::string("\x02\x80\xC7\x03"));
  }

  // The line simulator's box: its controls, the chosen product's code as the
  // serial prefix, a prefix that is no number getting no check digit, the
  // second reader hidden, AutoFill, the injected weight, Button5 of the QX3
  // panel, and the box gone below level 4.
  void simBoxInjectsAndFills() {
    dev_.capacity = 5;
    loadAll();
    QVERIFY(find("SimBox")->isVisible());
    QCOMPARE(find<QGroupBox>("SimBox")->title(), QString("SimBox"));
    for (const char* name : {"SetBar0", "SetBar1"})
      QCOMPARE(find<QPushButton>(name)->text(), QString("SetBarCode"));
    QCOMPARE(find<QLineEdit>("BarCode0")->text(), QString("BarCode"));
    QCOMPARE(find<QCheckBox>("CheckBox1")->text(), QString("2nd Barcode"));
    QVERIFY(find<QCheckBox>("CheckBox1")->isChecked());
    QCOMPARE(find<QCheckBox>("BCCOn")->text(), QString("BCC On"));
    auto* lenSer = find<QSpinBox>("LenSer");
    QCOMPARE(std::make_tuple(lenSer->minimum(), lenSer->maximum(), lenSer->value()),
             std::make_tuple(0, 10, 8));
    auto* peso = find<QSpinBox>("PesoSet");
    QCOMPARE(std::make_tuple(peso->minimum(), peso->maximum(), peso->value()),
             std::make_tuple(0, 20000, 1000));

    auto* list = find<QComboBox>("ListBoxProd");
    list->setCurrentIndex(1);
    emit list->activated(1);
    w_->repaintNow();
    QCOMPARE(find<QLineEdit>("Edit1")->text(), QString("P002"));
    QCOMPARE(find<QLineEdit>("Edit3")->text(), QString("Feijao 500 g"));
    find<QCheckBox>("SeqSer")->setChecked(true);
    find<QCheckBox>("BCCOn")->setChecked(true);
    lenSer->setValue(2);
    click("SetBar0");
    QCOMPARE(find<QLineEdit>("BarCode0")->text(), QString("P00201"));
    QCOMPARE(find<QLabel>("SimBoxMessage")->text(),
             QString("No check digit: the code has a character that is not a digit"));
    QLineEdit* edit1 = find<QLineEdit>("Edit1");
    edit1->selectAll();
    QTest::keyClicks(edit1, "1010");
    click("SetBar0");
    QCOMPARE(find<QLineEdit>("BarCode0")->text(), QString("1010022"));
    QVERIFY(find<QLabel>("SimBoxMessage")->text().isEmpty());
    QCOMPARE(device().channel.queue().size(), size_t(2));
    QCOMPARE(*device().channel.queue().head(), Cmd::SendSimulatedBarcode);

    find<QCheckBox>("CheckBox1")->setChecked(false);
    w_->repaintNow();
    QVERIFY(!find("BarCode1")->isVisible());
    QVERIFY(!find("SetBar1")->isVisible());
    QVERIFY(!device().lineSimulator.controls.checkBox1);

    device().channel.clearQueue();
    click("SetPeso");
    QCOMPARE(*device().channel.queue().head(), Cmd::SetSimulatedWeight);
    click("AutoFill");
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->itemText(4), QString("Desc4"));
    QCOMPARE(device().products.store().textField(3, 0), std::string("10100039"));
    device().channel.clearQueue();
    click("SetEEprom");
    QCOMPARE(*device().channel.queue().head(), Cmd::SimulatorSetEeprom);

    device().channel.clearQueue();
    auto* button5 = find<QPushButton>("Button5");
    QVERIFY(button5->isEnabled());
    QTest::mouseClick(button5, Qt::LeftButton);
    QCOMPARE(*device().channel.queue().head(), Cmd::SendSimulatedBarcode);

    device().access.setLevel(3);
    device().access.apply();
    w_->repaintNow();
    QVERIFY(!find("SimBox")->isVisible());
    QVERIFY(find("SimBox")->isHidden());
  }

  // The page as a user sees it, saved for a look when VANTOR_SCREENSHOTS names a folder.
  void pageFitsAndCanBeSeen() {
    loadAll();
    w_->resize(1024, 600);
    w_->repaintNow();
    const QImage shot = w_->grab().toImage();
    QVERIFY(!shot.isNull());
    if (const QByteArray folder = qgetenv("VANTOR_SCREENSHOTS"); !folder.isEmpty())
      QVERIFY(shot.save(QString::fromLocal8Bit(folder) + "/produto.png"));
    // The list and the file group lie inside the page, beside the grid.
    QWidget* page = find("TabProduto");
    for (const char* name : {"ListBoxProd", "MkNewProd", "GroupProgFile", "Memo9", "SimBox"}) {
      QWidget* widget = find(name);
      const QRect r(widget->mapTo(page, QPoint(0, 0)), widget->size());
      QVERIFY2(page->rect().contains(r), name);
    }
  }
};

QTEST_MAIN(TestProductsPage)
#include "tst_products_page.moc"
