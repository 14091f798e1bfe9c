#pragma once
// The reject-label block as a snapshot part: the seven texts and the seven
// values, in a reject-label file (reject_labels_file.h). A file of the texts
// alone, as older snapshots hold it, is taken too: its values are unknown, so
// they are neither compared nor written, and the run says so.
#include "app/device.h"
#include "link/outcome_watch.h"
#include "snapshot/reject_labels_file.h"
#include "snapshot/snapshot_part.h"

namespace vantor {

class RejectTextsSnapshotPart final : public SnapshotPart {
 public:
  explicit RejectTextsSnapshotPart(Device& device)
      : device_(device), outcomes_(device.labelPrinter.onOutcome) {}

  std::string name() const override { return "reject-texts"; }
  FileLimit fileLimit() const override { return kRejectTextLimit; }
  std::string fileName() const override { return "reject-texts.txt"; }
  void startRead() override;
  bool readComplete(Cmd code) override;
  bool saveFile(const std::string& path, std::string& error) override;
  bool takeFile(const std::string& path, ByteView bytes, std::string& error) override;
  std::string fileNote() const override;
  std::optional<NamedCells> fileCells(ByteView bytes, std::string& error) const override;
  void startWrite() override;
  bool writeComplete(Cmd code) override;

 private:
  // The device's block as last read; its values only when `withValues`.
  RejectLabelsFile deviceFile(bool withValues) const;
  // Takes the device's block as last read, compared as far as the file taken goes.
  void deviceBlockRead();

  Device& device_;
  RejectLabelsFile file_;
  std::string path_;  // the file taken
  bool fileTaken_ = false;
  OutcomeWatch outcomes_;  // "GetErLb" and "SetErLb" as they end
  bool writing_ = false;   // the write under way, before the read back
};

}  // namespace vantor
