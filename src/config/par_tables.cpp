/*
 * Runs the parameter tables as a command feature: the channel calls buildRequest to fill each
 * queued command, handleReply with its answer, and requestEnded when no answer came. Reading
 * chains itself: the list request, its reply, then one descriptor request per row and table until
 * the last. A single write queues one command 63; a save-all sweep writes table after table from
 * tableWritten and ends by re-reading the list. The cursors readTable_, readRow_ and writeTable_
 * are shared between the caller that queues and buildRequest, and the values of a stopped sweep
 * are kept in unwritten_ until a full read puts them back.
 */
#include "config/par_tables.h"

#include <algorithm>

#include "access/access_control.h"
#include "base/device_text.h"
#include "base/printable_text.h"
#include "base/text_format.h"
#include "config/cell_value.h"
#include "link/clock_text.h"

namespace vantor {

ParTables::ParTables(Shell& shell, CommandChannel& channel, bool& tablesLoaded, const Clock& clock)
    : shell_(shell), channel_(channel), tablesLoaded_(tablesLoaded), clock_(clock) {}

// ---- requests and replies

void ParTables::buildRequest(Cmd code, RequestWriter& out) {
  // The request carries whatever the cursors hold when it is built, so every caller sets them
  // before queueCmd.
  if (code == Cmd::ReadParamDescriptor) {
    out.put8(readTable_);
    out.put8(readRow_);
  } else if (code == Cmd::WriteParTable) {
    store_.writeTableValues(writeTable_, out);
  }
}

void ParTables::handleReply(Cmd code, PayloadReader& payload) {
  // Replies of other commands are ignored.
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
  // Marks the list as asked for here, so its reply is not taken for the automatic read after a
  // connect.
  listAwaited_ = true;
  controls.progress = "Reading the table list";
  channel_.queueCmd(Cmd::ReadParTableList);
  changed();
}

void ParTables::requestDescriptor() {
  reading_ = true;
  const size_t count = store_.table(readTable_).paramCount;
  // Example: table index 2 of 6, row 11, 40 parameters gives "Reading table 3 of 6, parameter 12
  // of 40"; a table announced with no parameters names the table only.
  controls.progress = count == 0
                          ? format("Reading table %d of %zu", readTable_ + 1, store_.tableCount())
                          : format("Reading table %d of %zu, parameter %d of %zu", readTable_ + 1,
                                   store_.tableCount(), readRow_ + 1, count);
  channel_.queueCmd(Cmd::ReadParamDescriptor);
}

void ParTables::tableListReply(PayloadReader& payload) {
  store_.storeTableList(payload);
  // A list nobody here asked for is the read after a (re)connect.
  if (!listAwaited_) startOperation("Read All");
  listAwaited_ = false;
  controls.current = true;
  // Once a list has arrived, a line saying the values are not current no longer holds.
  if (saysNotCurrent(controls.message)) controls.message.clear();
  if (onAccessCodes) onAccessCodes(store_.accessCodes());
  controls.listTabs.clear();
  for (size_t t = 0; t < store_.tableCount(); ++t)
    controls.listTabs.push_back(store_.table(t).name);
  // No table is selected until the sweep ends, when the first one is.
  controls.listTabsIndex = -1;
  tablesLoaded_ = true;
  controls.panelSaveVisible = true;
  controls.groupFileVisible = true;
  // Every list reply, whether asked for, a save-all's re-read or the read after a connect, starts
  // a full descriptor sweep from table 0, row 0.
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
  // Example: a table of 3 parameters asks for rows 0, 1 and 2; after the third reply readRow_ is 3
  // and the sweep moves on. A table of 0 still cost the row 0 request before this test.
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
        // ended comes first because readAllEnded may replace its message with the kept-values
        // line; showTable comes last so the grid shows the values readAllEnded put back.
        ended(doneOutcome(operation_, readAllOutcome()));
        readAllEnded();
        showTable(0);
      }
    } else {
      reading_ = false;
      controls.progress.clear();
      const ParTable& read = store_.table(readTable_);
      ended(doneOutcome(operation_,
                        format("Table %s read: %d values", printableText(read.name).c_str(),
                               static_cast<int>(read.paramCount))));
      // A single table read shows the selected table, the one GetTabClick read.
      showTable(controls.listTabsIndex);
    }
  }
  changed();
}

