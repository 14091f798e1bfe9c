/*
 * Turns the outcomes reported by the parameter tables, configuration blocks, products and user
 * logins into write-journal entries. The constructor subscribes a handler to each onOutcome
 * signal. For tables, blocks and logins, a successful read only refreshes a kept copy of the
 * values. A write compares the live values against that copy, lists each difference and passes the
 * list to record(). When the write succeeds, the live values become the new copy. record()
 * completes the entry from entryBase_ and the public source field and hands it to WriteJournal.
 */
#include "app/journal_feed.h"

#include "base/text_format.h"

namespace vantor {

namespace {
// True when name equals any listed text; an empty list gives false.
bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}
}  // namespace

// blocksRead_ starts from the blocks' values at construction, so a block write before any Get is
// compared against those. The subscriptions are declared after every field their handlers use, so
// they are initialized last.
JournalFeed::JournalFeed(WriteJournal& journal, std::function<JournalEntry()> entryBase,
                         ParTables& tables, ConfigBlocks& blocks, Products& products,
                         UserLogins& logins)
    : journal_(journal),
      entryBase_(std::move(entryBase)),
      tables_(tables),
      blocks_(blocks),
      logins_(logins),
      blocksRead_(blocks.blocks()),
      tablesWatch_(tables.onOutcome, [this](const OperationOutcome& o) { tablesEnded(o); }),
      blocksWatch_(blocks.onOutcome, [this](const OperationOutcome& o) { blocksEnded(o); }),
      productsWatch_(products.onOutcome, [this](const OperationOutcome& o) { productsEnded(o); }),
      loginsWatch_(logins.onOutcome, [this](const OperationOutcome& o) { loginsEnded(o); }) {}

void JournalFeed::record(const OperationOutcome& outcome, std::vector<std::string> changes) {
  // With no entryBase_, the entry keeps its default time and device.
  JournalEntry entry = entryBase_ ? entryBase_() : JournalEntry{};
  entry.operation = outcome.operation;
  entry.source = source;
  // Only an operation that did not finish and has a non-empty written text gets that text appended
  // after "; ".
  entry.outcome = outcome.done()            ? outcome.text()
                  : outcome.written.empty() ? outcome.text()
                                            : outcome.text() + "; " + outcome.written;
  entry.changes = std::move(changes);
  journal_.record(entry);
}

// Keys join table and parameter name, e.g. table "Pesagem" and param "PesoAlvo" give "Pesagem
// PesoAlvo". A later duplicate key overwrites the earlier value.
std::map<std::string, uint32_t> JournalFeed::tableValues() const {
  std::map<std::string, uint32_t> values;
  const ParTableStore& store = tables_.store();
  for (size_t t = 0; t < store.tableCount(); ++t) {
    const ParTable& table = store.table(t);
    for (size_t r = 0; r < table.paramCount; ++r)
      values[table.name + " " + table.params[r].name] = table.params[r].value;
  }
  return values;
}

void JournalFeed::tablesEnded(const OperationOutcome& outcome) {
  // Only these four save operations count as writes; every other outcome is treated as a read.
  const bool write =
      isOneOf(outcome.operation, {"Save Tab", "Save Def", "Save All", "Save All Def"});
  if (!write) {
    // A failed read keeps the previous copy.
    if (outcome.done()) tablesRead_ = tableValues();
    return;
  }
  const std::map<std::string, uint32_t> now = tableValues();
  std::vector<std::string> changes;
  // Only names present now are checked, so a name that vanished is not listed. A name never read
  // is listed with its value alone, e.g. "Pesagem PesoAlvo 500".
  for (const auto& [name, value] : now) {
    const auto old = tablesRead_.find(name);
    if (old == tablesRead_.end())
      changes.push_back(format("%s %u", name.c_str(), value));
    else if (old->second != value)
      changes.push_back(format("%s %u -> %u", name.c_str(), old->second, value));
  }
  // Recorded even when nothing changed or the write failed.
  record(outcome, std::move(changes));
  // After a failed write the copy stays, so the next attempt is compared against the last read
  // again.
  if (outcome.done()) tablesRead_ = now;
}

void JournalFeed::blocksEnded(const OperationOutcome& outcome) {
  // A reference to the live values, not a copy.
  const BlockValues& now = blocks_.blocks();
  bool write = outcome.operation == "SetAllPar";
  // A successful Get refreshes only its own block's copy. The operation is a write when it is
  // SetAllPar or any layout's set button.
  for (const BlockLayout& layout : blockLayouts()) {
    if (outcome.operation == layout.getButton && outcome.done())
      blocksRead_[index(layout.id)] = now[index(layout.id)];
    write = write || outcome.operation == layout.setButton;
  }
  if (!write) return;
  std::vector<std::string> changes;
  for (const BlockLayout& layout : blockLayouts()) {
    // SetAllPar compares every block; a single set button compares only its own.
    if (outcome.operation != "SetAllPar" && outcome.operation != layout.setButton) continue;
    const std::vector<uint32_t>& before = blocksRead_[index(layout.id)];
    const std::vector<uint32_t>& after = now[index(layout.id)];
    // Only rows present in both the copy and the live values are compared. A row without a name is
    // shown as "value N".
    for (size_t r = 0; r < after.size() && r < before.size(); ++r)
      if (before[r] != after[r])
        changes.push_back(
            format("%s %s %u -> %u", layout.grid,
                   r < layout.rowNames.size() ? layout.rowNames[r] : format("value %zu", r).c_str(),
                   before[r], after[r]));
    if (outcome.done()) blocksRead_[index(layout.id)] = after;
  }
  // One entry per write, even with an empty change list.
  record(outcome, std::move(changes));
}

// The tool keeps no copy of the products as read, so the line names the
// operation and its outcome only.
void JournalFeed::productsEnded(const OperationOutcome& outcome) {
  // Only these two operations are journaled, always with an empty change list.
  if (isOneOf(outcome.operation, {"Set Sel Prod", "Save All ->Device"})) record(outcome, {});
}

void JournalFeed::loginsEnded(const OperationOutcome& outcome) {
  // A copy, so the comparison below is not affected by later changes to the logins.
  const UserAccounts now = logins_.accounts();
  // "Set All" is the only write; any other successful operation refreshes the copy.
  if (outcome.operation != "Set All") {
    if (outcome.done()) accountsRead_ = now;
    return;
  }
  std::vector<std::string> changes;
  // Users are shown numbered from 1, so index 2 is "user 3".
  for (size_t i = 0; i < kUserCount; ++i) {
    const UserAccount &before = accountsRead_[i], &after = now[i];
    if (before.login != after.login)
      changes.push_back(format("user %zu login \"%s\" -> \"%s\"", i + 1, before.login.c_str(),
                               after.login.c_str()));
    // Only the fact of a change is listed, never either password.
    if (before.password != after.password)
      changes.push_back(format("user %zu password changed", i + 1));
    if (before.name != after.name)
      changes.push_back(
          format("user %zu name \"%s\" -> \"%s\"", i + 1, before.name.c_str(), after.name.c_str()));
  }
  record(outcome, std::move(changes));
  if (outcome.done()) accountsRead_ = now;
}

}  // namespace vantor
