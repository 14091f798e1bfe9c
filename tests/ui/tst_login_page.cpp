// The "Login" page with fake sockets: its controls, a read shown masked, the
// PswSel overlay placed over the selected row's password cell and masked, and
// "Set All" sending the typed password but not the grid's password column.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "ui/guarded.h"
#include "ui/tsgnf.h"
#include "ui/value_grid.h"
#include "window_fixture.h"

using namespace vantor;
using vantor::test::FakeSeams;
using vantor::test::replyFrame;

// Each slot gets its own small window from init and drops it in cleanup, so no grid edit or level
// carries over from one test to the next.
class TestLoginPage : public QObject, vantor::test::WindowFixture {
  Q_OBJECT

 private:
  // Clicks the centre of a grid cell through the viewport, as a user would. It then repaints at
  // once so the next check sees any overlay or cell text the click changed.
  void clickCell(ValueGrid* grid, int row, int column) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    w_->repaintNow();
  }
  // Builds the payload of the read reply: ten zero-padded accounts, with 6-byte logins from offset
  // 0, 13-byte passwords from 60 and 21-byte names from 190. The names end at 190 + 10 * 21 = 400,
  // inside the 404 bytes. Account i gets login 'a' + i, password "p" followed by the digit i, and
  // name "N". So account 2 reads login "c" and password "p2".
  static Bytes block() {
    Bytes b(404, 0);
    for (size_t i = 0; i < 10; ++i) {
      b[i * 6] = static_cast<uint8_t>('a' + i);
      b[60 + i * 13] = 'p';
      b[60 + i * 13 + 1] = static_cast<uint8_t>('0' + i);
      b[190 + i * 21] = 'N';
    }
    return b;
  }

 private slots:
  // Each test starts from a fresh window after connectMain on a loopback address; the reads and
  // writes below go through lan2().
  void init() {
    openSmallWindow();
    connectMain("127.0.0.238");
  }
  void cleanup() { w_.reset(); }

  void controlsAndAccess() {
    QTabWidget* pages = w_->pages();
    const int tab = pages->indexOf(find("Login"));
    QVERIFY(tab >= 0);
    QCOMPARE(pages->tabText(tab), QStringLiteral("Login"));
    // At the starting level the page exists but its tab is hidden. Level 2 shows the tab, while
    // VisSgn stays disabled until level 3.
    QVERIFY(!pages->isTabVisible(tab));
    QCOMPARE(find<QLabel>("Label_ListaUsuarios")->text(), QStringLiteral("Lista de usuários:"));
    QCOMPARE(find<QPushButton>("SetSelLog")->text(), QStringLiteral("Set Sel User"));
    QCOMPARE(find<QPushButton>("GetLogin")->text(), QStringLiteral("Get All"));
    QCOMPARE(find<QPushButton>("SetLogin")->text(), QStringLiteral("Set All"));
    auto* grid = find<ValueGrid>("LoginUserTab");
    // Row 0 is the heading row (column 3 reads "Nome"), so the 11 rows are the heading plus the
    // ten accounts of the read block.
    QCOMPARE(grid->rowCount(), 11);
    QCOMPARE(grid->columnCount(), 4);
    const int widths[] = {62, 119, 120, 120};
    for (int c = 0; c < 4; ++c) QCOMPARE(grid->columnWidth(c), widths[c]);
    QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("Nome"));
    // Password cells cannot be edited in place; a password is typed only in the PswSel overlay,
    // while logins stay editable in the grid.
    QVERIFY(!(grid->item(1, 2)->flags() & Qt::ItemIsEditable));
    QVERIFY(grid->item(1, 1)->flags() & Qt::ItemIsEditable);
    QVERIFY(!find<QCheckBox>("VisSgn")->isEnabled());
    setLevel(2);
    QVERIFY(pages->isTabVisible(tab));
    QVERIFY(!find<QCheckBox>("VisSgn")->isEnabled());
    QVERIFY(!find("SetSelLog")->isHidden());
    setLevel(3);
    QVERIFY(find<QCheckBox>("VisSgn")->isEnabled());
  }

  // Both password fields hide what is typed behind "*", not the style's bullet.
  void passwordsAreMaskedWithStars() {
    // The dialog is built only to reach its Password field. Both fields get the same three
    // characters and must show three stars.
    TSgnF dialog(w_.get());
    for (auto* field :
         {dialog.findChild<QLineEdit*>(QStringLiteral("Password")), find<QLineEdit>("PswSel")}) {
      QVERIFY(field);
      field->setText(QStringLiteral("abc"));
      QCOMPARE(field->echoMode(), QLineEdit::Password);
      QCOMPARE(field->displayText(), QStringLiteral("***"));
    }
  }

  void overlayPlacedMaskedAndSent() {
    setLevel(4);
    w_->pages()->setCurrentWidget(find("Login"));
    // "Get All" queues the read and sendNextCmd writes it. Byte 7 of the written frame carries the
    // command number, 38, the same number the reply is framed with.
    click("GetLogin");
    device().channel.sendNextCmd();
    QCOMPARE(lan2().takeWrite().at(7), uint8_t{38});
    // Grid row r shows account r - 1, so row 3 is account 2 with login 'a' + 2 = "c". Its read
    // password is not shown; the cell holds "++++" instead.
    lan2().receive(replyFrame(38, block()));
    w_->repaintNow();
    auto* grid = find<ValueGrid>("LoginUserTab");
    QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("c"));
    QCOMPARE(grid->item(3, 2)->text(), QStringLiteral("++++"));

    // Selecting row 3's password cell writes the row number to LSelUser. It opens PswSel empty
    // over the cell, not filled with the read password.
    clickCell(grid, 3, 2);
    QCOMPARE(find<QLineEdit>("LSelUser")->text(), QStringLiteral("3"));
    auto* psw = find<QLineEdit>("PswSel");
    QVERIFY(psw->isVisible());
    QCOMPARE(psw->echoMode(), QLineEdit::Password);
    QVERIFY(psw->text().isEmpty());
    // Over the password cell of row 3, in the page's coordinates.
    const QRect cellRect = grid->visualRect(grid->model()->index(3, 2));
    // The cell's rectangle is in viewport coordinates and the overlay's geometry is in its
    // parent's. The cell's corner is therefore mapped into the overlay's parent before the two are
    // intersected.
    const QRect cell(grid->viewport()->mapTo(psw->parentWidget(), cellRect.topLeft()),
                     cellRect.size());
    const QRect over = psw->geometry() & cell;
    // The overlap must cover at least 80% of the cell's area, in integer math; a 120x30 cell, for
    // example, needs 2880 pixels. The failure message prints both rectangles.
    QVERIFY2(over.width() * over.height() >= cell.width() * cell.height() * 8 / 10,
             qPrintable(QStringLiteral("overlay %1,%2 %3x%4 cell %5,%6 %7x%8")
                            .arg(psw->x())
                            .arg(psw->y())
                            .arg(psw->width())
                            .arg(psw->height())
                            .arg(cell.x())
                            .arg(cell.y())
                            .arg(cell.width())
                            .arg(cell.height())));
    // Typing goes into the overlay, and clicking another row's cell commits the text and hides the
    // overlay.
    QTest::keyClicks(psw, QStringLiteral("newpw"));
    clickCell(grid, 5, 1);  // leaves the overlay and hides it
    QVERIFY(!psw->isVisible());
    // The edited cell shows seven stars although "newpw" has five characters. Row 5, untouched,
    // still shows the read mask.
    QCOMPARE(grid->item(3, 2)->text(), QStringLiteral("*******"));
    QCOMPARE(grid->item(5, 2)->text(), QStringLiteral("++++"));

    // "Set All" writes command 39 with the same block layout as the read, starting 8 bytes into
    // the frame. Account 2's password therefore starts at 8 + 60 + 2 * 13 = 94.
    click("SetLogin");
    device().channel.sendNextCmd();
    const Bytes frame = lan2().takeWrite();
    QCOMPARE(frame.at(7), uint8_t{39});
    const std::string password3(frame.begin() + 8 + 60 + 2 * 13,
                                frame.begin() + 8 + 60 + 2 * 13 + 5);
    QCOMPARE(password3, std::string("newpw"));
    // Account 4 (row 5) keeps its read password "p4". Its digit sits one byte into the field: 8 +
    // 60 + 4 * 13 + 1 = 121.
    QCOMPARE(frame.at(8 + 60 + 4 * 13 + 1), uint8_t{'4'});  // row 5 kept what was read
    // An empty reply to 39 completes the write, and LoginMessage reports all ten accounts written.
    lan2().receive(replyFrame(39, {}));
    w_->repaintNow();
    QCOMPARE(find<QLabel>("LoginMessage")->text(),
             QStringLiteral("Set All: the 10 accounts written"));
    // When VANTOR_SCREENSHOT_DIR is set, the directory is created and an image of the window is
    // saved there. Without the variable nothing is written.
    const QByteArray out = qgetenv("VANTOR_SCREENSHOT_DIR");
    if (!out.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(out));
      QVERIFY(w_->grab().save(QDir(QString::fromLocal8Bit(out)).filePath("login_page.png")));
    }
  }

  // Logins, passwords and names are Windows-1252 bytes: a name shows as its
  // characters and goes back unchanged after an edit, a typed "Ç" goes out as
  // 0xC7 and a typed password "ç1" as E7 31, and a character the code page cannot hold is refused
  // naming the cell.
  void deviceTextsKeepTheirBytes() {
    // Error messages are collected instead of shown, so the refusal below can be compared word for
    // word. The presenter is cleared at the end.
    QStringList messages;
    setErrorPresenter([&messages](QWidget*, const QString& text) { messages << text; });
    setLevel(4);
    w_->pages()->setCurrentWidget(find("Login"));
    click("GetLogin");
    device().channel.sendNextCmd();
    Bytes b = block();
    // These bytes go into account 0's name field at offset 190, which grid row 1, column 3 shows.
    // The grid must show exactly the characters of the expected string below.
    const std::string name1 = "Jo\xE3o \xC7\x81\x80";
    std::copy(name1.begin(), name1.end(), b.begin() + 190);
    // Drops the frame of the read request, so the next takeWrite returns the "Set All" frame.
    lan2().writes.clear();
    lan2().receive(replyFrame(38, b));
    w_->repaintNow();
    auto* grid = find<ValueGrid>("LoginUserTab");
    QCOMPARE(grid->item(1, 3)->text(), QString::fromUcs4(U"Jo\u00E3o \u00C7\u0081\u20AC"));
    // Emitting valueCommitted drives the page as in-place edits would. The three edits are row 1's
    // name plus "!", row 2's login (account 1, field at offset 6), and a row 4 name holding a
    // character outside the code page.
    emit grid->valueCommitted(1, 3, grid->item(1, 3)->text() + "!");
    emit grid->valueCommitted(2, 1, QString::fromUcs4(U"\u00C7"));
    emit grid->valueCommitted(4, 3, QString::fromUcs4(U"Ana \u2713"));
    // Only the third edit is refused. Its message names the user number and the column heading and
    // quotes the character, and row 4 keeps its read name "N".
    QCOMPARE(messages, QStringList{QString::fromUcs4(
                           U"User 4, Nome: \"\u2713\" cannot be sent to the device (not in its "
                           U"code page)")});
    QCOMPARE(grid->item(4, 3)->text(), QStringLiteral("N"));
    // One key event carrying two characters types both into the overlay. The next cell click
    // commits them as account 2's password.
    clickCell(grid, 3, 2);
    QTest::sendKeyEvent(QTest::Click, find<QLineEdit>("PswSel"), Qt::Key_unknown,
                        QString::fromUcs4(U"\u00E71"), Qt::NoModifier);
    clickCell(grid, 5, 1);  // leaves the overlay
    click("SetLogin");
    device().channel.sendNextCmd();
    const Bytes frame = lan2().takeWrite();
    QCOMPARE(frame.at(7), uint8_t{39});
    // Returns a payload field's bytes from its start up to the first zero or up to its width,
    // whichever comes first, since fields are zero-padded.
    const auto text = [&frame](size_t at, size_t width) {
      const auto from = frame.begin() + 8 + static_cast<long>(at);
      return std::string(from, std::find(from, from + static_cast<long>(width), uint8_t{0}));
    };
    // The edited name goes back as its read bytes plus "!", so a read and a write leave untouched
    // characters unchanged.
    QCOMPARE(text(190, 21), name1 + "!");
    QCOMPARE(text(6, 6), std::string("\xC7"));
    // The refused edit left account 3's name field as it was read.
    QCOMPARE(text(190 + 3 * 21, 21), std::string("N"));
    QCOMPARE(text(60 + 2 * 13, 13), std::string("\xE7"
                                                "1"));  // the typed password of user 3
    setErrorPresenter(nullptr);
  }
};

QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
