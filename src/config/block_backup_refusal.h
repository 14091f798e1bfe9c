#pragma once
// Why the six configuration blocks may not be backed up yet. A block holds
// the device's values only once its read reply has arrived whole or a block
// backup has been loaded (ConfigBlocks::filled); until then it holds the zeros
// it started with, and a backup of those, restored later, would overwrite the
// device's settings with zeros.
#include <optional>
#include <string>
#include <vector>

#include "config/config_block.h"

namespace vantor {

// Why a backup of the blocks must not be written while these are missing,
// naming the buttons that read them; nothing when none is missing.
std::optional<std::string> blockBackupRefusal(const std::vector<BlockId>& missing);

}  // namespace vantor
