#pragma once
// One save, restore or comparison of a device snapshot, as the command line
// and the window's menu run it: the parts chosen, the folder saved through a
// temporary one or read and checked before anything is connected or written,
// the run driven by the main link's replies, and the saved folder completed
// with its manifest. A run under way when the main link goes down ends there,
// stopped "link lost": it takes no reply of the device that answers after the
// reconnect (the connection drops what was queued when it connects again).
#include <memory>
#include <string>
#include <vector>

#include "app/device.h"
#include "base/signal.h"
#include "snapshot/snapshot_folder.h"
#include "snapshot/snapshot_run.h"

namespace vantor {

class SnapshotJob {
 public:
  struct Options {
    std::string dir;
    std::vector<std::string> only;  // part names; empty for every part
    bool withPasswords = false;     // save: the user accounts with their passwords
    std::string tool;               // the manifest's "tool"
  };

  SnapshotJob(Device& device, SnapshotRun::Goal goal, Options options);

  // Save: creates the temporary folder; Restore and Diff: reads the snapshot
  // and checks every file against its manifest. False with the reason.
  bool prepare(std::string& error);
  // The device's version has arrived: the run begins.
  void start() { run_->start(); }
  // Every reply of the main link, after its handler ran. A save that ends
  // well gets its manifest and its folder here.
  void replied(Cmd code);
  void cancel() { run_->cancel(); }

  bool done() const { return run_->done(); }
  bool failed() const { return run_->failed() || !finishError_.empty(); }
  std::string error() const { return finishError_.empty() ? run_->error() : finishError_; }
  // The run has just ended because the main link went down.
  Signal<> onLinkLost;
  SnapshotRun& run() { return *run_; }
  const SnapshotRun& run() const { return *run_; }
  const std::vector<SnapshotPart*>& parts() const { return parts_; }
  // Restore and Diff, once prepared: the snapshot's manifest.
  const SnapshotManifest& manifest() const { return manifest_; }

 private:
  void linkLost();

  Device& device_;
  SnapshotRun::Goal goal_;
  Options options_;
  std::vector<std::unique_ptr<SnapshotPart>> owned_;
  std::vector<SnapshotPart*> parts_;
  SnapshotSave save_;
  SnapshotManifest manifest_;
  std::unique_ptr<SnapshotRun> run_;
  std::string finishError_;
  Subscription<> disconnected_;
};

}  // namespace vantor
