/*
 * Adds a Snapshot menu bar to the window and runs one snapshot job at a time, to save or to
 * restore. begin checks the access level, the connection and the job's preparation. It then
 * subscribes to the job's output lines, to replies on the channel and to link loss, shows a
 * progress dialog and starts the job. Each reply advances the job through replied. When the job is
 * done, ended either shows the result or, for the comparison that opens a restore, hands over to
 * previewed, which asks for the parts through askRestore and begins the restore with them. A set
 * job_ blocks a second run, and it is reset before the next stage begins.
 */
#include "ui/snapshot_menu.h"

#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>

#include "access/access_control.h"
#include "ui/file_choice.h"
#include "ui/guarded.h"

namespace vantor {

SnapshotMenu::SnapshotMenu(QWidget* window, Device& device, WindowSettings& settings)
    : QObject(window), window_(window), device_(device), settings_(settings) {
  bar_ = new QMenuBar(window);
  bar_->setObjectName(QStringLiteral("SnapshotMenuBar"));
  QMenu* menu = bar_->addMenu(QStringLiteral("Snapshot"));
  menu->setObjectName(QStringLiteral("SnapshotMenu"));
  QAction* save = menu->addAction(QStringLiteral("Save snapshot..."));
  save->setObjectName(QStringLiteral("SaveSnapshot"));
  QAction* restore = menu->addAction(QStringLiteral("Restore snapshot..."));
  restore->setObjectName(QStringLiteral("RestoreSnapshot"));
  // The bar becomes the layout's menu bar only when the window has a layout.
  if (window->layout()) window->layout()->setMenuBar(bar_);

  connect(save, &QAction::triggered, this, [this] {
    if (const auto dir = chooseFile(window_, settings_, FileDialogKind::Save, FileKind::Snapshot))
      this->save(*dir);
  });
  connect(restore, &QAction::triggered, this, [this] {
    const auto manifest = chooseFile(window_, settings_, FileDialogKind::Open, FileKind::Snapshot);
    if (!manifest) return;
    // The snapshot is the folder of the manifest chosen.
    const size_t slash = manifest->find_last_of('/');
    this->restore(slash == std::string::npos ? "." : manifest->substr(0, slash + 1));
  });
}

SnapshotMenu::~SnapshotMenu() = default;

// Stores the level for begin, and greys the whole bar below kAccessLevel with a tooltip naming the
// level needed.
void SnapshotMenu::applyLevel(uint8_t level) {
  level_ = level;
  const bool granted = level >= kAccessLevel;
  bar_->setEnabled(granted);
  const std::string_view name = accessLevelName(kAccessLevel);
  bar_->setToolTip(
      granted ? QString()
              : QStringLiteral("Needs access level %1 (%2)")
                    .arg(kAccessLevel)
                    .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
}

void SnapshotMenu::save(const std::string& dir) { begin(SnapshotRun::Goal::Save, dir); }
// First the comparison, then the preview, then the restore of the parts chosen.
void SnapshotMenu::restore(const std::string& dir) { begin(SnapshotRun::Goal::Diff, dir); }

void SnapshotMenu::begin(SnapshotRun::Goal goal, const std::string& dir,
                         std::vector<std::string> only) {
  // Only one job at a time; a request made while a job exists is ignored without a message.
  if (job_) return;
  if (level_ < kAccessLevel) {
    // Reuses the tooltip set by applyLevel, which names the level needed.
    result_ = bar_->toolTip() + QStringLiteral(": a snapshot reads and writes every page.");
    showError(window_, result_);
    return;
  }
  // An empty device version counts as not connected, just like a closed link.
  if (!device_.connection.lan2().connected() || device_.liveStatus.version().empty()) {
    result_ = QStringLiteral("Not connected: connect to the device first.");
    showError(window_, result_);
    return;
  }
  auto job = std::make_unique<SnapshotJob>(
      device_, goal, SnapshotJob::Options{dir, std::move(only), false, "vantor " VANTOR_VERSION});
  std::string error;
  if (!job->prepare(error)) {
    result_ = QString::fromStdString(error);
    showError(window_, result_);
    return;
  }
  // The job is kept only once it is prepared; a failed prepare leaves job_ empty, so another run
  // can start.
  job_ = std::move(job);
  // A diff run is the first stage of a restore, and its end leads to the preview instead of a
  // result box.
  previewing_ = goal == SnapshotRun::Goal::Diff;
  dir_ = dir;
  linesText_.clear();
  // Collects each line the run reports; these lines become the result text or the preview's notes.
  lines_.emplace(job_->run().onLine, [this](const std::string& line) {
    linesText_ += QString::fromStdString(line) + QLatin1Char('\n');
  });
  // Every reply on the channel is passed on, whatever its command.
  replies_.emplace(device_.channel.onReply, [this](Cmd code, ByteView) { replied(code); });
  // The run has ended already; its result is shown once the disconnect is handled.
  linkLost_.emplace(job_->onLinkLost, [this] {
    // Queued, so the check runs after the link loss has been handled; ended runs only if a job
    // still exists and is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (job_ && job_->done()) ended();
        },
        Qt::QueuedConnection);
  });

