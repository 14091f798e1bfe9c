/*
 * Runs the product page laid out by its form: a product list, a name and value grid of the chosen
 * product's parameters, buttons for the device and the file, a notice, Memo9 and the line
 * simulator's box. Clicks go to device_.products or device_.prodFile under runGuarded. Grid edits
 * arrive through cellCommitted, and "Save All" asks for confirmation before writing. repaintAreas
 * does nothing without kProductsArea's bit. Otherwise it repaints the simulator box, the list, the
 * grid and the labels, then appends the Memo9 lines not yet shown.
 */
#include "ui/products_page.h"

#include <QFont>
#include <QStyle>

#include "base/device_text.h"
#include "ui/confirm.h"
#include "ui/device_qstring.h"
#include "ui/file_choice.h"
#include "ui/guarded.h"
#include "ui/notice_label.h"
#include "ui/repaint_scheduler.h"
#include "ui/show_text.h"
#include "ui/sim_box.h"
#include "ui_products_page.h"

namespace vantor {

namespace {
constexpr int kNameWidth = 160;
constexpr int kValueWidth = 292;
constexpr int kRowHeight = 20;
}  // namespace

ProductsPage::ProductsPage(Device& device, WindowSettings& settings, QWidget* parent)
    : QWidget(parent),
      device_(device),
      settings_(settings),
      ui_(std::make_unique<Ui::ProductsPage>()) {
  ui_->setupUi(this);
  // The TypeWriter hint picks a monospaced font if Courier New is missing.
  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::TypeWriter);
  ValueGrid* grid = ui_->ProdGrid;
  grid->setFont(courier);
  grid->setCellSize(kNameWidth, kRowHeight);
  grid->setFixedRows(1);  // the product number: chosen in the list, never typed
  grid->setColumnWidth(1, kValueWidth);
  // The grid is exactly wide enough for both columns, its frames, a vertical scroll bar and 2 px.
  grid->setFixedWidth(kNameWidth + kValueWidth + 2 * grid->frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
  QFont bold = ui_->RangeParProd->font();
  bold.setBold(true);
  bold.setPixelSize(16);
  ui_->RangeParProd->setFont(bold);
  ui_->PanelProd->setVisible(false);  // until the first structure
  notice_ = makeNoticeLabel(this, "ProdNotice");
  ui_->productsLayout->insertWidget(1, notice_);  // under the progress line
  simBox_ = new SimBox(device_, this);
  ui_->simBoxSlot->addWidget(simBox_);
  connectControls();
}

ProductsPage::~ProductsPage() = default;

QVBoxLayout* ProductsPage::simBoxSlot() const { return ui_->simBoxSlot; }

void ProductsPage::connectControls() {
  Products& products = device_.products;
  // Connects a button to `action`, run under runGuarded. The action is copied into the slot.
  auto on = [this](QPushButton* button, std::function<void()> action) {
    connect(button, &QPushButton::clicked, this, [this, action] { runGuarded(this, action); });
  };
  on(ui_->GetHDProd, [&products] { products.GetHDProdClick(); });
  on(ui_->GetProg, [&products] { products.GetProgClick(); });
  on(ui_->GetSelProd, [&products] { products.GetSelProdClick(); });
  on(ui_->SetSelProd, [&products] { products.SetSelProdClick(); });
  on(ui_->MkNewProd, [&products] { products.MkNewProdClick(); });
  // SetAuto goes through saveAllToDevice so that a write can be confirmed first.
  on(ui_->SetAuto, [this] { saveAllToDevice(); });
  on(ui_->ExpProd, [this] { saveFile(); });
  on(ui_->InpProd, [this] { readFile(); });
  connect(ui_->ListBoxProd, &QComboBox::activated, this, [this, &products](int index) {
    runGuarded(this, [&] { products.ListBoxProdChange(index); });
  });
  // The slot takes only the new current row. It is -1 when no cell is current, and changes made
  // while painting_ is set are not sent back to Products.
  connect(ui_->ProdGrid, &QTableWidget::currentCellChanged, this, [this, &products](int row) {
    if (!painting_ && row >= 0) runGuarded(this, [&] { products.ProdGridSelectCell(row); });
  });
  connect(ui_->ProdGrid, &ValueGrid::valueCommitted, this, &ProductsPage::cellCommitted);
}

void ProductsPage::cellCommitted(int row, int column, const QString& text) {
  std::vector<ParGridRow>& rows = device_.products.controls.prodGrid;
  // Only the value column of an existing row is stored.
  if (column != 1 || row < 0 || static_cast<size_t>(row) >= rows.size()) return;
  ParGridRow& cell = rows[static_cast<size_t>(row)];
  // The place named for toDevice is the product number from row 0 and the row's name, turned into
  // UTF-8.
  const std::string where = "Product " + rows[0].value + ", " + deviceTextToUtf8(cell.name);
  runGuarded(this, [&] { cell.value = toDevice(text, where); });
  paintGrid();  // a refused text gives way to the cell's value again
}

void ProductsPage::saveAllToDevice() {
  Products& products = device_.products;
  const size_t count = products.store().count();
  // A retry after a lost link reads the structure first and writes the kept values.
  const bool writes = (products.productsLoaded() || products.holdsUnwrittenValues()) && count > 0;
  // The dialog appears only when something would be written. With 5 products it reads "products 0
  // to 4 with the 5 products". When count is 0, SetAuto runs without asking.
  if (writes &&
      !confirm(this, {QStringLiteral("Write all products to the device"),
                      QStringLiteral("Overwrites the device's products 0 to %1 with the %2 "
                                     "products held here: %3.")
                          .arg(count - 1)
                          .arg(count)
                          .arg(QString::fromStdString(products.valueSource().described())),
                      QStringLiteral("Write all products")}))
    return;
  products.SetAutoClick();
}

void ProductsPage::saveFile() {
  if (const std::optional<std::string> path =
          chooseFile(this, settings_, FileDialogKind::Save, FileKind::Products))
    device_.prodFile.ExpProdClick(*path);
}

void ProductsPage::readFile() {
  if (const std::optional<std::string> path =
          chooseFile(this, settings_, FileDialogKind::Open, FileKind::Products))
    device_.prodFile.InpProdClick(*path);
}

void ProductsPage::repaintAreas(uint32_t areas) {
  if (!(areas & bit(kProductsArea))) return;
  simBox_->repaintAreas(areas);
  // painting_ stays set while paintProducts moves the grid's current cell, so that move does not
  // call ProdGridSelectCell.
  painting_ = true;
  paintProducts();
  painting_ = false;
  paintMemo();
}

void ProductsPage::paintProducts() {
  const ProductsControls& c = device_.products.controls;
  paintList();
  paintGrid();
  setIfChanged(ui_->HelpParProd, c.helpParProd);
  setIfChanged(ui_->RangeParProd, c.rangeParProd);
  setIfChanged(ui_->HedProg, c.hedProg);
  // A progress text, when present, is shown in place of the message.
  setIfChanged(ui_->ProdProgress, c.progress.empty() ? c.message : c.progress);
  showNotice(notice_, c.notice);
  ui_->PanelProd->setVisible(c.panelProdVisible);
}

void ProductsPage::paintList() {
  const ProductsControls& c = device_.products.controls;
  QComboBox* list = ui_->ListBoxProd;
  // The list is rebuilt only when its count or any item text differs from listBoxProd, which
  // leaves an unchanged list alone.
  bool same = list->count() == static_cast<int>(c.listBoxProd.size());
  for (int i = 0; same && i < list->count(); ++i)
    same = list->itemText(i) == fromDevice(c.listBoxProd[static_cast<size_t>(i)]);
  if (!same) {
    QStringList items;
    for (const std::string& label : c.listBoxProd) items << fromDevice(label);
    list->clear();
    list->addItems(items);
  }
  // The index is set after any rebuild, because clear() drops it. setCurrentIndex does not emit
  // activated.
  if (list->currentIndex() != c.listBoxProdIndex) list->setCurrentIndex(c.listBoxProdIndex);
  list->setToolTip(fromDevice(c.listBoxProdHint));
}

void ProductsPage::paintGrid() {
  const ProductsControls& c = device_.products.controls;
  ValueGrid* grid = ui_->ProdGrid;
  std::vector<std::string> names;
  names.reserve(c.prodGrid.size());
  for (const ParGridRow& row : c.prodGrid) names.push_back(row.name);
  grid->setNames(names);
  for (size_t r = 0; r < c.prodGrid.size(); ++r)
    grid->setValue(static_cast<int>(r), c.prodGrid[r].value);
  grid->setBadRow(c.badRow);
  grid->setCurrent(c.current);
  grid->setToolTip(fromDevice(c.prodGridHint));
  // The current cell moves only when no row is being edited and gridRow is below the row count, so
  // painting never pulls the user out of an edit.
  if (grid->editingRow() < 0 && c.gridRow < grid->rowCount() && grid->currentRow() != c.gridRow)
    grid->setCurrentCell(c.gridRow, 1);
}

void ProductsPage::paintMemo() {
  const std::vector<std::string>& lines = device_.prodFile.controls.memo9;
  // If memo9 now has fewer lines than memoShown_, the count restarts at 0 and every line of memo9
  // is appended.
  if (memoShown_ > lines.size()) memoShown_ = 0;
  for (; memoShown_ < lines.size(); ++memoShown_)
    ui_->Memo9->appendPlainText(QString::fromStdString(lines[memoShown_]));
}

}  // namespace vantor
