/*
 * Runs a two-column table whose items cell() creates on demand; column 0 and the first fixedRows_
 * rows get the fixed look. Refreshes come through setText(). While a cell's editor is open, edit()
 * records the cell in editing_, and setText() parks the newest value for it in deferred_. The
 * delegate's setModelData() calls commit(), which drops that deferred value and emits
 * valueCommitted. closeEditor() then clears editing_ and writes any deferred value still left.
 * badRow_ and current_ give one value cell a red background and all value cells grey text.
 */
#include "ui/value_grid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <algorithm>
#include <utility>

#include "ui/device_qstring.h"

namespace vantor {

ValueGrid::ValueGrid(QWidget* parent) : QTableWidget(0, 2, parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Any key typed on a cell starts its edit.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setItemDelegate(new ValueGridDelegate(this));
}

void ValueGrid::setCellSize(int columnWidth, int rowHeight) {
  horizontalHeader()->setDefaultSectionSize(columnWidth);
  verticalHeader()->setMinimumSectionSize(rowHeight);
  verticalHeader()->setDefaultSectionSize(rowHeight);
  // Fixed row heights let fullHeight() multiply the default size by the row count.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

QTableWidgetItem* ValueGrid::cell(int row, int column) {
  QTableWidgetItem* it = item(row, column);
  if (!it) {
    it = new QTableWidgetItem;
    // Items created later, such as rows added by setNames(), still take the fixed look of column 0
    // and of fixed rows.
    if (column == 0 || row < fixedRows_) fix(it);
    setItem(row, column, it);
  }
  return it;
}

void ValueGrid::fix(QTableWidgetItem* it) {
  it->setFlags(Qt::ItemIsEnabled);  // shown, never edited or selected
  it->setBackground(palette().window());
}

void ValueGrid::setFixedRows(int rows) {
  fixedRows_ = rows;
  // Only rows that exist now are fixed here; cell() fixes the ones created later.
  for (int r = 0; r < std::min(rows, rowCount()); ++r)
    for (int c = 0; c < columnCount(); ++c) fix(cell(r, c));
}

void ValueGrid::setNames(const std::vector<std::string>& names) {
  const int rows = static_cast<int>(names.size());
  if (rowCount() != rows) setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    const QString text = fromDevice(names[static_cast<size_t>(r)]);
    QTableWidgetItem* it = cell(r, 0);
    if (it->text() != text) it->setText(text);
    // Every value cell is created as an item, so setBadRow() and setCurrent() have items to style.
    for (int c = 1; c < columnCount(); ++c) cell(r, c);
  }
  // A bad row or a deferred value past the new row count is forgotten.
  if (badRow_ >= rows) badRow_ = -1;
  if (deferred_ && deferred_->row >= rows) deferred_.reset();
}

bool ValueGrid::isEditing(int row, int column) const {
  // The indexWidget check makes this true only while an editor is actually open at that cell, not
  // just because editing_ still names it.
  return editing_.isValid() && editing_.row() == row && editing_.column() == column &&
         indexWidget(editing_) != nullptr;
}

int ValueGrid::editingRow() const {
  // Only an edit in column 1 counts as a row being edited.
  return editing_.isValid() && isEditing(editing_.row(), 1) ? editing_.row() : -1;
}

void ValueGrid::setText(int row, int column, const std::string& text) {
  // Names in column 0 and cells out of range are ignored.
  if (row < 0 || row >= rowCount() || column < 1 || column >= columnCount()) return;
  const QString q = fromDevice(text);
  // deferred_ holds a single value, so a newer refresh of the edited cell replaces the older one.
  if (isEditing(row, column)) {
    deferred_ = Deferred{row, column, q};  // shown if the edit ends without a commit
    return;
  }
  QTableWidgetItem* it = cell(row, column);
  if (it->text() != q) it->setText(q);
}

bool ValueGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool editing = QTableWidget::edit(index, trigger, event);
  // The base returns true also when an editor is already open; only a new index with an open
  // editor becomes editing_, and that drops the previous cell's deferred value.
  if (editing && index != editing_ && indexWidget(index)) {
    editing_ = index;
    deferred_.reset();
  }
  return editing;
}

void ValueGrid::commit(const QModelIndex& index, const QString& text) {
  if (deferred_ && deferred_->row == index.row() && deferred_->column == index.column())
    deferred_.reset();  // the typed text replaces what the core sent meanwhile
  emit valueCommitted(index.row(), index.column(), text);
}

void ValueGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Taken out before the base call, so an editor opened there for the next cell starts with no
  // deferred value, while this value still goes to the cell just closed.
  const std::optional<Deferred> arrived = std::exchange(deferred_, std::nullopt);
  editing_ = QPersistentModelIndex();
  // With EditNextItem this may open the editor of the next cell.
  QTableWidget::closeEditor(editor, hint);
  if (arrived && arrived->row < rowCount() && arrived->column < columnCount()) {
    QTableWidgetItem* it = cell(arrived->row, arrived->column);
    if (it->text() != arrived->text) it->setText(arrived->text);
  }
}

QModelIndex ValueGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex from = currentIndex();
  const int columns = columnCount();
  const int cells = rowCount() * columns;
  // Only Tab and Backtab moves are changed; arrows and other moves keep the default.
  if ((action != MoveNext && action != MovePrevious) || !from.isValid() || cells == 0)
    return QTableWidget::moveCursor(action, modifiers);
  const int step = action == MoveNext ? 1 : -1;
  const int start = from.row() * columns + from.column();
  for (int i = 1; i < cells; ++i) {
    // Cells are numbered row by row and the walk wraps. Adding cells before the second modulo
    // keeps a backward step in range: with 6 cells, from cell 0, (0 - 1) % 6 = -1, then (-1 + 6) %
    // 6 = 5, the last cell.
    const int at = ((start + step * i) % cells + cells) % cells;
    const QModelIndex index = model()->index(at / columns, at % columns);
    if (!isRowHidden(index.row()) && !isColumnHidden(index.column()) &&
        (index.flags() & Qt::ItemIsEditable))
      return index;
  }
  // With no other editable cell, the cursor stays where it is.
  return from;
}

void ValueGrid::setBadRow(int row) {
  if (row == badRow_) return;
  if (badRow_ >= 0 && badRow_ < rowCount())
    cell(badRow_, 1)->setData(Qt::BackgroundRole, QVariant());
  badRow_ = row >= 0 && row < rowCount() ? row : -1;
  if (badRow_ >= 0) cell(badRow_, 1)->setBackground(QColor(255, 160, 160));
}

void ValueGrid::setCurrent(bool current) {
  if (current == current_) return;
  current_ = current;
  // A null QVariant removes the colour override; a grid that is not current uses the palette's
  // disabled text colour.
  const QVariant colour =
      current ? QVariant() : QVariant(palette().color(QPalette::Disabled, QPalette::Text));
  for (int r = 0; r < rowCount(); ++r) cell(r, 1)->setData(Qt::ForegroundRole, colour);
}

int ValueGrid::fullHeight() const {
  // The frame counts twice, once at the top and once at the bottom.
  return verticalHeader()->defaultSectionSize() * rowCount() + 2 * frameWidth();
}

ValueGridDelegate::ValueGridDelegate(ValueGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void ValueGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
  // An editor in which nothing was typed has nothing to take, so it cannot
  // put back a text that the core has replaced meanwhile.
  if (const auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified()) return;
  QStyledItemDelegate::setModelData(editor, model, index);
  // The text is read back as the EditRole data the base just stored from the editor.
  grid_->commit(index, model->data(index, Qt::EditRole).toString());
}

}  // namespace vantor
