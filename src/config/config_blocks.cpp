/*
 * Keeps the six blocks' values and their grid cells, and records per block whether it holds a
 * whole read or a loaded backup. It drives the Get and Set buttons, SetAllPar and the backup
 * file's save and load through the command channel. handleReply takes a read into the block, marks
 * the block current and filled, and redraws its cells. buildRequest builds a write from the grid's
 * cells at send time, and handleReply confirms it. Every operation ends through ended, which
 * stores the outcome and signals onOutcome. SetAllPar counts its confirmed writes in writtenOfAll_
 * until all six are done.
 */
#include "config/config_blocks.h"

#include <filesystem>

#include "base/file_bytes.h"
#include "base/text_format.h"
#include "config/block_backup_file.h"
#include "config/cell_value.h"
#include "link/clock_text.h"

namespace vantor {

ConfigBlocks::ConfigBlocks(Shell& shell, CommandChannel& channel, const Clock& clock)
    : shell_(shell), channel_(channel), clock_(clock), blocks_(zeroedBlocks()) {
  // Empty until a read or a file load: a write before either is refused
  // instead of sending zeros.
  for (const BlockLayout& s : blockLayouts())
    controls.cells[index(s.id)].assign(s.rowNames.size(), "");
}

void ConfigBlocks::GetClick(BlockId id) {
  // Clears any earlier SetAllPar stop notice, so it does not linger after a new read.
  controls.notice.clear();
  channel_.queueCmd(blockLayout(id).readCode);
}

void ConfigBlocks::SetClick(BlockId id) {
  // refuseUnfilled throws RequestRefused, so an unfilled block never reaches queueCmd and the
  // notice is kept.
  refuseUnfilled(std::span<const BlockId>(&id, 1));
  controls.notice.clear();
  channel_.queueCmd(blockLayout(id).writeCode);
}

// A block that never held a whole read reply or a loaded backup is not
// written: its grid would send what the tool made up, not the device's values.
void ConfigBlocks::refuseUnfilled(std::span<const BlockId> ids) {
  std::vector<BlockId> unfilled;
  for (BlockId id : ids)
    if (!filled(id)) unfilled.push_back(id);
  if (unfilled.empty()) return;
  const BlockLayout& first = blockLayout(unfilled.front());
  std::string reads;
  for (BlockId id : unfilled)
    reads += (reads.empty() ? "" : ", ") + std::string(blockLayout(id).getButton);
  // For example, a single SetSys on an unread Sys reads "SetSys not sent: SysPar holds no good
  // read; read it first (GetSys)". SetAllPar with Comm and Zero unread names "a block" and
  // "GetComm, GetZero".
  controls.message = format("%s not sent: %s holds no good read; read it first (%s)",
                            ids.size() == 1 ? first.setButton : "SetAllPar",
                            unfilled.size() == 1 ? first.grid : "a block", reads.c_str());
  changed();
  throw RequestRefused(controls.message);
}

std::vector<BlockId> ConfigBlocks::missing() const {
  std::vector<BlockId> out;
  for (BlockId id : kBackupOrder)
    if (!filled(id)) out.push_back(id);
  return out;
}

void ConfigBlocks::SetAllParClick() {
  // All six blocks are checked before writingAll_ is set, so a refusal leaves no half-started
  // SetAllPar.
  refuseUnfilled(kBackupOrder);
  writingAll_ = true;
  writtenOfAll_.clear();
  std::vector<std::string> names;
  for (BlockId id : kBackupOrder) names.push_back(blockLayout(id).block);
  allSteps_.emplace("block", std::move(names));
  // Queues the six writes in backup order. Their confirmations come back one by one through
  // handleReply into writtenOfAll.
  for (BlockId id : kBackupOrder) SetClick(id);
}

// "SetAllPar": the line names every block written so far, all six at the end.
void ConfigBlocks::writtenOfAll(const BlockLayout& written) {
  writtenOfAll_.push_back(written.setButton);
  if (allSteps_) allSteps_->confirmed();
  // The sixth confirmation ends the run with a done outcome; earlier ones only update the line,
  // for example with "3 of 6 blocks written: ...".
  if (writtenOfAll_.size() == kBlockCount) {
    writingAll_ = false;
    allSteps_.reset();
    ended(doneOutcome("SetAllPar", writtenOfAllText()));
  } else {
    controls.message = writtenOfAllText();
  }
}

// "2 of 6 blocks written: SetSys, SetPeso", "All 6 blocks written: ..."
std::string ConfigBlocks::writtenOfAllText() const {
  std::string names;
  for (const char* name : writtenOfAll_) names += (names.empty() ? "" : ", ") + std::string(name);
  return writtenOfAll_.size() == kBlockCount
             ? format("All %zu blocks written: %s", kBlockCount, names.c_str())
             : format("%zu of %zu blocks written: %s", writtenOfAll_.size(), kBlockCount,
                      names.c_str());
}

void ConfigBlocks::ended(OperationOutcome outcome, bool show) {
  // A caller passes show as false to leave the line as it is, as successful reads do.
  if (show) controls.message = outcome.text();
  lastOutcome_ = std::move(outcome);
  onOutcome(lastOutcome_);
}

void ConfigBlocks::showBlock(BlockId id) {
  const std::vector<uint32_t>& v = blocks_[index(id)];
  std::vector<std::string>& cells = controls.cells[index(id)];
  // Only as many cells as rows are filled: ZeroBlock's last two values are never shown.
  for (size_t r = 0; r < cells.size(); ++r) cells[r] = cellText(v[r]);
}

// A block read or write that ended without its reply is named with its button.
void ConfigBlocks::requestEnded(Cmd code, RequestEnd end) {
  const BlockLayout* read = blockByReadCode(code);
  const BlockLayout* write = blockByWriteCode(code);
  // Replies to commands of no block are not this object's concern.
  if (!read && !write) return;
  OperationOutcome outcome = requestStopped(writingAll_ ? "SetAllPar"
                                            : read      ? read->getButton
                                                        : write->setButton,
                                            "", end);
  if (writingAll_) {
    if (write) writingAllStopped(runStopOf(end));
    // "SetAllPar" names the block it stopped at as its step.
    outcome.step = format("Writing %s (%zu of %zu)", write ? write->setButton : read->getButton,
                          writtenOfAll_.size() + 1, kBlockCount);
    outcome.written = writtenOfAll_.empty() ? "no block written" : writtenOfAllText();
  } else if (write) {
    outcome.written =
        format("%s %s", write->setButton,
               end == RequestEnd::Refused ? "not written" : "may or may not be written");
  }
  // Cleared in every case, so replies that still arrive for the queued writes end as single
  // writes.
  writingAll_ = false;
  ended(std::move(outcome));
  changed();
}

void ConfigBlocks::mainConnected() {
  if (rewordNotCurrentForALiveLink(controls.message)) changed();
}

void ConfigBlocks::mainDisconnected() {
  // A disconnect in the middle of SetAllPar reports LinkLost with the blocks confirmed so far. The
  // line then shows kNotCurrentText, not this outcome.
  if (writingAll_) {
    OperationOutcome outcome;
    outcome.operation = "SetAllPar";
    outcome.stop = OperationStop::LinkLost;
    outcome.written = writtenOfAll_.empty() ? "no block written" : writtenOfAllText();
    writingAllStopped(RunStop::ConnectionLost);
    writingAll_ = false;
    lastOutcome_ = std::move(outcome);
    onOutcome(lastOutcome_);
  }
  // Every block stops being current, but filled_ stays, so values read earlier still count for
  // writes and backups.
  controls.current.fill(false);
  controls.message = kNotCurrentText;
  changed();
}

void ConfigBlocks::writingAllStopped(RunStop why) {
  if (allSteps_) controls.notice = allSteps_->stopText(why, sourceValues());
  allSteps_.reset();
}

std::string ConfigBlocks::sourceValues() const {
  // Gives the common values text when all six sources agree, otherwise a general wording.
  for (const ValueSource& s : sources_)
    if (s.values() != sources_[0].values()) return "the values of their grids";
  return sources_[0].values();
}

std::string ConfigBlocks::sourceDescribed() const {
  std::vector<std::string> described;  // each distinct source, with its blocks when they differ
  std::vector<std::vector<std::string>> blocksOf;
  // Groups the blocks by described source in backup order. For example, five blocks from the
  // device and Sys from a file give "device... (CommBlock, ZeroBlock, ProdParBlock, Ad104Block,
  // SorterBlock) and file... (SysBlock)".
  for (BlockId id : kBackupOrder) {
    const std::string d = sources_[index(id)].described();
    size_t i = 0;
    while (i < described.size() && described[i] != d) ++i;
    if (i == described.size()) {
      described.push_back(d);
      blocksOf.emplace_back();
    }
    blocksOf[i].push_back(blockLayout(id).block);
  }
  if (described.size() == 1) return described[0];
  std::vector<std::string> parts;
  for (size_t i = 0; i < described.size(); ++i)
    parts.push_back(described[i] + " (" + joinTexts(blocksOf[i], ", ") + ")");
  return joinTexts(parts, " and ");
}

void ConfigBlocks::handleReply(Cmd code, PayloadReader& payload) {
  if (const BlockLayout* written = blockByWriteCode(code)) {
    if (writingAll_)
      writtenOfAll(*written);
    else
      ended(doneOutcome(written->setButton,
                        format("%s written: %zu values", written->setButton, written->values)));
    changed();
    return;
  }
  const BlockLayout* layout = blockByReadCode(code);
  if (!layout) return;
  std::vector<uint32_t>& v = blocks_[index(layout->id)];
  // The payload length is checked before any flag, source or value changes. ZeroBlock needs 8 × 4
  // = 32 bytes.
  payload.require(4 * v.size());
  controls.current[index(layout->id)] = true;
  filled_[index(layout->id)] = true;
  sources_[index(layout->id)] = ValueSource::device(clockMinutes(clock_));
  // A whole read ends what the line said of an earlier failed one.
  if (controls.message.starts_with(std::string(layout->getButton) + ":")) controls.message.clear();
  // Value i comes from payload bytes 4i to 4i+3.
  for (size_t i = 0; i < v.size(); ++i) v[i] = payload.u32(4 * i);
  showBlock(layout->id);
  ended(doneOutcome(layout->getButton, format("%s read: %zu values", layout->getButton, v.size())),
        false);
  changed();
}

// The grid is read now, when the request is built. All cells must convert
// before any goes into the block; otherwise the block is left as it was and
// the command is dropped unsent with the bad cell named.
void ConfigBlocks::buildRequest(Cmd code, RequestWriter& out) {
  const BlockLayout* layout = blockByWriteCode(code);
  if (!layout) return;
  // The step is marked as sent now, because the request is being built for transmission.
  if (writingAll_ && allSteps_) allSteps_->sent();
  const size_t b = index(layout->id);
  // Works on a copy, so a bad cell leaves blocks_ as it was.
  std::vector<uint32_t> v = blocks_[b];
  const std::vector<std::string>& cells = controls.cells[b];
  for (size_t r = 0; r < cells.size(); ++r) {
    const std::optional<uint32_t> parsed = parseCell32(cells[r]);
    if (!parsed) {
      controls.badBlock = layout->id;
      controls.badRow = static_cast<int>(r);
      controls.message = format("%s not sent: %s row %zu (%s): %s", layout->setButton, layout->grid,
                                r, layout->rowNames[r], CellConversionError(cells[r]).what());
      OperationOutcome outcome;
      outcome.operation = writingAll_ ? "SetAllPar" : layout->setButton;
      outcome.stop = OperationStop::NotBuilt;
      outcome.detail = controls.message;
      outcome.written = writingAll_ && !writtenOfAll_.empty()
                            ? writtenOfAllText()
                            : format("%s not written", layout->setButton);
      ended(std::move(outcome));
      changed();
      // Throwing drops the command unsent. The outcome and message above have already been
      // published.
      throw RequestRefused(controls.message);
    }
    v[r] = *parsed;
  }
  blocks_[b] = std::move(v);
  // A good build of the block that held the bad cell clears the mark and its message.
  if (controls.badRow >= 0 && controls.badBlock == layout->id) {
    controls.badRow = -1;
    controls.message.clear();
    changed();
  }
  // Values go out in order, 4 bytes each. ZeroBlock's two hidden values go back as last read or
  // loaded.
  for (uint32_t value : blocks_[b]) out.put32(value);
}

bool ConfigBlocks::SaveParFileClick(const std::string& path) {
  // Saves blocks_ as it is held: values last read, loaded or built for a write.
  const Bytes image = encodeBlockBackup(blocks_);
  std::string error;
  const bool ok = writeFileBytes(path, image, error);
  controls.message = ok ? format("%s written: %zu bytes", path.c_str(), image.size()) : error;
  changed();
  return ok;
}

bool ConfigBlocks::GetParFileClick(const std::optional<std::string>& path) {
  bool loaded = false;
  if (path) {
    controls.notice.clear();
    std::string error;
    // kBlockBackupLimit makes a file longer than 340 bytes fail by its size, unread.
    const std::optional<Bytes> image = readFileBytes(*path, kBlockBackupLimit, error);
    if (!image)
      controls.message = error;
    else
      loaded = takeBackupImage(*image, *path);
  }
  // Even without a path, every grid is redrawn from the block values, which discards unsent edits.
  for (BlockId id : kBackupOrder) showBlock(id);
  changed();
  return loaded;
}

bool ConfigBlocks::takeBackupImage(ByteView image, const std::string& name,
                                   const std::string& sourceName) {
  // Any size other than 340 bytes is refused, and no block, flag or source changes.
  const std::optional<BlockValues> blocks = decodeBlockBackup(image);
  if (!blocks) {
    controls.message = format("%s is not a block backup: %zu bytes instead of %zu; nothing loaded",
                              name.c_str(), image.size(), kBlockBackupSize);
    return false;
  }
  blocks_ = *blocks;
  controls.current.fill(true);
  filled_.fill(true);
  // With no sourceName, the file name without its directories is used; for example, "/tmp/a.bin"
  // gives "a.bin".
  sources_.fill(ValueSource::file(
      sourceName.empty() ? std::filesystem::path(name).filename().string() : sourceName,
      clockMinutes(clock_)));
  controls.message = format("%s loaded: the six blocks", name.c_str());
  // A write takes the grids' cells, so they show the image at once.
  for (BlockId id : kBackupOrder) showBlock(id);
  changed();
  return true;
}

}  // namespace vantor
