#pragma once
// Shows a core memo (BoundedLog) in a QPlainTextEdit: only the lines added
// since the last call are appended, and of those only the newest `maxLines`,
// so a flood of lines costs at most one screenful of work per repaint.
// A memo of the device's texts (MemoLines::Device) shows its lines as device
// bytes (ui/device_qstring.h); the tool's own memos hold UTF-8.
#include <QPlainTextEdit>
#include <cstddef>

#include "base/bounded_log.h"

namespace vantor {

enum class MemoLines { Tool, Device };

class MemoView {
 public:
  MemoView(QPlainTextEdit* edit, int maxLines, MemoLines lines = MemoLines::Tool);
  void paint(const BoundedLog& lines);

 private:
  QPlainTextEdit* edit_;
  size_t maxLines_;
  MemoLines lines_;
  size_t shown_ = 0;  // the number of lines (of the log's total) in the widget
};

}  // namespace vantor