void ParTables::tableWritten() {
  const ParTable& written = store_.table(writeTable_);
  writeAwaited_ = false;
  // A single write (Save Tab, Save Def) ends with this reply; the kept cells are named once and
  // then forgotten.
  if (!saveAllMode_) {
    ended(doneOutcome(operation_, withKeptCells(format("Table %s written: %d values",
                                                       printableText(written.name).c_str(),
                                                       written.paramCount))));
    keptCells_.clear();
    changed();
    return;
  }
  // Marks the table just answered as written, for the notice of a later stop.
  if (sweepSteps_) sweepSteps_->confirmed();
  ++writeTable_;
  // Every table written: what a stopped sweep kept is on the device now.
  if (writeTable_ >= store_.tableCount()) unwritten_.reset();
  if (writeTable_ < store_.tableCount()) {
    controls.progress = format("Writing table %d of %zu", writeTable_ + 1, store_.tableCount());
    writeAwaited_ = true;
    channel_.queueCmd(Cmd::WriteParTable);
    changed();
  } else {
    saveAllMode_ = false;
    // The sweep ends in a full re-read, whose end names both.
    writtenBeforeRead_ = format("%zu tables written", store_.tableCount());
    controls.message = withKeptCells(writtenBeforeRead_);
    // operation_ stays "Save All" (or "Save All Def") and listAwaited_ is set, so the re-read's
    // end is reported under the sweep's name via writtenBeforeRead_.
    requestTableList();
  }
}

// A request of a sweep ended without its reply: the sweep stops where it is
// and says so, instead of waiting for ever.
void ParTables::requestEnded(Cmd code, RequestEnd end) {
  // Only the three table commands are handled; any other code leaves all state as it was.
  OperationOutcome outcome;
  if (code == Cmd::ReadParamDescriptor) {
    outcome = requestStopped(operation_,
                             format("Reading table %d of %zu", readTable_ + 1, store_.tableCount()),
                             end, format("to parameter %d", readRow_ + 1));
  } else if (code == Cmd::WriteParTable) {
    outcome = requestStopped(
        operation_, format("Writing table %d of %zu", writeTable_ + 1, store_.tableCount()), end);
  } else if (code == Cmd::ReadParTableList) {
    outcome = requestStopped(operation_, "Reading the table list", end);
  } else {
    return;
  }
  // writtenSoFar marks the unanswered table as sent before sweepStopped composes its notice; ended
  // then drops the sweep steps. Clearing every mode keeps a later single write from being taken
  // for a sweep.
  outcome.written = writtenSoFar(code, end);
  if (code == Cmd::WriteParTable && sweepSteps_) sweepStopped(runStopOf(end));
  readAllMode_ = saveAllMode_ = reading_ = listAwaited_ = writeAwaited_ = false;
  keptCells_.clear();
  writtenBeforeRead_.clear();
  ended(std::move(outcome));
  changed();
}

// Without sweep steps only a single write can be under way: its table, at writeTable_, is named as
// refused or as sent without a reply.
std::string ParTables::writtenSoFar(Cmd code, RequestEnd end) {
  const RunStop why = runStopOf(end);
  if (sweepSteps_) {
    if (code == Cmd::WriteParTable) sweepSteps_->sent();
    return sweepSteps_->writtenText(why);
  }
  if (code != Cmd::WriteParTable || writeTable_ >= store_.tableCount()) return {};
  const std::string& name = store_.table(writeTable_).name;
  return why == RunStop::Refused
             ? format("table %s refused by the device", name.c_str())
             : format("table %s sent without a reply, so it may or may not be written",
                      name.c_str());
}

void ParTables::ended(OperationOutcome outcome) {
  // A finished operation goes to the message line; a stopped one stays on the progress line.
  if (outcome.done())
    controls.message = outcome.text();
  else
    controls.progress = outcome.text();
  // Dropping the steps here means a later single write never reports a finished sweep's tables.
  sweepSteps_.reset();
  lastOutcome_ = std::move(outcome);
  onOutcome(lastOutcome_);
}

void ParTables::startOperation(const char* name) {
  operation_ = name;
  sweepSteps_.reset();
}

void ParTables::sweepStopped(RunStop why) {
  controls.notice = sweepSteps_->stopText(why, source_.values());
  // The whole store is kept only when some table went unconfirmed; readAllEnded puts its values
  // back after the next full read.
  if (!sweepSteps_->allConfirmed()) unwritten_ = store_;
}

void ParTables::userActed(bool reading) {
  controls.notice.clear();
  // A write keeps the values of a stopped sweep, so a later Save All can send them; only a read
  // gives them up.
  if (reading) unwritten_.reset();
}

