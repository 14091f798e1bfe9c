/*
 * Keeps the device's traffic log on screen as text lines in a read-only, non-wrapping view, with
 * buttons to pause recording, clear, and save, and a filter by command code. repaint() is the
 * incremental path: shown_ counts how many records, by TrafficLog::total(), have been looked at,
 * so each call appends only the newer ones. It clamps that range to the records the log still
 * holds and to the last kShownLines. filterChanged() instead rebuilds the view from the held log
 * and sets shown_ to total(), so the next repaint() goes on from there. Both paths share codes_
 * through shows().
 */
#include "ui/traffic_view.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/bounded_log.h"
#include "base/file_bytes.h"
#include "capture/traffic_capture.h"
#include "ui/file_choice.h"
#include "ui/guarded.h"

namespace vantor {

TrafficView::TrafficView(Device& device, WindowSettings* settings, QWidget* parent)
    : QGroupBox(QStringLiteral("Traffic"), parent), device_(device), settings_(settings) {
  setObjectName(QStringLiteral("GroupTraffic"));
  // Every link's bytes are kept as a capture from now on, for "Save..." as .pcapng.
  if (settings_ && !device_.capture.recording())
    device_.capture.record(std::make_unique<TrafficCapture>());
  auto* v = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  pause_ = new QPushButton(QStringLiteral("Pause"));
  pause_->setObjectName(QStringLiteral("TrafficPause"));
  pause_->setCheckable(true);
  auto* clear = new QPushButton(QStringLiteral("Clear"));
  clear->setObjectName(QStringLiteral("TrafficClear"));
  auto* saveButton = new QPushButton(QStringLiteral("Save..."));
  saveButton->setObjectName(QStringLiteral("TrafficSave"));
  saveButton->setVisible(settings_ != nullptr);
  buttons->addWidget(pause_);
  buttons->addWidget(clear);
  buttons->addWidget(saveButton);
  auto* codesLabel = new QLabel(QStringLiteral("Codes"));
  filter_ = new QLineEdit;
  filter_->setObjectName(QStringLiteral("TrafficFilter"));
  filter_->setPlaceholderText(QStringLiteral("all, or e.g. 62 64"));
  filter_->setToolTip(QStringLiteral("Show only the frames of these command codes"));
  filter_->setMaximumWidth(160);
  codesLabel->setBuddy(filter_);
  buttons->addWidget(codesLabel);
  buttons->addWidget(filter_);
  buttons->addStretch();
  v->addLayout(buttons);
  dropped_ = new QLabel;
  dropped_->setObjectName(QStringLiteral("TrafficDropped"));
  dropped_->setWordWrap(true);
  dropped_->setVisible(false);
  v->addWidget(dropped_);
  view_ = new QPlainTextEdit;
  view_->setObjectName(QStringLiteral("TrafficLog"));
  view_->setReadOnly(true);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The document drops its oldest lines beyond kShownLines, so the view holds at most 2000 however
  // long it runs.
  view_->setMaximumBlockCount(kShownLines);
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Room for kLeastLines lines plus the frame and the document margin on both sides, and the
  // sideways scroll bar that NoWrap can bring, so 15 lines stay visible even while that bar shows.
  view_->setMinimumHeight(kLeastLines * view_->fontMetrics().lineSpacing() +
                          2 * view_->frameWidth() +
                          static_cast<int>(2 * view_->document()->documentMargin()) +
                          view_->horizontalScrollBar()->sizeHint().height());
  v->addWidget(view_, 1);

  connect(pause_, &QPushButton::toggled, this, [this](bool on) { device_.traffic.setPaused(on); });
  connect(clear, &QPushButton::clicked, this, [this] {
    device_.traffic.clear();
    view_->clear();
    // repaint() brings shown_ and the dropped note in line with the cleared log.
    repaint();
  });
  connect(saveButton, &QPushButton::clicked, this,
          [this] { runGuarded(this, [this] { save(); }); });
  connect(filter_, &QLineEdit::textChanged, this, &TrafficView::filterChanged);
}

// The codes typed, blanks or commas between them; what is no code is passed over.
void TrafficView::filterChanged(const QString& text) {
  // Runs of blanks, commas or semicolons split the words, and non-numbers and values outside
  // 0..255 are skipped. So "62, x 300;64" keeps {62, 64}, and a text with no valid code leaves
  // codes_ empty, which shows every frame.
  codes_.clear();
  for (const QString& word :
       text.split(QRegularExpression(QStringLiteral("[ ,;]+")), Qt::SkipEmptyParts)) {
    bool number = false;
    const int code = word.toInt(&number);
    if (number && code >= 0 && code <= 255) codes_.insert(code);
  }
  // The view again from the held log: the newest lines that pass.
  view_->clear();
  const TrafficLog& log = device_.traffic;
  // Walks back from the newest record, counting the ones that pass until kShownLines are found, so
  // from ends at the oldest record to show; with 5000 held and all passing, from ends at 3000.
  size_t from = log.size(), kept = 0;
  while (from > 0 && kept < static_cast<size_t>(kShownLines))
    if (shows(log[--from])) ++kept;
  // Then appends forward from there, so the view reads oldest first.
  for (size_t i = from; i < log.size(); ++i)
    if (shows(log[i])) append(log[i]);
  // Every held record has now been looked at, so repaint() takes only records added after this.
  shown_ = log.total();
  toLineStarts();
}

void TrafficView::showEvent(QShowEvent* event) {
  QGroupBox::showEvent(event);
  toLineStarts();
}

void TrafficView::toLineStarts() {
  QScrollBar* sideways = view_->horizontalScrollBar();
  sideways->setValue(sideways->minimum());
  // Set now and again from the event loop; the timer is tied to view_, so it does not fire once
  // the view is gone.
  QTimer::singleShot(0, view_, [sideways] { sideways->setValue(sideways->minimum()); });
}

bool TrafficView::shows(const TrafficRecord& record) const {
  return codes_.empty() || codes_.count(record.code) > 0;
}

void TrafficView::append(const TrafficRecord& record) {
  // The line is cut for the view only; the log keeps the record whole.
  view_->appendPlainText(QString::fromStdString(cutLine(TrafficLog::line(record), kMaxLineChars)));
}

void TrafficView::repaint() {
  const TrafficLog& log = device_.traffic;
  // first is the total() position of the oldest held record: total 5000 with 3000 held gives 2000.
  const size_t first = log.total() - log.size();
  // Records the log dropped before they were shown are skipped.
  shown_ = std::max(shown_, first);
  // With more than kShownLines new, only the last 2000 are appended, as the view would drop the
  // rest: shown_ 100 with total 5000 jumps to 3000.
  if (log.total() - shown_ > static_cast<size_t>(kShownLines)) shown_ = log.total() - kShownLines;
  // A view at the start of its lines stays there: a long new line does not
  // scroll the time, direction and code out of sight.
  QScrollBar* sideways = view_->horizontalScrollBar();
  // Read before appending, since new text can widen the lines and change the sideways range.
  const bool atStart = sideways->value() == sideways->minimum();
  for (; shown_ < log.total(); ++shown_)
    if (shows(log[shown_ - first])) append(log[shown_ - first]);
  if (atStart) toLineStarts();
  const std::string dropped = log.droppedText();
  dropped_->setText(QString::fromStdString(dropped));
  dropped_->setVisible(!dropped.empty());
}

void TrafficView::save() {
  // settings_ is non-null here: save() runs only from the Save button, which is hidden without
  // settings.
  const std::optional<std::string> path =
      chooseFile(this, *settings_, FileDialogKind::Save, FileKind::TrafficLog);
  if (!path) return;
  std::string error;
  const TrafficCapture* capture = device_.capture.recording();
  // A name ending in .pcapng, case ignored, gets the capture's bytes when a capture exists; any
  // other name, or no capture, gets the log's text.
  if (QString::fromStdString(*path).endsWith(QStringLiteral(".pcapng"), Qt::CaseInsensitive) &&
      capture) {
    if (!writeFileBytes(*path, capture->bytes(), error))
      showError(this, QString::fromStdString(error));
    else if (capture->full())
      showError(this, QString::fromStdString(capture->fullText()));
    return;
  }
  if (!writeFileText(*path, device_.traffic.text(), error))
    showError(this, QString::fromStdString(error));
}

}  // namespace vantor
