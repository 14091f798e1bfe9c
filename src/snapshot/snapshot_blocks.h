#pragma once
// The six configuration blocks as a snapshot part: the "SystemBin" page's
// 340-byte block backup.
#include <cstddef>

#include "app/device.h"
#include "config/block_backup_file.h"
#include "link/outcome_watch.h"
#include "snapshot/snapshot_part.h"

namespace vantor {

class BlocksSnapshotPart final : public SnapshotPart {
 public:
  explicit BlocksSnapshotPart(Device& device)
      : device_(device), outcomes_(device.configBlocks.onOutcome) {}

  std::string name() const override { return "blocks"; }
  FileLimit fileLimit() const override { return kBlockBackupLimit; }
  std::string fileName() const override { return "blocks.bin"; }
  void startRead() override;
  bool readComplete(Cmd code) override;
  bool saveFile(const std::string& path, std::string& error) override;
  bool takeFile(const std::string& path, ByteView bytes, std::string& error) override;
  std::optional<NamedCells> fileCells(ByteView bytes, std::string& error) const override;
  void startWrite() override;
  bool writeComplete(Cmd code) override;

 private:
  Device& device_;
  OutcomeWatch outcomes_;  // each block read, and "SetAllPar", as they end
  size_t answered_ = 0;    // the block reads done
  bool writing_ = false;
};

}  // namespace vantor
