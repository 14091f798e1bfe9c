/*
 * Builds the user login page and mirrors device_.userLogins.controls in it. The grid, the buttons
 * and VisSgn forward user actions to the UserLogins handlers inside runGuarded. repaintAreas then
 * copies the controls back into the grid, the labels and the line edits when the user logins area
 * bit is set. Passwords go through the hidden PswSel line edit: a cell click hands the cell's
 * geometry to the core, which decides whether and where the overlay appears, and editingFinished
 * sends the typed text back.
 */
#include "ui/login_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/device_qstring.h"
#include "ui/guarded.h"
#include "ui/notice_label.h"
#include "ui/password_echo.h"
#include "ui/repaint_scheduler.h"
#include "ui/show_text.h"
#include "ui/value_grid.h"

namespace vantor {

namespace {
using C = UserLoginsControls;
}  // namespace

LoginPage::LoginPage(Device& device, QWidget* parent) : QWidget(parent), device_(device) {
  setObjectName(QStringLiteral("LoginPage"));
  UserLogins& logins = device_.userLogins;
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 8, 8, 8);
  auto* label = new QLabel(QStringLiteral("Lista de usuários:"), this);
  label->setObjectName(QStringLiteral("Label_ListaUsuarios"));
  top->addWidget(label);

  auto* row = new QHBoxLayout;
  grid_ = new ValueGrid(this);
  grid_->setObjectName(QStringLiteral("LoginUserTab"));
  grid_->setColumnCount(C::kColumns);
  grid_->setCellSize(kColumnWidths[0], kRowHeight);
  // One empty name is given per row, kRows in all. Column 0 of rows 1 and on is filled later by
  // repaintAreas from grid[r][0].
  std::vector<std::string> numbers(C::kRows);
  grid_->setNames(numbers);
  for (int c = 0; c < C::kColumns; ++c) grid_->setColumnWidth(c, kColumnWidths[c]);
  // Row 0 holds the column headings. Cells 1 and on become enabled but neither editable nor
  // selectable, and are painted in the window colour.
  for (int c = 1; c < C::kColumns; ++c) {  // row 0: fixed header cells
    grid_->item(0, c)->setFlags(Qt::ItemIsEnabled);
    grid_->item(0, c)->setBackground(palette().window());
  }
  // Passwords are typed in PswSel only: their column is never edited as text.
  for (int r = 1; r < C::kRows; ++r)
    grid_->item(r, C::kPasswordColumn)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  grid_->setToolTip(QStringLiteral(
      "Logins (5 characters) and names (20) are edited here; click a password cell to type a "
      "new password (12 characters)"));
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The width is both frames plus every column width (62+119+120+120 = 421). With both scroll bars
  // off, the grid must be sized to show every row and column at once.
  int width = 2 * grid_->frameWidth();
  for (int w : kColumnWidths) width += w;
  grid_->setFixedSize(width, grid_->fullHeight());
  row->addWidget(grid_, 0, Qt::AlignTop);

  auto* side = new QGridLayout;
  lSelUser_ = new QLineEdit(this);
  lSelUser_->setObjectName(QStringLiteral("LSelUser"));
  lSelUser_->setReadOnly(true);
  lSelUser_->setMaximumWidth(60);
  auto* setSelLog = new QPushButton(QStringLiteral("Set Sel User"), this);
  setSelLog->setObjectName(QStringLiteral("SetSelLog"));
  auto* getLogin = new QPushButton(QStringLiteral("Get All"), this);
  getLogin->setObjectName(QStringLiteral("GetLogin"));
  auto* setLogin = new QPushButton(QStringLiteral("Set All"), this);
  setLogin->setObjectName(QStringLiteral("SetLogin"));
  visSgn_ = new QCheckBox(QStringLiteral("VisSgn"), this);
  visSgn_->setObjectName(QStringLiteral("VisSgn"));
  visSgn_->setEnabled(false);  // enabled by the access level
  side->addWidget(lSelUser_, 0, 0);
  side->addWidget(setSelLog, 0, 1);
  side->addWidget(getLogin, 1, 0, 1, 2);
  side->addWidget(setLogin, 2, 0, 1, 2);
  side->addWidget(visSgn_, 3, 0, 1, 2);
  side->setRowStretch(4, 1);
  row->addLayout(side);
  row->addStretch(1);
  top->addLayout(row);
  // What the last "Get All" or "Set All" came to.
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LoginMessage"));
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  top->addWidget(message_);
  notice_ = makeNoticeLabel(this, "LoginNotice");
  top->addWidget(notice_);
  top->addStretch(1);

  // Created hidden; shown over a password cell by a click in that column.
  pswSel_ = new QLineEdit(this);
  pswSel_->setObjectName(QStringLiteral("PswSel"));
  // Typed characters are masked, and the length is capped at UserAccount::kPasswordMax.
  maskWithAsterisks(pswSel_);
  pswSel_->setMaxLength(UserAccount::kPasswordMax);
  pswSel_->setFrame(false);
  // The overlay is filled with the Light colour so it stands apart from the cell it covers.
  QPalette light = pswSel_->palette();
  light.setColor(QPalette::Base, palette().color(QPalette::Light));
  pswSel_->setPalette(light);
  pswSel_->hide();

