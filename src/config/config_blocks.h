#pragma once
// ConfigBlocks: the six configuration blocks on the "SystemBin" page. Each
// "Get" button queues the block's read command, each "Set" button its write
// command; the write takes the grid's cells into the block when the request
// is built, not at the click. The BkBox buttons back all six blocks up to
// BlockBackupFile, load them from it, and write all six.
//
// The page binds each grid (column 0 from blockLayout(id).rowNames, column 1
// from controls.cells[id]) and repaints on kConfigBlocksArea; a cell edit goes
// into controls.cells when it ends.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/signal.h"
#include "base/value_source.h"
#include "base/write_steps.h"
#include "config/config_block.h"
#include "link/command_channel.h"
#include "link/command_feature.h"
#include "link/operation_outcome.h"
#include "link/shell.h"

namespace vantor {

inline constexpr Area kConfigBlocksArea = Area::feature(1);

struct ConfigBlocksControls {
  // Column 1 of each grid, indexed by BlockId, one cell per row shown.
  std::array<std::vector<std::string>, kBlockCount> cells;
  // The cell that kept the last write from being sent (row -1: none).
  BlockId badBlock = BlockId::Sys;
  int badRow = -1;
  // What the last read, write, file action or refused write has to say.
  std::string message;
  // Each grid holds what the device connected now sent, or a file's values;
  // false from the end of the main link until read again (the window greys it).
  std::array<bool, kBlockCount> current{};
  // The notice of a "SetAllPar" that stopped before its end: which blocks
  // hold what and which were not written. It stays until the user reads,
  // writes or loads blocks again.
  std::string notice;
};

class ConfigBlocks final : public CommandFeature {
 public:
  ConfigBlocks(Shell& shell, CommandChannel& channel, const Clock& clock);

  ConfigBlocksControls controls;

  // The twelve Get/Set buttons: blockLayout(id).getButton / setButton.
  void GetClick(BlockId id);
  void SetClick(BlockId id);
  // BkBox.
  // "SaveParFile": replaces the file as a whole; false when it cannot be
  // written, and then the old file is left as it was.
  bool SaveParFileClick(const std::string& path);
  // "GetParFile": loads a file of exactly 340 bytes (nothing else is loaded;
  // a longer file or anything but a regular file is refused unread),
  // then refreshes all six grids from the blocks, also when the dialog was
  // cancelled (no path). True when the file was loaded.
  bool GetParFileClick(const std::optional<std::string>& path);
  // Takes a backup image read beforehand (name: its file, for the message;
  // sourceName: where a write names its values from, the file's own name
  // when empty) and refreshes the grids from it. False, and nothing taken,
  // unless it is exactly 340 bytes.
  bool takeBackupImage(ByteView image, const std::string& name, const std::string& sourceName = {});
  // "SetAllPar". It and each "Set" throw RequestRefused, sending nothing,
  // while a block they write holds no good read (filled() is false).
  void SetAllParClick();

  // A whole read reply or a loaded backup filled the block; until then it
  // holds the zeros it started with. A short reply changes nothing.
  bool filled(BlockId id) const { return filled_[index(id)]; }
  // The blocks not filled yet, in the order of the backup file.
  std::vector<BlockId> missing() const;
  // Throws RequestRefused, naming the reads to make, unless every one of
  // `ids` is filled.
  void refuseUnfilled(std::span<const BlockId> ids);

  // Where the values "SetAllPar" would write came from, for its
  // confirmation: "the values loaded from b.bin at 14:02", or each source
  // with its blocks when they differ.
  std::string sourceDescribed() const;

  std::span<const uint32_t> values(BlockId id) const { return blocks_[index(id)]; }
  const BlockValues& blocks() const { return blocks_; }

  void buildRequest(Cmd code, RequestWriter& out) override;
  void handleReply(Cmd code, PayloadReader& payload) override;
  void requestEnded(Cmd code, RequestEnd end) override;
  // The end of each block's read ("GetSys") and write ("SetSys"), of
  // "SetAllPar" and of a backup load ("GetParFile").
  Signal<const OperationOutcome&> onOutcome;
  const OperationOutcome& lastOutcome() const { return lastOutcome_; }
  void mainDisconnected();
  // The link is up again: the not-current line asks only for the read.
  void mainConnected();

 private:
  void showBlock(BlockId id);
  void changed() { shell_.changed(kConfigBlocksArea); }
  void writtenOfAll(const BlockLayout& written);
  // The operation ended; its text is the message line unless it is a read
  // that went well (whose grid says it all).
  void ended(OperationOutcome outcome, bool show = true);
  std::string writtenOfAllText() const;
  // "SetAllPar" stopped: the notice says which blocks hold what.
  void writingAllStopped(RunStop why);
  // What the written blocks hold, as the notice names it.
  std::string sourceValues() const;

  Shell& shell_;
  CommandChannel& channel_;
  const Clock& clock_;
  BlockValues blocks_;
  std::array<ValueSource, kBlockCount> sources_;  // where each block's values came from
  std::optional<WriteSteps> allSteps_;            // the blocks "SetAllPar" has written
  std::array<bool, kBlockCount> filled_{};
  bool writingAll_ = false;                // "SetAllPar" under way
  std::vector<const char*> writtenOfAll_;  // its blocks written so far, by their buttons
  OperationOutcome lastOutcome_;
};

}  // namespace vantor
