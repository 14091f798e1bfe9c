/*
 * Tracks which configuration blocks hold whole device values by watching read replies on the
 * channel, and builds the refusal text that names the Get buttons of the missing blocks.
 */
#include "config/block_backup_guard.h"

#include "link/frame.h"

namespace vantor {

namespace {
// The payload of a reply frame starts after its ACK byte and ends before the trailer.
size_t payloadSize(ByteView frame) {
  // A frame no longer than its overhead counts as zero payload bytes, so replyPayload is only
  // called on a frame that has room for one.
  return frame.size() > frame::kOverhead ? frame::replyPayload(frame).size() : 0;
}
}  // namespace

BlockBackupGuard::BlockBackupGuard(CommandChannel& channel)
    : replies_(channel.onReply,
               [this](Cmd code, ByteView frame) { replyArrived(code, payloadSize(frame)); }) {}

void BlockBackupGuard::replyArrived(Cmd code, size_t payloadBytes) {
  // A short reply clears the flag again. For example, SysBlock needs 30 × 4 = 120 bytes.
  if (const BlockLayout* layout = blockByReadCode(code))
    filled_[index(layout->id)] = payloadBytes >= layout->bytes();
}

void BlockBackupGuard::backupLoaded() { filled_.fill(true); }

std::vector<BlockId> BlockBackupGuard::missing() const {
  std::vector<BlockId> out;
  for (BlockId id : kBackupOrder)
    if (!filled(id)) out.push_back(id);
  return out;
}

std::optional<std::string> blockBackupRefusal(const std::vector<BlockId>& missing) {
  if (missing.empty()) return std::nullopt;
  std::string buttons;
  for (size_t i = 0; i < missing.size(); ++i) {
    // Two missing blocks give "GetZero and GetSys"; three give "GetComm, GetZero and GetSys".
    if (i > 0) buttons += i + 1 == missing.size() ? " and " : ", ";
    buttons += blockLayout(missing[i]).getButton;
  }
  return "Not saved: read " + buttons +
         " first (or load a block backup with GetParFile). A backup of blocks never read would "
         "hold zeros, and restoring it would write zeros to the device.";
}

}  // namespace vantor
