/*
 * Steps through the parts with part_ as the index and stage_ as the phase. start reads the first
 * part; each reply goes to the part under way; a finished read saves its file, or takes the
 * snapshot's file, and then the next part begins. After the last read a diff gathers differences
 * and a restore writes from part 0. Failure, cancel and link loss all end in Failed with the error
 * kept.
 */
#include "snapshot/snapshot_run.h"

#include "base/text_format.h"
#include "base/write_steps.h"

namespace vantor {

SnapshotRun::SnapshotRun(Goal goal, std::vector<SnapshotPart*> parts, std::string folder)
    : goal_(goal), parts_(std::move(parts)), folder_(std::move(folder)) {}

void SnapshotRun::start() {
  // A second start, or a start after a cancel or failure, does nothing.
  if (stage_ != Stage::Idle) return;
  // A restore or diff needs exactly one file per part, as prepare gives them.
  if (goal_ != Goal::Save && files_.size() != parts_.size())
    return fail("the snapshot's files were not read");
  // With no part the run is done at once; a save then still gets its manifest.
  if (parts_.empty()) {
    stage_ = Stage::Done;
    return;
  }
  stage_ = Stage::Reading;
  part_ = 0;
  parts_[0]->startRead();
}

void SnapshotRun::replied(Cmd code) {
  // A reply while idle, done or failed is ignored.
  if (stage_ == Stage::Reading && parts_[part_]->readComplete(code))
    partRead();
  else if (stage_ == Stage::Writing && parts_[part_]->writeComplete(code))
    partWritten();
}

void SnapshotRun::partRead() {
  SnapshotPart& part = *parts_[part_];
  std::string error;
  if (goal_ == Goal::Save) {
    if (!part.saveFile(folder_ + part.fileName(), error)) return fail(error);
    onLine(format("%s: saved in %s", part.name().c_str(), part.fileName().c_str()));
  } else if (!part.takeFile(part.fileName(), files_[part_], error)) {
    return fail(error + (goal_ == Goal::Restore ? "; nothing written" : ""));
  } else if (const std::string note = part.fileNote(); !note.empty()) {
    onLine(part.name() + ": " + note);
  }
  // A cancel takes effect only here, once the part under way has finished.
  if (stopsHere()) return;
  if (++part_ < parts_.size()) return parts_[part_]->startRead();

  if (goal_ == Goal::Save) {
    stage_ = Stage::Done;
  } else if (goal_ == Goal::Diff) {
    // Differences are gathered only after every part's file was taken.
    for (SnapshotPart* p : parts_)
      for (CellDifference& d : p->differences()) differences_.push_back(std::move(d));
    stage_ = Stage::Done;
  } else {
    stage_ = Stage::Writing;
    part_ = 0;
    parts_[0]->startWrite();
  }
}

void SnapshotRun::partWritten() {
  SnapshotPart& part = *parts_[part_];
  // Compares only the values the file names, so extra device values do not count as left.
  std::vector<CellDifference> left = part.writtenDifferences();
  if (left.empty()) {
    onLine(format("%s: written and read back", part.name().c_str()));
  } else {
    readBackDiffers_ = true;
    onLine(format("%s: read back differs in %zu value%s", part.name().c_str(), left.size(),
                  left.size() == 1 ? "" : "s"));
    for (CellDifference& d : left) differences_.push_back(std::move(d));
  }
  written_.push_back(part.name());
  if (++part_ < parts_.size()) {
    // A cancel is checked only while a part remains; after the last write the run ends Done even
    // if one was asked.
    if (stopsHere()) return;
    return parts_[part_]->startWrite();
  }
  stage_ = Stage::Done;
}

void SnapshotRun::cancel() {
  cancelAsked_ = true;
  // Idle, the cancel ends the run at once; otherwise it waits for the next part boundary.
  if (stage_ == Stage::Idle) stopsHere();
}

bool SnapshotRun::stopsHere() {
  // Once the run is done a cancel changes nothing.
  if (!cancelAsked_ || done()) return false;
  std::string written;
  for (const std::string& name : written_) written += (written.empty() ? "" : ", ") + name;
  cancelled_ = true;
  if (goal_ == Goal::Save)
    fail("cancelled; no snapshot saved");
  else if (goal_ == Goal::Diff)
    fail("cancelled");
  else
    fail(written.empty() ? "cancelled; nothing written to the device"
                         : "cancelled; written to the device: " + written);
  return true;
}

void SnapshotRun::fail(std::string error) {
  error_ = std::move(error);
  stage_ = Stage::Failed;
}

std::string SnapshotRun::writtenText() const {
  std::vector<std::string> parts;
  if (!written_.empty()) parts.push_back(joinTexts(written_, ", ") + " written and read back");
  // With parts tables, blocks, products, users, part_ 1 and tables written, this gives "tables
  // written and read back; blocks written in part or not at all; products, users not written".
  parts.push_back(parts_[part_]->name() + " written in part or not at all");
  std::vector<std::string> notWritten;
  for (size_t i = part_ + 1; i < parts_.size(); ++i) notWritten.push_back(parts_[i]->name());
  if (!notWritten.empty()) parts.push_back(joinTexts(notWritten, ", ") + " not written");
  return joinTexts(parts, "; ");
}

std::string SnapshotRun::stoppedText() const {
  // Kept after a lost link even though done() is now true.
  if (lostLink_) return lostStop_;
  if (goal_ != Goal::Restore || done()) return "";
  // A restore that is not yet writing has written nothing.
  if (stage_ != Stage::Writing) return WriteSteps::beforeWriting();
  return format("stopped at part %zu of %zu (%s): %s", part_ + 1, parts_.size(),
                parts_[part_]->name().c_str(), writtenText().c_str());
}

std::string SnapshotRun::whereText() const {
  if (stage_ != Stage::Reading && stage_ != Stage::Writing) return "";
  return format("at part %zu of %zu (%s) while %s", part_ + 1, parts_.size(),
                parts_[part_]->name().c_str(), stage_ == Stage::Reading ? "reading" : "writing");
}

void SnapshotRun::linkLost() {
  if (done()) return;
  std::string consequence;
  if (goal_ == Goal::Save)
    consequence = "; no snapshot saved";
  else if (goal_ == Goal::Restore)
    consequence =
        stage_ == Stage::Writing ? "; " + writtenText() : "; nothing written to the device";
  const std::string where = whereText();
  // stoppedText is taken before lostLink_ and fail are set, while it still gives the "stopped at
  // part" form rather than the empty lostStop_.
  lostStop_ = goal_ == Goal::Restore && stage_ == Stage::Writing
                  ? stoppedText()
                  : (where.empty() ? "stopped before it began" : "stopped " + where) + consequence;
  lostLink_ = true;
  // A diff gets no consequence, only where it stopped.
  fail("link lost" + (where.empty() ? "" : " " + where) + consequence);
}

std::string SnapshotRun::progress() const {
  if (stage_ != Stage::Reading && stage_ != Stage::Writing) return "";
  return format("%s %s (%zu of %zu)", stage_ == Stage::Reading ? "Reading" : "Writing",
                parts_[part_]->name().c_str(), part_ + 1, parts_.size());
}

}  // namespace vantor
