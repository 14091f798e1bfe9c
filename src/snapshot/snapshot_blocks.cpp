/*
 * Makes the six configuration blocks one part of a snapshot. Reading asks ConfigBlocks for every
 * block and counts the finished outcomes until all blocks are in, then records their backup image.
 * Writing runs "SetAllPar" and then rereads every block, so the part ends with what the device
 * holds. File save, take and comparison go through ConfigBlocks and the block backup format.
 */
#include "snapshot/snapshot_blocks.h"

#include "base/text_format.h"

namespace vantor {

void BlocksSnapshotPart::startRead() {
  // The counter and any earlier outcomes are cleared before the reads are started, so only this
  // round's results count.
  answered_ = 0;
  outcomes_.forget();
  for (BlockId id : kBackupOrder) device_.configBlocks.GetClick(id);
}

bool BlocksSnapshotPart::readComplete(Cmd) {
  answered_ += outcomes_.takeDone();
  // Called as commands end. It stays false until all kBlockCount reads are done, then hands on the
  // encoded current values.
  if (answered_ < kBlockCount) return false;
  deviceRead(encodeBlockBackup(device_.configBlocks.blocks()));
  return true;
}

bool BlocksSnapshotPart::saveFile(const std::string& path, std::string& error) {
  ConfigBlocks& blocks = device_.configBlocks;
  if (blocks.SaveParFileClick(path)) return true;
  // On failure, ConfigBlocks' message becomes the reason.
  error = blocks.controls.message;
  return false;
}

bool BlocksSnapshotPart::takeFile(const std::string& path, ByteView bytes, std::string& error) {
  ConfigBlocks& blocks = device_.configBlocks;
  if (!blocks.takeBackupImage(bytes, path, snapshotSourceName(path))) {
    error = blocks.controls.message;
    return false;
  }
  // Only an image that ConfigBlocks accepted is recorded.
  fileTaken(bytes);
  return true;
}

std::optional<NamedCells> BlocksSnapshotPart::fileCells(ByteView bytes, std::string& error) const {
  const std::optional<BlockValues> blocks = decodeBlockBackup(bytes);
  if (!blocks) {
    error = format("not a block backup: %zu bytes", bytes.size());
    return std::nullopt;
  }
  NamedCells cells;
  for (const BlockLayout& layout : blockLayouts()) {
    const std::vector<uint32_t>& values = (*blocks)[index(layout.id)];
    // Bounded by both the layout's count and the decoded values. A row without a name is called
    // "value i".
    for (size_t i = 0; i < layout.values && i < values.size(); ++i) {
      const std::string row =
          i < layout.rowNames.size() ? layout.rowNames[i] : format("value %zu", i);
      cells.push_back({format("%s %s", layout.block, row.c_str()), std::to_string(values[i])});
    }
  }
  return cells;
}

void BlocksSnapshotPart::startWrite() {
  outcomes_.forget();
  writing_ = true;
  device_.configBlocks.SetAllParClick();
}

bool BlocksSnapshotPart::writeComplete(Cmd code) {
  if (writing_) {
    // "SetAllPar" ends done once all six are written.
    if (outcomes_.takeDone() == 0) return false;
    writing_ = false;
    // The written values are read back. Later ends then go to readComplete.
    startRead();
    return false;
  }
  return readComplete(code);
}

}  // namespace vantor
