/*
 * Names values from a snapshot file by its folder, looking one level up when that folder's own
 * name comes out empty.
 */
#include "snapshot/snapshot_part.h"

#include <filesystem>

namespace vantor {

std::string snapshotSourceName(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return "snapshot " + (folder.filename().empty() ? folder.parent_path().filename().string()
                                                  : folder.filename().string());
}

}  // namespace vantor
