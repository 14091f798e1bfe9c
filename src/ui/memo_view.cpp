/*
 * Appends the new lines of a BoundedLog to a read-only text edit. shown_ holds how many of the
 * log's lines, counted over its whole total, are already in the widget.
 */
#include "ui/memo_view.h"

#include <QStringList>
#include <algorithm>

#include "ui/device_qstring.h"

namespace vantor {

MemoView::MemoView(QPlainTextEdit* edit, int maxLines, MemoLines lines)
    : edit_(edit), maxLines_(static_cast<size_t>(maxLines)), lines_(lines) {
  edit_->setMaximumBlockCount(maxLines);
  edit_->setReadOnly(true);
}

void MemoView::paint(const BoundedLog& lines) {
  // A log whose total fell below shown_ starts over. Lines already dropped from the log's front
  // are skipped.
  if (shown_ > lines.total()) shown_ = 0;
  const size_t first = lines.total() - lines.size();  // the line number of lines[0]
  shown_ = std::max(shown_, first);
  // For example, with maxLines 5000, total 12000 and size 8000, first is 4000, and showing starts
  // at 7000.
  if (lines.total() - shown_ > maxLines_) shown_ = lines.total() - maxLines_;
  if (shown_ == lines.total()) return;
  QStringList batch;
  for (; shown_ < lines.total(); ++shown_) {
    const std::string& line = lines[shown_ - first];
    batch << (lines_ == MemoLines::Device ? fromDevice(line) : QString::fromStdString(line));
  }
  edit_->appendPlainText(batch.join(QLatin1Char('\n')));
}

}  // namespace vantor