void ParTables::readAllEnded() {
  // No kept values: the grid now holds the device's values, stamped with the clock's minutes.
  if (!unwritten_) {
    source_ = ValueSource::device(clockMinutes(clock_));
    return;
  }
  // Values come back only when the layout still matches; the source stays the file or defaults
  // they came from.
  if (store_.takeValuesOf(*unwritten_)) {
    controls.message = "Read again; the grid keeps " + source_.values() +
                       ", not all written yet: \"Save All ->Device\" writes them";
    return;  // kept until they are written or the user reads the device
  }
  // Appended to the stop notice, which stays until the user acts again.
  controls.notice +=
      ". The device's tables have changed since, so those values were given up; "
      "read the file again to write them";
  source_ = ValueSource::device(clockMinutes(clock_));
  unwritten_.reset();
}

void ParTables::valuesLoadedFrom(std::string fileName) {
  userActed(true);
  source_ = ValueSource::file(std::move(fileName), clockMinutes(clock_));
}

// ---- user actions

// A read asked for while the main link is down cannot start: nothing would
// answer it, and its progress text would stand until the next connection.
bool ParTables::refusedWhileDisconnected() {
  // Clears the read modes so busy() turns false; the outcome carries the name set by the caller's
  // startOperation.
  if (channel_.linkUp()) return false;
  readAllMode_ = reading_ = listAwaited_ = false;
  OperationOutcome outcome;
  outcome.operation = operation_;
  outcome.stop = OperationStop::LinkLost;
  outcome.detail = "not connected";
  ended(std::move(outcome));
  changed();
  return true;
}

void ParTables::GetAllParClick() {
  // Named first so a refusal while disconnected is reported as "Read All".
  startOperation("Read All");
  userActed(true);
  if (refusedWhileDisconnected()) return;
  writtenBeforeRead_.clear();
  keptCells_.clear();
  controls.message.clear();
  requestTableList();
}

std::string ParTables::readAllOutcome() {
  size_t params = 0;
  for (size_t t = 0; t < store_.tableCount(); ++t) params += store_.table(t).paramCount;
  // Example: tables of 4, 3 and 2 parameters give "3 tables read: 9 values"; after a save-all
  // sweep the line reads "3 tables written, read back" with any kept cells.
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
  // Nothing selected, or a selection past the table count, starts nothing.
  if (t < 0 || static_cast<size_t>(t) >= store_.tableCount()) return;
  startOperation("Read Tab");
  userActed(true);
  if (refusedWhileDisconnected()) return;
  readTable_ = static_cast<uint8_t>(t);
  readRow_ = 0;
  // With readAllMode_ false, descriptorReply stops after this one table.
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
  // Before the tables are loaded the row is only remembered.
  if (!tablesLoaded_) return;
  showHelpAndRange(row);
  changed();
}

