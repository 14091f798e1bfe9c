/*
 * Builds the parameter table page from its designer form and keeps it in step with
 * device_.parTables and device_.parTableFile. Buttons, the table list, DefOn and grid edits call
 * the core's handlers inside runGuarded. The two whole-device writes ask for confirmation first,
 * and the file buttons pick a path through chooseFile. repaintAreas paints everything from the
 * controls when the parameter table area bit is set. It raises painting_ meanwhile, so the DefOn
 * toggle and grid cursor moves it causes are not sent back to the core.
 */
#include "ui/par_tables_page.h"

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
#include "ui_par_tables_page.h"

namespace vantor {

namespace {

// "1 parameter table", "3 parameter tables".
QString counted(size_t n, const QString& thing) {
  // Only n == 1 takes the empty suffix. Zero is plural too, giving "0 parameters".
  return QStringLiteral("%1 %2%3").arg(n).arg(thing, n == 1 ? QString() : QStringLiteral("s"));
}

// The tables of the store as the confirmations name them: "all 4 parameters
// of the device's 3 parameter tables (Pesagem, Vazia, Servico)".
QString tablesOf(const ParTableStore& store) {
  // Names are read as device bytes, and params sums every table's paramCount. An empty store
  // yields "all 0 parameters of the device's 0 parameter tables ()".
  QStringList names;
  size_t params = 0;
  for (size_t t = 0; t < store.tableCount(); ++t) {
    names << fromDevice(store.table(t).name);
    params += store.table(t).paramCount;
  }
  return QStringLiteral("all %1 of the device's %2 (%3)")
      .arg(counted(params, QStringLiteral("parameter")),
           counted(store.tableCount(), QStringLiteral("parameter table")), names.join(", "));
}

}  // namespace

ParTablesPage::ParTablesPage(Device& device, WindowSettings& settings, QWidget* parent)
    : QWidget(parent),
      device_(device),
      settings_(settings),
      ui_(std::make_unique<Ui::ParTablesPage>()) {
  // setupUi must run first, because it creates every ui_ member used below.
  ui_->setupUi(this);
  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::TypeWriter);
  ui_->GridParTabs->setFont(courier);
  ui_->GridParTabs->setCellSize(160, 20);
  // Two columns and the vertical scroll bar; the file group takes the rest of the width.
  ui_->GridParTabs->setFixedWidth(2 * 160 + 2 * ui_->GridParTabs->frameWidth() +
                                  style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
  // RangePar is shown bold at 16 pixels, whatever the form's font size.
  QFont bold = ui_->RangePar->font();
  bold.setBold(true);
  bold.setPixelSize(16);
  ui_->RangePar->setFont(bold);
  // Hidden until the first table list.
  ui_->PanelSave->setVisible(false);
  ui_->GroupFile->setVisible(false);
  ui_->SaveDef->setVisible(false);
  ui_->SaveAllDef->setVisible(false);
  // Both save buttons also start disabled. paintTables later sets their state from the controls.
  ui_->SavePar->setEnabled(false);
  ui_->SaveDef->setEnabled(false);
  // The notice goes at index 1 of the form's parTablesLayout and, like every notice label, starts
  // hidden.
  writeNotice_ = insertNoticeLabel(this, ui_->parTablesLayout, 1, "ParNotice");
  connectControls();
}

ParTablesPage::~ParTablesPage() = default;

void ParTablesPage::connectControls() {
  ParTables& tables = device_.parTables;
  // Connects a button to a copy of action, run through runGuarded.
  auto on = [this](QPushButton* button, std::function<void()> action) {
    connect(button, &QPushButton::clicked, this, [this, action] { runGuarded(this, action); });
  };
  on(ui_->GetAllPar, [&tables] { tables.GetAllParClick(); });
  on(ui_->GetTab, [&tables] { tables.GetTabClick(); });
  on(ui_->SavePar, [&tables] { tables.SaveParClick(); });
  on(ui_->SaveDef, [&tables] { tables.SaveDefClick(); });
  on(ui_->SaveAllDef, [this] { saveAllDefaults(); });
  on(ui_->SaveFileAll, [this] { saveFile(); });
  on(ui_->ReadFilePar, [this] { readFile(); });
  on(ui_->SaveAllPar, [this] { saveAllToDevice(); });
  // painting_ drops the toggled signal that setChecked raises during a repaint, so only the user's
  // clicks reach DefOnClick.
  connect(ui_->DefOn, &QCheckBox::toggled, this, [this, &tables](bool checked) {
    if (!painting_) runGuarded(this, [&] { tables.DefOnClick(checked); });
  });
  // activated fires only for a user's choice, not for setCurrentIndex, so repaints need no guard
  // here.
  connect(ui_->ListTabs, &QComboBox::activated, this,
          [this, &tables](int index) { runGuarded(this, [&] { tables.ListTabsChange(index); }); });
  // Cursor moves made while painting are not forwarded, and neither is the row -1 an emptied grid
  // reports.
  connect(ui_->GridParTabs, &QTableWidget::currentCellChanged, this, [this, &tables](int row) {
    if (!painting_ && row >= 0) runGuarded(this, [&] { tables.GridParTabsSelectCell(row); });
  });
  connect(ui_->GridParTabs, &ValueGrid::valueCommitted, this, &ParTablesPage::cellCommitted);
}

void ParTablesPage::cellCommitted(int row, int column, const QString& text) {
  std::vector<ParGridRow>& rows = device_.parTables.controls.gridParTabs;
  // Only commits to column 1 of an existing row are taken. The value is written straight into that
  // controls row as device bytes, and a refusal names the parameter.
  if (column != 1 || row < 0 || static_cast<size_t>(row) >= rows.size()) return;
  ParGridRow& cell = rows[static_cast<size_t>(row)];
  runGuarded(this,
             [&] { cell.value = toDevice(text, "Parameter " + deviceTextToUtf8(cell.name)); });
  paintGrid();  // a refused text gives way to the cell's value again
}

// Without a table list the core writes nothing, and there is nothing to ask.
void ParTablesPage::saveAllDefaults() {
  ParTables& tables = device_.parTables;
  // A declined confirmation returns before the core is called. With no tables loaded, the core is
  // called without asking.
  if (tables.tablesLoaded() &&
      !confirm(this, {QStringLiteral("Set all parameter tables to their defaults"),
                      QStringLiteral("Sets %1 to their default values.\n\nThe values the device "
                                     "holds now are lost; \"Save File\" keeps a copy of them.")
                          .arg(tablesOf(tables.store())),
                      QStringLiteral("Write defaults")}))
    return;
  tables.SaveAllDefClick();
}

void ParTablesPage::saveAllToDevice() {
  ParTables& tables = device_.parTables;
  ParTableFileGroup& file = device_.parTableFile;
  // The question is asked only when tables are loaded and the file group allows the write. In
  // every other case SaveAllParClick runs unasked. The text names where the values come from, as
  // valueSource().described() reports it.
  if (tables.tablesLoaded() && file.controls.saveAllParEnabled &&
      !confirm(this, {QStringLiteral("Write all parameter tables to the device"),
                      QStringLiteral("Overwrites %1 with %2 (those of the table shown as they "
                                     "stand in its grid).")
                          .arg(tablesOf(tables.store()),
                               QString::fromStdString(tables.valueSource().described())),
                      QStringLiteral("Write all tables")}))
    return;
  file.SaveAllParClick();
}

void ParTablesPage::saveFile() {
  // A cancelled dialog yields no path and does nothing. Otherwise the chosen path goes to the file
  // group.
  if (const std::optional<std::string> path =
          chooseFile(this, settings_, FileDialogKind::Save, FileKind::ParTables))
    device_.parTableFile.SaveFileAllClick(*path);
}

void ParTablesPage::readFile() {
  // Opening works the same way, handing the chosen path to ReadFileParClick.
  if (const std::optional<std::string> path =
          chooseFile(this, settings_, FileDialogKind::Open, FileKind::ParTables))
    device_.parTableFile.ReadFileParClick(*path);
}

void ParTablesPage::repaintAreas(uint32_t areas) {
  if (!(areas & bit(kParTablesArea))) return;
  // painting_ is raised only around paintTables. paintMemo only appends text and raises no
  // forwarded signal.
  painting_ = true;
  paintTables();
  painting_ = false;
  paintMemo();
}

void ParTablesPage::paintTables() {
  const ParTablesControls& c = device_.parTables.controls;
  paintListTabs();
  paintGrid();
  setIfChanged(ui_->HelpPar, c.helpPar);
  setIfChanged(ui_->RangePar, c.rangePar);
  setIfChanged(ui_->LabelTabSgn, c.labelTabSgn);
  // The line shows a running sweep, else what the last action has to say.
  setIfChanged(ui_->ParProgress, c.progress.empty() ? c.message : c.progress);
  showNotice(writeNotice_, c.notice);
  // Panels and buttons follow the controls. SaveDef takes SavePar's enabled flag, and it is
  // visible, with SaveAllDef, only while DefOn is checked.
  ui_->PanelSave->setVisible(c.panelSaveVisible);
  ui_->GroupFile->setVisible(c.groupFileVisible);
  ui_->SavePar->setEnabled(c.saveParEnabled);
  ui_->SaveDef->setEnabled(c.saveParEnabled);
  ui_->DefOn->setChecked(c.defOn);
  ui_->SaveDef->setVisible(c.defOn);
  ui_->SaveAllDef->setVisible(c.defOn);
  // SaveAllPar's enabling comes from the file group, not from ParTables.
  ui_->SaveAllPar->setEnabled(device_.parTableFile.controls.saveAllParEnabled);
}

void ParTablesPage::paintListTabs() {
  const ParTablesControls& c = device_.parTables.controls;
  QStringList items;
  for (const std::string& name : c.listTabs) items << fromDevice(name);
  QComboBox* list = ui_->ListTabs;
  // The combo box is cleared and refilled only when its item texts differ, so an unchanged list is
  // not rebuilt. The index is set only when it changes.
  bool same = list->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i) same = list->itemText(i) == items[i];
  if (!same) {
    list->clear();
    list->addItems(items);
  }
  if (list->currentIndex() != c.listTabsIndex) list->setCurrentIndex(c.listTabsIndex);
}

