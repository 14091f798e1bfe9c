/*
 * Binds the page's grids and buttons to the device's configuration blocks and repaints them from
 * the blocks' controls. The constructor binds each block layout by the object names it gives (the
 * grid and its Get and Set buttons), wires the file and write-all buttons, then paints once. A
 * value committed in a grid's value column is converted and stored in the block's cell strings.
 * paintBlocks copies those strings back, marks the bad row and each grid's current state, and
 * shows the block message. backupRefused_ is raised by saveParFile and dropped by paintBlocks once
 * no refusal is left.
 */
#include "ui/system_bin_page.h"

#include <QFontMetrics>
#include <QHeaderView>

#include "config/block_backup_refusal.h"
#include "ui/confirm.h"
#include "ui/device_qstring.h"
#include "ui/file_choice.h"
#include "ui/guarded.h"
#include "ui/notice_label.h"
#include "ui/repaint_scheduler.h"
#include "ui/show_text.h"
#include "ui/value_grid.h"
#include "ui_system_bin_page.h"

namespace vantor {

namespace {
// The cell size given to every grid, and also the least width of each grid's names column.
constexpr int kColumnWidth = 120;
constexpr int kRowHeight = 20;
constexpr int kSysRowHeight = 16;
constexpr int kValueWidth = 90;  // "4294967295" and the cell's margins

// Finds a widget by object name anywhere under root; a missing name trips the assert with that
// name in debug builds.
template <typename T>
T* child(QWidget* root, const char* name) {
  T* widget = root->findChild<T*>(QLatin1String(name));
  Q_ASSERT_X(widget, "SystemBinPage", name);
  return widget;
}
}  // namespace

SystemBinPage::SystemBinPage(Device& device, WindowSettings& settings, QWidget* parent)
    : QWidget(parent),
      device_(device),
      settings_(settings),
      ui_(std::make_unique<Ui::SystemBinPage>()) {
  ui_->setupUi(this);
  // Fills grids_ by block index, which paintBlocks reads at the end of the constructor.
  for (const BlockLayout& layout : blockLayouts()) bindBlock(layout);
  // Room for six counters at their widest.
  ui_->Edit5->setMinimumWidth(ui_->Edit5->fontMetrics().horizontalAdvance(QStringLiteral(
                                  "R65535 Ow65535 Id65535 St65535 IdCk65535 IdO65535")) +
                              16);

  connect(ui_->SaveParFile, &QPushButton::clicked, this,
          [this] { runGuarded(this, [this] { saveParFile(); }); });
  connect(ui_->GetParFile, &QPushButton::clicked, this,
          [this] { runGuarded(this, [this] { getParFile(); }); });
  connect(ui_->SetAllPar, &QPushButton::clicked, this,
          [this] { runGuarded(this, [this] { setAllBlocks(); }); });
  connect(ui_->GetPesoOn, &QPushButton::clicked, this,
          [this] { runGuarded(this, [this] { device_.pesoCounters.GetPesoOnClick(); }); });
  // The block message and the notice inserted next to it are kept no wider than ProdPar as it is
  // laid out at this point.
  ui_->BlockMessage->setMaximumWidth(ui_->ProdPar->width());
  writeNotice_ = insertNoticeLabel(this, ui_->blockColumn3,
                                   ui_->blockColumn3->indexOf(ui_->BlockMessage), "BlockNotice");
  writeNotice_->setMaximumWidth(ui_->ProdPar->width());
  // The grids show the blocks' cells at once, before any change is reported.
  paintBlocks();
}

SystemBinPage::~SystemBinPage() = default;

void SystemBinPage::bindBlock(const BlockLayout& layout) {
  ConfigBlocks& blocks = device_.configBlocks;
  const BlockId id = layout.id;
  ValueGrid* grid = child<ValueGrid>(this, layout.grid);
  grids_[index(id)] = grid;
  // Only the Sys block uses the shorter rows.
  grid->setCellSize(kColumnWidth, id == BlockId::Sys ? kSysRowHeight : kRowHeight);
  std::vector<std::string> names(layout.rowNames.begin(), layout.rowNames.end());
  grid->setNames(names);
  // The names column is as wide as its longest name; the values column holds
  // any 32-bit value. Every row is shown without scrolling.
  grid->resizeColumnToContents(0);
  // A longest name needing 95 pixels still gets 120; one needing 150 keeps 150.
  grid->setColumnWidth(0, std::max(kColumnWidth, grid->columnWidth(0)));
  grid->setColumnWidth(1, kValueWidth);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With a frame width of 1, a 150-pixel names column gives a fixed width of 150 + 90 + 2 = 242.
  grid->setFixedSize(grid->columnWidth(0) + kValueWidth + 2 * grid->frameWidth(),
                     grid->fullHeight());

  connect(grid, &ValueGrid::valueCommitted, this,
          [this, &blocks, layout](int row, int column, const QString& text) {
            std::vector<std::string>& cells = blocks.controls.cells[index(layout.id)];
            // Only column 1, with a row that exists in the block's cells, is stored; anything else
            // is dropped.
            if (column != 1 || row < 0 || static_cast<size_t>(row) >= cells.size()) return;
            const auto r = static_cast<size_t>(row);
            // The place named with the text: the grid and the row name, or "row 7" when row 7 has
            // no name.
            const std::string where =
                std::string(layout.grid) + ", " +
                (r < layout.rowNames.size() ? layout.rowNames[r] : "row " + std::to_string(row));
            // The cell is assigned only after toDevice returns, so a conversion that throws leaves
            // it as it was.
            runGuarded(this, [&] { cells[r] = toDevice(text, where); });
          });
  connect(child<QPushButton>(this, layout.getButton), &QPushButton::clicked, this,
          [this, &blocks, id] { runGuarded(this, [&blocks, id] { blocks.GetClick(id); }); });
  connect(child<QPushButton>(this, layout.setButton), &QPushButton::clicked, this,
          [this, &blocks, id] { runGuarded(this, [&blocks, id] { blocks.SetClick(id); }); });
}

void SystemBinPage::setAllBlocks() {
  device_.configBlocks.refuseUnfilled(kBackupOrder);  // before the dialog
  QStringList grids;
  size_t values = 0;
  // The message names each grid in backup order and the sum of their value counts.
  for (BlockId id : kBackupOrder) {
    grids << QString::fromLatin1(blockLayout(id).grid);
    values += blockLayout(id).values;
  }
  const Confirmation writeAll{
      QStringLiteral("Write all configuration blocks to the device"),
      QStringLiteral("Overwrites all %1 configuration blocks of the device (%2), %3 values in "
                     "all, with the values their grids show now: %4.")
          .arg(kBackupOrder.size())
          .arg(grids.join(QStringLiteral(", ")))
          .arg(values)
          .arg(QString::fromStdString(device_.configBlocks.sourceDescribed())),
      QStringLiteral("Write all blocks")};
  // Nothing is written unless the user confirms.
  if (confirm(this, writeAll)) device_.configBlocks.SetAllParClick();
}

// Refused, before any dialog, while a block holds only the zeros it started with.
void SystemBinPage::saveParFile() {
  // paintBlocks runs in either case, so a save that is not refused clears the refusal text left by
  // an earlier one.
  backupRefused_ = blockBackupRefusal(device_.configBlocks.missing()).has_value();
  paintBlocks();
  if (backupRefused_) return;
  if (const std::optional<std::string> path =
          chooseFile(this, settings_, FileDialogKind::Save, FileKind::BlockBackup))
    device_.configBlocks.SaveParFileClick(*path);
}

// A cancelled dialog still refreshes the grids from the blocks.
void SystemBinPage::getParFile() {
  device_.configBlocks.GetParFileClick(
      chooseFile(this, settings_, FileDialogKind::Open, FileKind::BlockBackup));
}

void SystemBinPage::repaintAreas(uint32_t areas) {
  // The status poll feeds only the weighing time on this page.
  if (areas & bit(Area::LiveStatus)) {
    setIfChanged(ui_->TimPes, device_.liveStatus.fields().timPes);
  }
  if (areas & bit(kConfigBlocksArea)) paintBlocks();
}

void SystemBinPage::paintBlocks() {
  const ConfigBlocksControls& c = device_.configBlocks.controls;
  for (const BlockLayout& layout : blockLayouts()) {
    ValueGrid* grid = grids_[index(layout.id)];
    const std::vector<std::string>& cells = c.cells[index(layout.id)];
    // Each row with a cell gets that cell's text; grid rows past the end of cells are left as they
    // are.
    for (size_t r = 0; r < cells.size(); ++r) grid->setValue(static_cast<int>(r), cells[r]);
    // The bad row is marked only in the grid of the block it belongs to, and -1 clears it in every
    // other grid.
    grid->setBadRow(c.badRow >= 0 && c.badBlock == layout.id ? c.badRow : -1);
    // A block with no cells, or whose first cell is an empty string, is also shown as current.
    grid->setCurrent(c.current[index(layout.id)] || cells.empty() || cells.front().empty());
  }
  // A refused backup is named until the blocks it waits for have been read.
  std::string message = c.message;
  const std::optional<std::string> refusal = blockBackupRefusal(device_.configBlocks.missing());
  // The flag survives only while a refusal remains; once it clears, a later refusal is not shown
  // until the next save is tried.
  backupRefused_ = backupRefused_ && refusal;
  // A newline separates the refusal only when the block message already has text.
  if (backupRefused_) message += (message.empty() ? "" : "\n") + *refusal;
  setIfChanged(ui_->BlockMessage, message);
  showNotice(writeNotice_, c.notice);
  setIfChanged(ui_->Edit5, device_.pesoCounters.controls.edit5);
}

}  // namespace vantor