void ParTables::showTable(int t) {
  // A table past the count shows as an empty grid, since storeTableList cleared it.
  if (t < 0 || static_cast<size_t>(t) >= ParTableStore::kMaxTables || !tablesLoaded_) return;
  shownTable_ = t;
  const ParTable& table = store_.table(static_cast<size_t>(t));
  controls.gridParTabs.resize(table.paramCount);
  for (size_t r = 0; r < table.paramCount; ++r)
    controls.gridParTabs[r] = ParGridRow{table.params[r].name, cellText(table.params[r].value)};
  controls.gridHint = static_cast<size_t>(t) < controls.listTabs.size()
                          ? controls.listTabs[static_cast<size_t>(t)]
                          : "";
  // Writing needs level + 1, so a table of level 0 names level 1.
  controls.labelTabSgn = std::string(accessLevelName(static_cast<uint8_t>(table.level + 1u)));
  refreshSaveButtons();
  // Example: 3 rows and a current row of 7 give row 2; an empty table gives row 0, and
  // showHelpAndRange then clears help and range because 0 is not below 0.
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
  // With no accessLevel wired the level is 0, so even a level 0 table, which needs 1, cannot be
  // saved.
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
  // The grid normally holds the rows showTable gave it, the table's parameter count.
  const size_t rows = std::min(controls.gridParTabs.size(), ParTableStore::kMaxParams);
  std::string reverted;  // the first cell put back, as the message names it
  size_t revertedCount = 0;
  try {
    for (size_t r = 0; r < rows; ++r) {
      std::string& cell = controls.gridParTabs[r].value;
      const uint32_t v = cellValue32(cell);
      ParDescriptor& d = table.params[r];
      // Only a value inside the descriptor's limits is stored.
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
  // Example: three cells out of limits give "Gain: 900 outside 0..500, kept 250 (and 2 more cells
  // kept)".
  keptCells_ = revertedCount > 1
                   ? format("%s (and %zu more cells kept)", reverted.c_str(), revertedCount - 1)
                   : reverted;
  controls.message = keptCells_;
  // The cursor is set before queueing, since buildRequest reads it.
  writeTable_ = static_cast<uint8_t>(t);
  saveAllMode_ = false;
  startOperation("Save Tab");
  // A write clears the notice but keeps any values a stopped sweep left.
  userActed(false);
  writeAwaited_ = true;
  channel_.queueCmd(Cmd::WriteParTable);
  changed();
  return true;
}

// The result is dropped; CellConversionError still reaches the caller.
void ParTables::SaveParClick() { checkAndStore(); }

void ParTables::SaveDefClick() {
  const int t = controls.listTabsIndex;
  if (!tablesLoaded_ || t < 0 || static_cast<size_t>(t) >= ParTableStore::kMaxTables) return;
  ParTable& table = store_.table(static_cast<size_t>(t));
  const size_t rows = std::min(controls.gridParTabs.size(), ParTableStore::kMaxParams);
  for (size_t r = 0; r < rows; ++r) {
    ParDescriptor& d = table.params[r];
    // A default outside the limits leaves the value as it was; the grid shows the stored value
    // either way.
    if (d.accepts(d.def)) d.value = d.def;
    controls.gridParTabs[r].value = cellText(d.value);
  }
  writeTable_ = static_cast<uint8_t>(t);
  startOperation("Save Def");
  userActed(false);
  writeAwaited_ = true;
  channel_.queueCmd(Cmd::WriteParTable);
  changed();
}

void ParTables::SaveAllDefClick() {
  if (!tablesLoaded_) return;
  // Every table's values become their defaults, without the limit check Save Def makes.
  for (size_t t = 0; t < store_.tableCount(); ++t) {
    ParTable& table = store_.table(t);
    for (size_t r = 0; r < table.paramCount; ++r) table.params[r].value = table.params[r].def;
  }
  source_ = ValueSource::defaults();
  startSaveAllSweep();
  // Set after startSaveAllSweep, whose startOperation names the sweep "Save All".
  operation_ = "Save All Def";
  // startSaveAllSweep queues nothing itself; this is the sweep's first write, of table 0.
  channel_.queueCmd(Cmd::WriteParTable);
  changed();
}

void ParTables::startSaveAllSweep() {
  startOperation("Save All");
  userActed(false);
  std::vector<std::string> names;
  // The notice names them as the page shows them.
  for (size_t t = 0; t < store_.tableCount(); ++t)
    names.push_back(deviceTextToUtf8(store_.table(t).name));
  // One step per table, so a stop can say which tables were written.
  sweepSteps_.emplace("table", std::move(names));
  writeTable_ = 0;
  saveAllMode_ = true;
  // Lets a disconnect before the reply report the table as maybe written.
  writeAwaited_ = true;
  controls.progress = format("Writing table 1 of %zu", store_.tableCount());
  changed();
}

void ParTables::DefOnClick(bool checked) {
  controls.defOn = checked;
  changed();
}

void ParTables::mainConnected() {
  // Repaints only when the message was reworded.
  if (rewordNotCurrentForALiveLink(controls.message)) changed();
}

void ParTables::mainDisconnected() {
  // An outcome is reported only when a read, a sweep or a write was under way.
  if (busy() || writeAwaited_) {
    // What was under way stopped with the link; the line says "not current".
    OperationOutcome outcome;
    outcome.operation = operation_;
    outcome.stop = OperationStop::LinkLost;
    outcome.step = controls.progress;
    if (sweepSteps_) {
      // The table awaiting its reply counts as sent, so the line says it may or may not be
      // written.
      if (writeAwaited_) sweepSteps_->sent();
      outcome.written = sweepSteps_->writtenText(RunStop::ConnectionLost);
      if (saveAllMode_) sweepStopped(RunStop::ConnectionLost);
    } else if (writeAwaited_)
      outcome.written = "the table may or may not be written";
    sweepSteps_.reset();
    writeAwaited_ = false;
    // Subscribers hear the outcome directly instead of through ended, because the message line is
    // set to kNotCurrent below and the progress line is cleared.
    lastOutcome_ = std::move(outcome);
    onOutcome(lastOutcome_);
  }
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
