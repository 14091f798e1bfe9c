/*
 * Shows the tail of the write journal file in a read-only, fixed-font box, polled once a second
 * from construction on. Problems the journal reports through onProblem are appended at once.
 * Whenever the file's size changes, refresh replaces the whole text with the file's last
 * kTailBytes.
 */
#include "ui/journal_view.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

#include "app/write_journal.h"

namespace vantor {

JournalView::JournalView(WriteJournal& journal, QWidget* parent)
    : QPlainTextEdit(parent), journal_(journal) {
  setObjectName(QStringLiteral("JournalView"));
  setReadOnly(true);
  setMaximumBlockCount(kLines);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setPlaceholderText(QStringLiteral("Write journal: no write yet"));
  // The height fits about six text lines plus both frames and a small margin.
  setMaximumHeight(fontMetrics().lineSpacing() * 6 + 2 * frameWidth() + 8);
  problems_ = std::make_unique<Subscription<const std::string&>>(
      journal.onProblem,
      [this](const std::string& problem) { appendPlainText(QString::fromStdString(problem)); });
  poll_.setInterval(1000);
  connect(&poll_, &QTimer::timeout, this, [this] { refresh(); });
  poll_.start();
  refresh();
}

// The file is only ever appended to: a new size means new lines.
void JournalView::refresh() {
  const QString path = QString::fromStdString(journal_.path());
  const qint64 size = path.isEmpty() ? -1 : QFileInfo(path).size();
  // An unchanged size, an empty path (-1) or an empty or missing file (0) leaves the text as it
  // is.
  if (size == shownSize_ || size <= 0) return;
  shownSize_ = size;
  QFile file(path);
  // shownSize_ is already updated, so a file that fails to open is not retried until its size
  // changes again.
  if (!file.open(QIODevice::ReadOnly)) return;
  if (size > kTailBytes) {
    // For example, a 100000-byte file is read from byte 34464, and its partial first line is
    // dropped.
    file.seek(size - kTailBytes);
    file.readLine();  // the rest of a line cut by the seek
  }
  const QString text = QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r')).trimmed();
  setPlainText(text);
  moveCursor(QTextCursor::End);
}

}  // namespace vantor
