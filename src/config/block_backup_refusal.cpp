/*
 * Builds the text that refuses a block backup while blocks are unread, naming each missing block's
 * Get button, joined with commas and a final "and".
 */
#include "config/block_backup_refusal.h"

namespace vantor {

std::optional<std::string> blockBackupRefusal(const std::vector<BlockId>& missing) {
  if (missing.empty()) return std::nullopt;
  std::string buttons;
  for (size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) buttons += i + 1 == missing.size() ? " and " : ", ";
    buttons += blockLayout(missing[i]).getButton;
  }
  return "Not saved: read " + buttons +
         " first (or load a block backup with GetParFile). A backup of blocks never read would "
         "hold zeros, and restoring it would write zeros to the device.";
}

}  // namespace vantor
