#pragma once
// The newest lines of the write journal on the "Deb" page, read-only, taken
// again whenever the file grows; a journal that cannot be written says so
// here, once.
#include <QPlainTextEdit>
#include <QTimer>
#include <memory>
#include <string>

#include "base/signal.h"

namespace vantor {

class WriteJournal;

class JournalView : public QPlainTextEdit {
 public:
  static constexpr int kLines = 200;
  static constexpr qint64 kTailBytes = 64 * 1024;  // enough for kLines lines
  explicit JournalView(WriteJournal& journal, QWidget* parent = nullptr);

 private:
  void refresh();

  WriteJournal& journal_;
  QTimer poll_;
  qint64 shownSize_ = -1;
  std::unique_ptr<Subscription<const std::string&>> problems_;
};

}  // namespace vantor