  const bool saving = goal == SnapshotRun::Goal::Save;
  progress_ = new QProgressDialog(
      saving        ? QStringLiteral("Saving a snapshot...")
      : previewing_ ? QStringLiteral("Reading the device to compare it with the snapshot...")
                    : QStringLiteral("Restoring a snapshot..."),
      QStringLiteral("Cancel"), 0, static_cast<int>(job_->parts().size()), window_);
  progress_->setObjectName(QStringLiteral("SnapshotProgress"));
  progress_->setWindowTitle(saving ? QStringLiteral("Save snapshot")
                                   : QStringLiteral("Restore snapshot"));
  progress_->setMinimumDuration(0);
  // Auto close and auto reset are off, so reaching the maximum does not hide the dialog before
  // ended closes it.
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  connect(progress_, &QProgressDialog::canceled, this, [this] {
    if (!job_) return;
    // Asks the job to stop; if that finishes it at once, ended runs now, otherwise a later reply
    // or the link loss ends it.
    job_->cancel();
    progress_->setLabelText(QStringLiteral("Cancelling after the part under way..."));
    if (job_->done()) ended();
  });
  progress_->show();
  job_->start();
}

void SnapshotMenu::replied(Cmd code) {
  if (!job_) return;
  job_->replied(code);
  // Ends as soon as the job reports done; otherwise the label and bar change only while the run is
  // not cancelled and reports a non-empty progress text.
  if (job_->done()) return ended();
  const std::string text = job_->run().progress();
  if (!text.empty() && !job_->run().cancelled()) {
    progress_->setLabelText(QString::fromStdString(text));
    progress_->setValue(static_cast<int>(job_->run().partsDone()));
  }
}

void SnapshotMenu::ended() {
  // The subscriptions are dropped first, so no further reply reaches the job being finished.
  replies_.reset();
  lines_.reset();
  linkLost_.reset();
  const bool failed = job_->failed();
  // A successful comparison goes on to the preview; a failed one is reported like any other run.
  if (previewing_ && !failed) return previewed();
  QString text = linesText_;
  // The text is the collected lines followed by the error, a warning that the read-back differs,
  // or "Done.".
  if (failed)
    text += QString::fromStdString(job_->error());
  else if (job_->run().readBackDiffers())
    text += QStringLiteral("The device holds other values than it was sent.");
  else
    text += QStringLiteral("Done.");
  result_ = text;
  // job_ is cleared before the result is shown, so a new run may start while the message box is
  // open.
  job_.reset();
  closeProgress();
  // Shown once the reply that ended the run has been handled.
  QMetaObject::invokeMethod(
      window_,
      [owner = window_, text, failed] {
        if (failed) return showError(owner, text);
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Snapshot"), text,
                                    QMessageBox::Ok, owner);
        box->setObjectName(QStringLiteral("SnapshotResult"));
        // The box deletes itself when closed, and open() shows it without blocking the event loop.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
      },
      Qt::QueuedConnection);
}

void SnapshotMenu::closeProgress() {
  // deleteLater, because ended can be reached from the dialog's own canceled signal.
  progress_->deleteLater();
  progress_ = nullptr;
}

void SnapshotMenu::previewed() {
  // The manifest's data, the device's current version, the part names in job order and the
  // differences are copied before the job is released.
  const SnapshotManifest& manifest = job_->manifest();
  RestorePreview preview{
      manifest.device,           manifest.date,           device_.liveStatus.version(), {},
      job_->run().differences(), linesText_.toStdString()};
  for (const SnapshotPart* part : job_->parts()) preview.parts.push_back(part->name());
  job_.reset();
  closeProgress();
  // choosing_ marks the time between the end of the comparison and the user's answer.
  choosing_ = true;
  // Asked once the reply that ended the comparison has been handled.
  QMetaObject::invokeMethod(
      this, [this, preview, dir = dir_] { choose(preview, dir); }, Qt::QueuedConnection);
}

void SnapshotMenu::choose(const RestorePreview& preview, const std::string& dir) {
  const RestoreChoice chosen = askRestore(window_, preview);
  choosing_ = false;
  // A cancelled dialog, or one accepted with no parts, writes nothing.
  if (!chosen || chosen->empty()) {
    result_ = QStringLiteral("Restore cancelled; nothing written to the device.");
    return;
  }
  // Second stage: a new job that restores only the chosen parts, after begin repeats its access
  // and connection checks.
  begin(SnapshotRun::Goal::Restore, dir, *chosen);
}

}  // namespace vantor
