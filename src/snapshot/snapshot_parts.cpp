/*
 * Builds the five parts of a snapshot for one device in a fixed order, and gives their names in
 * that same order.
 */
#include "snapshot/snapshot_parts.h"

#include "snapshot/snapshot_blocks.h"
#include "snapshot/snapshot_products.h"
#include "snapshot/snapshot_reject_texts.h"
#include "snapshot/snapshot_tables.h"
#include "snapshot/snapshot_users.h"

namespace vantor {

std::vector<std::unique_ptr<SnapshotPart>> makeSnapshotParts(Device& device, bool withPasswords) {
  std::vector<std::unique_ptr<SnapshotPart>> parts;
  parts.push_back(std::make_unique<TablesSnapshotPart>(device));
  parts.push_back(std::make_unique<BlocksSnapshotPart>(device));
  parts.push_back(std::make_unique<ProductsSnapshotPart>(device));
  // The users part alone takes withPasswords.
  parts.push_back(std::make_unique<UsersSnapshotPart>(device, withPasswords));
  parts.push_back(std::make_unique<RejectTextsSnapshotPart>(device));
  return parts;
}

std::vector<std::string> snapshotPartNames() {
  // parseSnapshotManifest refuses any part not named here, so a part added above needs its name()
  // added here too, in the same place.
  return {"tables", "blocks", "products", "users", "reject-texts"};
}

}  // namespace vantor
