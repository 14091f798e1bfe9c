/*
 * Backs up or restores the six configuration blocks through ConfigBlocks. A restore loads and
 * checks its file in prepare(), before any connection, then connected() starts SetAllPar and
 * follows each block's write request and reply with WriteSteps. A backup starts one read per
 * block. replied() counts blocks for the progress line and, once the outcome watch reports the
 * work done, saves the backup file or finishes. stoppedAt() turns a restore's state into the
 * notice of where it stopped.
 */
#include "cli/blocks_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "base/text_format.h"
#include "base/value_source.h"

namespace vantor {

namespace {

bool allZero(const BlockValues& blocks) {
  // An empty set of blocks counts as all zero as well.
  return std::all_of(blocks.begin(), blocks.end(), [](const std::vector<uint32_t>& values) {
    return std::all_of(values.begin(), values.end(), [](uint32_t v) { return v == 0; });
  });
}

}  // namespace

void BlocksCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* blocks = app.add_subcommand("blocks", "The six configuration blocks.");
  blocks->require_subcommand(1);

  CLI::App* backup = blocks->add_subcommand(
      "backup", "Read the six configuration blocks into a 340-byte backup file.");
  // Shared so the string outlives addTo() and is still there when the callback runs after parsing.
  auto backupPath = std::make_shared<std::string>();
  backup->add_option("FILE", *backupPath, "the block backup file")->required();
  backup->callback([&chosen, backupPath] {
    chosen = std::make_unique<BlocksCommand>(true, *backupPath, false);
  });

  CLI::App* restore = blocks->add_subcommand(
      "restore",
      "Load a 340-byte backup file and write the six blocks. A file that cannot be read or is "
      "refused writes nothing; a file of zeros only is refused unless --force is given.");
  auto restorePath = std::make_shared<std::string>();
  auto force = std::make_shared<bool>(false);
  restore->add_option("FILE", *restorePath, "the block backup file")->required();
  restore->add_flag("--force", *force,
                    "write a file of zeros only as well (it wipes the six blocks)");
  restore->callback([&chosen, restorePath, force] {
    chosen = std::make_unique<BlocksCommand>(false, *restorePath, *force);
  });
}

void BlocksCommand::prepare(CtlSession& session) {
  // A backup has no file to load before connecting.
  if (backup_) return;
  session.device().journalFeed.source = "file " + path_;
  ConfigBlocks& blocks = session.device().configBlocks;
  if (!blocks.GetParFileClick(path_)) {
    session.fail(kExitFile, blocks.controls.message);
  } else if (!force_ && allZero(blocks.blocks())) {
    // What a device that answered without data leaves in a backup: written
    // back, it would set every value of the six blocks to zero.
    session.fail(kExitFile, path_ +
                                ": every byte is zero; restoring it would wipe the six blocks; "
                                "nothing written (--force writes it all the same)");
  }
}

void BlocksCommand::connected(CtlSession& session) {
  ConfigBlocks& blocks = session.device().configBlocks;
  // The watch is set up before any request goes out, so no outcome is missed.
  outcomes_.emplace(blocks.onOutcome);
  if (backup_) {
    for (BlockId id : kBackupOrder) blocks.GetClick(id);
  } else {
    // SetAllPar writes the blocks in backup order, one request each.
    std::vector<std::string> names;
    for (BlockId id : kBackupOrder) names.push_back(blockLayout(id).block);
    steps_.emplace("block", std::move(names));
    // Only block-write codes mark a step as sent; other requests on the channel pass unnoticed.
    sent_.emplace(session.device().channel.onRequestSent, [this](Cmd code, ByteView) {
      if (blockByWriteCode(code)) steps_->sent();
    });
    blocks.SetAllParClick();
  }
  showProgress(session);
}

void BlocksCommand::showProgress(CtlSession& session) const {
  // Past the last block there is no further block to show.
  if (answered_ >= kBlockCount) return;
  session.progress(format("%s block %zu of %zu (%s)", backup_ ? "Reading" : "Writing",
                          answered_ + 1, kBlockCount, blockLayout(kBackupOrder[answered_]).block));
}

// A backup reads six blocks, each its own operation; a restore is one,
// "SetAllPar", whose blocks are counted as their replies come.
void BlocksCommand::replied(CtlSession& session, Cmd code, ByteView) {
  // In a restore, each reply to a block write confirms one block. Example: after the third,
  // progress reads "Writing block 4 of 6 (...)".
  if (!backup_ && blockByWriteCode(code)) {
    if (steps_) steps_->confirmed();
    ++answered_;
    showProgress(session);
  }
  if (!outcomes_) return;
  const size_t done = session.takeDone(*outcomes_);
  // Nothing more happens until the watch has ended outcomes to report.
  if (done == 0) return;
  if (backup_) {
    // In a backup each ended read is one block, and the file is saved only after all six.
    answered_ += done;
    showProgress(session);
    if (answered_ < kBlockCount) return;
  }
  ConfigBlocks& blocks = session.device().configBlocks;
  // A restore finishes once its SetAllPar outcome ends. A backup must also save the file, and
  // fails with the blocks' message if it cannot.
  if (!backup_ || blocks.SaveParFileClick(path_))
    session.finish(kExitOk);
  else
    session.fail(kExitFile, blocks.controls.message);
}

std::string BlocksCommand::stoppedAt(RunStop why) const {
  if (backup_) return {};
  // The empty time makes values() name only the file. Without steps_, the restore never reached
  // connected(), so nothing was written.
  return steps_ ? steps_->stopText(why, ValueSource::file(path_, {}).values())
                : WriteSteps::beforeWriting();
}

}  // namespace vantor
