/*
 * Decodes the device's table list into fixed arrays, storing counts, widths and levels only up to
 * the store's limits, stores single descriptors at a given table and row, encodes one table's
 * values for writing, and copies values between two stores of the same layout. Descriptors are
 * decoded with the widths of the last table list, so a list must be stored before its descriptors
 * mean anything.
 */
#include "config/par_table_store.h"

#include <algorithm>

namespace vantor {

void ParTableStore::storeTableList(PayloadReader& p) {
  // The whole list arrived, or nothing of it is taken.
  const size_t c = p.u8(3);
  // Four header bytes, then the three access codes of c bytes each. Example: c = 8 gives entries =
  // 28; with 12 tables announced, require asks for 28 + 10 * 32 = 348 bytes, since entries past
  // kMaxTables are never read.
  const size_t entries = 4 + 3 * c;
  p.require(entries + std::min<size_t>(p.u8(2), kMaxTables) * kTableEntryWire);
  nameWidth_ = p.u8(0);
  helpWidth_ = p.u8(1);
  const size_t announced = p.u8(2);
  accessCodeWidth_ = p.u8(3);
  for (size_t i = 0; i < accessCodes_.size(); ++i)
    accessCodes_[i] = fitSlot(p.text(4 + i * c, c), kCodeSlot);

  // Tables past the new count are cleared, so a shorter list leaves no stale names or rows behind.
  tableCount_ = std::min(announced, kMaxTables);
  for (size_t t = 0; t < kMaxTables; ++t) {
    ParTable& table = tables_[t];
    if (t >= tableCount_) {
      table.name.clear();
      table.paramCount = 0;
      table.level = 0;
      continue;
    }
    const size_t at = entries + t * kTableEntryWire;
    table.name = fitSlot(p.text(at, kTableNameWire), kTableNameWire);
    // The count is clamped to 50, so no row past the params array is ever read, written or shown.
    table.paramCount = std::min<uint8_t>(p.u8(at + kTableNameWire), kMaxParams);
    table.level = std::min<uint8_t>(p.u8(at + kTableNameWire + 1), kMaxLevel);
  }
}

void ParTableStore::storeDescriptor(size_t t, size_t r, PayloadReader& p) {
  if (t >= kMaxTables || r >= kMaxParams) return;
  tables_[t].params[r] = decodeParDescriptor(p, nameWidth_, helpWidth_);
}

void ParTableStore::writeTableValues(size_t t, RequestWriter& out) const {
  const ParTable& table = tables_.at(t);
  out.put8(static_cast<uint8_t>(t));
  for (size_t r = 0; r < table.paramCount; ++r) out.put32(table.params[r].value);
}

// Two passes: every table and parameter name is compared before any value is copied, so a mismatch
// anywhere leaves this store whole. Help, limits and levels are not compared.
bool ParTableStore::takeValuesOf(const ParTableStore& other) {
  if (other.tableCount_ != tableCount_) return false;
  for (size_t t = 0; t < tableCount_; ++t) {
    const ParTable &mine = tables_[t], &theirs = other.tables_[t];
    if (mine.name != theirs.name || mine.paramCount != theirs.paramCount) return false;
    for (size_t r = 0; r < mine.paramCount; ++r)
      if (mine.params[r].name != theirs.params[r].name) return false;
  }
  for (size_t t = 0; t < tableCount_; ++t)
    for (size_t r = 0; r < tables_[t].paramCount; ++r)
      tables_[t].params[r].value = other.tables_[t].params[r].value;
  return true;
}

}  // namespace vantor
