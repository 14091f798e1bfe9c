/*
 * Selects the parts, readies the folder (a temporary one for a save, the checked files for a
 * restore or diff) and passes each main-link reply and link loss to the run. A save whose run ends
 * without failure is completed with its manifest here.
 */
#include "snapshot/snapshot_job.h"

#include <set>

#include "snapshot/snapshot_parts.h"

namespace vantor {

SnapshotJob::SnapshotJob(Device& device, SnapshotRun::Goal goal, Options options)
    : device_(device),
      goal_(goal),
      options_(std::move(options)),
      disconnected_(device.connection.hooks.mainDisconnected, [this] { linkLost(); }) {
  // An empty only list keeps every part; a name in it that no part has selects nothing.
  const std::set<std::string> wanted(options_.only.begin(), options_.only.end());
  for (auto& part : makeSnapshotParts(device_, options_.withPasswords))
    if (wanted.empty() || wanted.count(part->name())) {
      // parts_ lists the same parts as owned_, which keeps them alive for as long as the job.
      parts_.push_back(part.get());
      owned_.push_back(std::move(part));
    }
  // A run exists from the start so that done(), cancel() and linkLost() work before prepare; a
  // save replaces it once its work folder is known.
  run_ = std::make_unique<SnapshotRun>(goal_, parts_, "");
}

bool SnapshotJob::prepare(std::string& error) {
  if (goal_ == SnapshotRun::Goal::Save) {
    if (!save_.begin(options_.dir, error)) return false;
    run_ = std::make_unique<SnapshotRun>(goal_, parts_, save_.workFolder());
    return true;
  }
  std::optional<SnapshotFiles> snapshot = readSnapshotFiles(options_.dir, parts_, error);
  if (!snapshot) {
    if (goal_ == SnapshotRun::Goal::Restore) error += "; nothing written";
    return false;
  }
  manifest_ = std::move(snapshot->manifest);
  run_->setFiles(std::move(snapshot->files));
  return true;
}

void SnapshotJob::linkLost() {
  if (run_->done()) return;
  run_->linkLost();
  onLinkLost();
}

void SnapshotJob::replied(Cmd code) {
  if (run_->done()) return;
  run_->replied(code);
  // Only a save whose run has just ended without failure gets its manifest and its rename.
  if (goal_ != SnapshotRun::Goal::Save || !run_->done() || run_->failed()) return;
  std::string error;
  // A failed finish goes to finishError_, which makes failed() true and error() report it.
  if (!save_.finish(parts_, device_.liveStatus.version(), options_.tool, error))
    finishError_ = error;
}

}  // namespace vantor