  // Wraps a handler into a slot that runs it through runGuarded. The slot keeps its own copy of f.
  auto guarded = [this](auto f) { return [this, f] { runGuarded(this, f); }; };
  connect(getLogin, &QPushButton::clicked, this, guarded([&logins] { logins.GetLoginClick(); }));
  connect(setLogin, &QPushButton::clicked, this, guarded([&logins] { logins.SetLoginClick(); }));
  connect(setSelLog, &QPushButton::clicked, this, guarded([&logins] { logins.SetSelLogClick(); }));
  connect(visSgn_, &QCheckBox::toggled, this,
          [this, &logins](bool on) { runGuarded(this, [&] { logins.VisSgnClick(on); }); });
  // The committed text is converted to device bytes and named as cellName gives it for refusals.
  // The repaint runs after runGuarded returns, so the cell shows the core's text whether or not
  // setCell took the new one.
  connect(grid_, &ValueGrid::valueCommitted, this,
          [this, &logins](int r, int c, const QString& text) {
            runGuarded(this, [&] { logins.setCell(r, c, toDevice(text, cellName(r, c))); });
            repaintAreas(bit(kUserLoginsArea));  // a refused text gives way to the cell's text
          });
  // Only the new current row reaches LoginUserTabSelectCell. The column is ignored.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this, &logins](int r, int) {
    runGuarded(this, [&] { logins.LoginUserTabSelectCell(r); });
  });
  connect(grid_, &QTableWidget::cellClicked, this, &LoginPage::cellClicked);
  connect(pswSel_, &QLineEdit::editingFinished, this, [this, &logins] {
    runGuarded(this, [&] {
      // The modified flag is read and cleared first, so PswSelExit learns whether anything was
      // typed since the overlay was last cleared. A second editingFinished without typing reports
      // false.
      const bool typed = pswSel_->isModified();
      pswSel_->setModified(false);
      // The refusal names the selected user and the password column's heading from row 0, for
      // example "User 3, " followed by that heading.
      const std::string where =
          "User " + logins.controls.lSelUser + ", " + logins.controls.grid[0][C::kPasswordColumn];
      logins.PswSelExit(toDevice(pswSel_->text(), where), typed);
    });
  });
}

// An out-of-range cell is named just "User". Otherwise the name joins the row's number from column
// 0 with the column's heading from row 0: row 3, column 2 gives "User " + grid[3][0] + ", " +
// grid[0][2].
std::string LoginPage::cellName(int row, int column) const {
  const C& c = device_.userLogins.controls;
  if (row < 0 || row >= C::kRows || column < 0 || column >= C::kColumns) return "User";
  return "User " + c.grid[static_cast<size_t>(row)][0] + ", " +
         c.grid[0][static_cast<size_t>(column)];
}

void LoginPage::cellClicked(int row, int column) {
  // Clicks on row 0 or column 0 are ignored. Every other cell's click reaches the core.
  if (row < 1 || column < 1) return;  // the fixed header row and number column
  runGuarded(this, [&] {
    // visualRect is in viewport coordinates, so the viewport's offset inside the grid is added to
    // place the cell relative to the grid. The grid's own position is passed separately.
    const QRect cell = grid_->visualRect(grid_->model()->index(row, column));
    const QPoint viewport = grid_->viewport()->geometry().topLeft();
    GridCellPlace place;
    place.gridLeft = grid_->geometry().left();
    place.gridTop = grid_->geometry().top();
    place.cellLeft = viewport.x() + cell.left();
    place.cellTop = viewport.y() + cell.top();
    place.cellWidth = cell.width();
    place.cellHeight = cell.height();
    place.lineWidth = 0;  // Qt's cell rectangles already end at their grid lines
    // The core decides from the column and place whether PswSel shows and where. placeOverlay then
    // applies that decision.
    device_.userLogins.LoginUserTabClick(column, place);
    placeOverlay();
    // A newly placed overlay starts empty and unmodified, and takes focus so typing goes straight
    // into it.
    if (pswSel_->isVisible()) {
      pswSel_->clear();
      pswSel_->setModified(false);
      pswSel_->setFocus(Qt::MouseFocusReason);
    }
  });
}

// Geometry is applied and the edit raised above the grid only while visible. Visibility itself is
// applied on every call, so a hidden overlay keeps its last geometry.
void LoginPage::placeOverlay() {
  const PswSelOverlay& o = device_.userLogins.controls.pswSel;
  if (o.visible) {
    pswSel_->setGeometry(o.left, o.top, o.width, o.height);
    pswSel_->raise();
  }
  pswSel_->setVisible(o.visible);
}

void LoginPage::repaintAreas(uint32_t areas) {
  if (!(areas & bit(kUserLoginsArea))) return;
  const UserLoginsControls& c = device_.userLogins.controls;
  // Row 0's headings are rewritten too. Column 0 is left to the loop below.
  for (int r = 0; r < C::kRows; ++r)
    for (int col = 1; col < C::kColumns; ++col)
      grid_->setText(r, col, c.grid[static_cast<size_t>(r)][static_cast<size_t>(col)]);
  // Row numbers are rewritten only when they differ, and row 0's first cell is never touched.
  for (int r = 1; r < C::kRows; ++r) {
    const QString number = fromDevice(c.grid[static_cast<size_t>(r)][0]);
    if (grid_->item(r, 0)->text() != number) grid_->item(r, 0)->setText(number);
  }
  grid_->setCurrent(c.current);
  setIfChanged(message_, c.message);
  showNotice(notice_, c.notice);
  const QString sel = fromDevice(c.lSelUser);
  if (lSelUser_->text() != sel) lSelUser_->setText(sel);
  // If the state differs, setChecked emits toggled, which calls VisSgnClick with the core's own
  // value.
  if (visSgn_->isChecked() != c.visSgn) visSgn_->setChecked(c.visSgn);
  // Runs last so the overlay follows the core's pswSel state after any action that repainted the
  // area.
  placeOverlay();
}

}  // namespace vantor