// Names and values are pushed on every call. The grid cursor moves to gridRow only while no cell
// is being edited, gridRow lies inside the grid and the current row differs, so a repaint never
// pulls the cursor out of an open editor.
void ParTablesPage::paintGrid() {
  const ParTablesControls& c = device_.parTables.controls;
  ValueGrid* grid = ui_->GridParTabs;
  std::vector<std::string> names;
  names.reserve(c.gridParTabs.size());
  for (const ParGridRow& row : c.gridParTabs) names.push_back(row.name);
  grid->setNames(names);
  for (size_t r = 0; r < c.gridParTabs.size(); ++r)
    grid->setValue(static_cast<int>(r), c.gridParTabs[r].value);
  grid->setCurrent(c.current);
  grid->setToolTip(QString::fromStdString(c.gridHint));
  if (grid->editingRow() < 0 && c.gridRow < grid->rowCount() && grid->currentRow() != c.gridRow)
    grid->setCurrentCell(c.gridRow, 1);
}

void ParTablesPage::paintMemo() {
  const std::vector<std::string>& lines = device_.parTableFile.controls.memo7;
  // memoShown_ counts the memo7 lines already appended. If the list has shrunk below it, counting
  // starts again from the first line.
  if (memoShown_ > lines.size()) memoShown_ = 0;
  for (; memoShown_ < lines.size(); ++memoShown_)
    ui_->Memo7->appendPlainText(QString::fromStdString(lines[memoShown_]));
}

}  // namespace vantor
