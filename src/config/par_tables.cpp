#include "config/par_tables.h"

#include <algorithm>

#include "access/access_control.h"
#include "base/printable_text.h"
#include "base/text_format.h"
#include "config/cell_value.h"

namespace vantor {

ParTables::ParTables(Shell& shell, CommandChannel& channel, bool& tablesLoaded)
    : shell_(shell), channel_(channel), tablesLoaded_(tablesLoaded) {}

// ---- requests and replies

void ParTables::buildRequest(Cmd code, RequestWriter& out) {
  if (code == Cmd::ReadParamDescriptor) {
    out.put8(readTable_);
    out.put8(readRow_);
  } else if (code == Cmd::WriteParTable) {
    store_.writeTableValues(writeTable_, out);
  }
}

void ParTables::handleReply(Cmd code, PayloadReader& payload) {
  switch (code) {
    case Cmd::ReadParTableList:
      tableListReply(payload);
      break;
    case Cmd::WriteParTable:
      tableWritten();
      break;
    case Cmd::ReadParamDescriptor:
      descriptorReply(payload);
      break;
    default:
      break;
  }
}

void ParTables::requestTableList() {
  listAwaited_ = true;
  controls.progress = "Reading the table list";
  channel_.queueCmd(Cmd::ReadParTableList);
  changed();
}

void ParTables::requestDescriptor() {
  reading_ = true;
  const size_t count = store_.table(readTable_).paramCount;
  controls.progress = count == 0
                          ? format("Reading table %d of %zu", readTable_ + 1, store_.tableCount())
                          : format("Reading table %d of %zu, parameter %d of %zu", readTable_ + 1,
                                   store_.tableCount(), readRow_ + 1, count);
  channel_.queueCmd(Cmd::ReadParamDescriptor);
}

void ParTables::tableListReply(PayloadReader& payload) {
  store_.storeTableList(payload);
  listAwaited_ = false;
  controls.current = true;
  if (saysNotCurrent(controls.message)) controls.message.clear();
  if (onAccessCodes) onAccessCodes(store_.accessCodes());
  controls.listTabs.clear();
  for (size_t t = 0; t < store_.tableCount(); ++t)
    controls.listTabs.push_back(store_.table(t).name);
  controls.listTabsIndex = -1;
  tablesLoaded_ = true;
  controls.panelSaveVisible = true;
  controls.groupFileVisible = true;
  readTable_ = 0;
  readRow_ = 0;
  readAllMode_ = true;
  requestDescriptor();
  changed();
}

// Every table costs at least one request: row 0 is asked for before the row
// is compared with the table's parameter count.
void ParTables::descriptorReply(PayloadReader& payload) {
  store_.storeDescriptor(readTable_, readRow_, payload);
  ++readRow_;
  if (readRow_ < store_.table(readTable_).paramCount) {
    requestDescriptor();
  } else {
    readRow_ = 0;
    if (readAllMode_) {
      ++readTable_;
      if (readTable_ < store_.tableCount()) {
        requestDescriptor();
      } else {
        readTable_ = 0;
        readAllMode_ = false;
        reading_ = false;
        controls.progress.clear();
        controls.listTabsIndex = controls.listTabs.empty() ? -1 : 0;
        controls.message = readAllOutcome();
        showTable(0);
      }
    } else {
      reading_ = false;
      controls.progress.clear();
      const ParTable& read = store_.table(readTable_);
      controls.message = format("Table %s read: %d values", printableText(read.name).c_str(),
                                static_cast<int>(read.paramCount));
      showTable(controls.listTabsIndex);
    }
  }
  changed();
}

void ParTables::tableWritten() {
  const ParTable& written = store_.table(writeTable_);
  if (!saveAllMode_) {
    controls.message = withKeptCells(format(
        "Table %s written: %d values", printableText(written.name).c_str(), written.paramCount));
    keptCells_.clear();
    changed();
    return;
  }
  ++writeTable_;
  if (writeTable_ < store_.tableCount()) {
    controls.progress = format("Writing table %d of %zu", writeTable_ + 1, store_.tableCount());
    channel_.queueCmd(Cmd::WriteParTable);
    changed();
  } else {
    saveAllMode_ = false;
    // The sweep ends in a full re-read, whose end names both.
    writtenBeforeRead_ = format("%zu tables written", store_.tableCount());
    controls.message = withKeptCells(writtenBeforeRead_);
    requestTableList();
  }
}

// A request of a sweep ended without its reply: the sweep stops where it is
// and says so, instead of waiting for ever.
void ParTables::requestEnded(Cmd code, RequestEnd end) {
  const char* why = requestEndText(end);
  if (code == Cmd::ReadParamDescriptor) {
    controls.progress = format("Reading table %d of %zu stopped: %s to parameter %d",
                               readTable_ + 1, store_.tableCount(), why, readRow_ + 1);
  } else if (code == Cmd::WriteParTable) {
    controls.progress =
        format("Writing table %d of %zu stopped: %s", writeTable_ + 1, store_.tableCount(), why);
  } else if (code == Cmd::ReadParTableList) {
    controls.progress = format("Reading the table list stopped: %s", why);
  } else {
    return;
  }
  readAllMode_ = saveAllMode_ = reading_ = listAwaited_ = false;
  keptCells_.clear();
  writtenBeforeRead_.clear();
  changed();
}

// ---- user actions

// A read asked for while the main link is down cannot start: nothing would
// answer it, and its progress text would stand until the next connection.
bool ParTables::refusedWhileDisconnected() {
  if (channel_.linkUp()) return false;
  readAllMode_ = reading_ = listAwaited_ = false;
  controls.progress = "not connected";
  changed();
  return true;
}

void ParTables::GetAllParClick() {
  if (refusedWhileDisconnected()) return;
  writtenBeforeRead_.clear();
  keptCells_.clear();
  controls.message.clear();
  requestTableList();
}

std::string ParTables::readAllOutcome() {
  size_t params = 0;
  for (size_t t = 0; t < store_.tableCount(); ++t) params += store_.table(t).paramCount;
  std::string outcome = writtenBeforeRead_.empty()
                            ? format("%zu tables read: %zu values", store_.tableCount(), params)
                            : withKeptCells(writtenBeforeRead_ + ", read back");
  writtenBeforeRead_.clear();
  keptCells_.clear();
  return outcome;
}

std::string ParTables::withKeptCells(std::string outcome) const {
  return keptCells_.empty() ? outcome : outcome + "; " + keptCells_;
}

void ParTables::GetTabClick() {
  const int t = controls.listTabsIndex;
  if (t < 0 || static_cast<size_t>(t) >= store_.tableCount()) return;
  if (refusedWhileDisconnected()) return;
  readTable_ = static_cast<uint8_t>(t);
  readRow_ = 0;
  readAllMode_ = false;
  writtenBeforeRead_.clear();
  keptCells_.clear();
  controls.message.clear();
  requestDescriptor();
  changed();
}

void ParTables::ListTabsChange(int index) {
  controls.listTabsIndex = index;
  showTable(index);
}

void ParTables::GridParTabsSelectCell(int row) {
  controls.gridRow = row;
  if (!tablesLoaded_) return;
  showHelpAndRange(row);
  changed();
}

void ParTables::showTable(int t) {
  if (t < 0 || static_cast<size_t>(t) >= ParTableStore::kMaxTables || !tablesLoaded_) return;
  shownTable_ = t;
  const ParTable& table = store_.table(static_cast<size_t>(t));
  controls.gridParTabs.resize(table.paramCount);
  for (size_t r = 0; r < table.paramCount; ++r)
    controls.gridParTabs[r] = ParGridRow{table.params[r].name, cellText(table.params[r].value)};
  controls.gridHint = static_cast<size_t>(t) < controls.listTabs.size()
                          ? controls.listTabs[static_cast<size_t>(t)]
                          : "";
  controls.labelTabSgn = std::string(accessLevelName(static_cast<uint8_t>(table.level + 1u)));
  refreshSaveButtons();
  controls.gridRow =
      std::clamp(controls.gridRow, 0, std::max(0, static_cast<int>(table.paramCount) - 1));
  showHelpAndRange(controls.gridRow);
  changed();
}

void ParTables::showHelpAndRange(int row) {
  const ParTable* table =
      shownTable_ >= 0 ? &store_.table(static_cast<size_t>(shownTable_)) : nullptr;
  if (!table || row < 0 || row >= table->paramCount) {
    controls.helpPar.clear();
    controls.rangePar.clear();
    return;
  }
  const ParDescriptor& d = table->params[static_cast<size_t>(row)];
  controls.helpPar = d.help;
  controls.rangePar = rangeText(d);
}

void ParTables::refreshSaveButtons() {
  if (shownTable_ < 0) return;
  const unsigned level = accessLevel ? accessLevel() : 0;
  controls.saveParEnabled = level >= store_.table(static_cast<size_t>(shownTable_)).level + 1u;
}

void ParTables::accessLevelChanged() {
  if (!tablesLoaded_) return;
  refreshSaveButtons();
  changed();
}

bool ParTables::checkAndStore() {
  const int t = controls.listTabsIndex;
  if (!tablesLoaded_ || t < 0 || static_cast<size_t>(t) >= ParTableStore::kMaxTables) return false;
  ParTable& table = store_.table(static_cast<size_t>(t));
  const size_t rows = std::min(controls.gridParTabs.size(), ParTableStore::kMaxParams);
  std::string reverted;  // the first cell put back, as the message names it
  size_t revertedCount = 0;
  try {
    for (size_t r = 0; r < rows; ++r) {
      std::string& cell = controls.gridParTabs[r].value;
      const uint32_t v = cellValue32(cell);
      ParDescriptor& d = table.params[r];
      if (d.accepts(v)) {
        d.value = v;
        continue;
      }
      // Out of limits: the cell shows the stored value again.
      if (revertedCount++ == 0)
        reverted = format("%s: %s outside %s..%s, kept %s", printableText(d.name).c_str(),
                          printableText(cell).c_str(), cellText(d.min).c_str(),
                          cellText(d.max).c_str(), cellText(d.value).c_str());
      cell = cellText(d.value);
    }
  } catch (const CellConversionError&) {
    changed();  // cells reverted before the bad one stay reverted
    throw;
  }
  keptCells_ = revertedCount > 1
                   ? format("%s (and %zu more cells kept)", reverted.c_str(), revertedCount - 1)
                   : reverted;
  controls.message = keptCells_;
  writeTable_ = static_cast<uint8_t>(t);
  saveAllMode_ = false;
  channel_.queueCmd(Cmd::WriteParTable);
  changed();
  return true;
}

void ParTables::SaveParClick() { checkAndStore(); }

void ParTables::SaveDefClick() {
  const int t = controls.listTabsIndex;
  if (!tablesLoaded_ || t < 0 || static_cast<size_t>(t) >= ParTableStore::kMaxTables) return;
  ParTable& table = store_.table(static_cast<size_t>(t));
  const size_t rows = std::min(controls.gridParTabs.size(), ParTableStore::kMaxParams);
  for (size_t r = 0; r < rows; ++r) {
    ParDescriptor& d = table.params[r];
    if (d.accepts(d.def)) d.value = d.def;
    controls.gridParTabs[r].value = cellText(d.value);
  }
  writeTable_ = static_cast<uint8_t>(t);
  channel_.queueCmd(Cmd::WriteParTable);
  changed();
}

void ParTables::SaveAllDefClick() {
  if (!tablesLoaded_) return;
  for (size_t t = 0; t < store_.tableCount(); ++t) {
    ParTable& table = store_.table(t);
    for (size_t r = 0; r < table.paramCount; ++r) table.params[r].value = table.params[r].def;
  }
  startSaveAllSweep();
  channel_.queueCmd(Cmd::WriteParTable);
  changed();
}

void ParTables::startSaveAllSweep() {
  writeTable_ = 0;
  saveAllMode_ = true;
  controls.progress = format("Writing table 1 of %zu", store_.tableCount());
  changed();
}

void ParTables::DefOnClick(bool checked) {
  controls.defOn = checked;
  changed();
}

void ParTables::mainConnected() {
  if (rewordNotCurrentForALiveLink(controls.message)) changed();
}

void ParTables::mainDisconnected() {
  controls.current = false;
  controls.message = kNotCurrent;
  // PanelSave and GroupFile stay: what was read can still be saved to a file.
  // The queue is emptied on the next connect, so a sweep cannot go on; a mode
  // left set would turn a later single write into a sweep.
  readAllMode_ = saveAllMode_ = reading_ = listAwaited_ = false;
  keptCells_.clear();
  writtenBeforeRead_.clear();
  controls.progress.clear();
  changed();
}

}  // namespace vantor
