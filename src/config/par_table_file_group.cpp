/*
 * Connects the parameter file to the tables window: it saves the store as file text and reads a
 * file from disk or from bytes through a ParTableFileReader, reporting into Memo7. Both reads copy
 * the store first, because the reader writes values straight into it. readDone finishes the
 * reader, copies its messages and gaps, puts the copy back when the file is refused, and enables
 * SaveAllPar only after an accepted file.
 */
#include "config/par_table_file_group.h"

#include <filesystem>

#include "base/file_bytes.h"
#include "base/text_format.h"
#include "config/par_table_file.h"

namespace vantor {

ParTableFileGroup::ParTableFileGroup(Shell& shell, ParTables& tables,
                                     const ConnectionControls& link,
                                     const std::string& identification)
    : shell_(shell), tables_(tables), link_(link), identification_(identification) {}

void ParTableFileGroup::note(std::string line) {
  controls.memo7.push_back(std::move(line));
  shell_.changed(kParTablesArea);
}

bool ParTableFileGroup::SaveFileAllClick(const std::string& path) {
  const std::string text = parTableFileText(identification_, link_.host, tables_.store());
  std::string error;
  if (writeFileText(path, text, error)) {
    tables_.controls.message =
        format("%zu tables saved to %s", tables_.store().tableCount(), path.c_str());
    shell_.changed(kParTablesArea);
    return true;
  }
  // A failed write is reported in Memo7, while a successful one goes to the tables' message line.
  note(error);
  return false;
}

bool ParTableFileGroup::ReadFileParClick(const std::string& path) {
  const ParTableStore before = tables_.store();
  ParTableFileReader reader(identification_, tables_.store());
  std::string error;
  const bool read = readFileChunks(
      path,
      [&](ByteView chunk) {
        reader.feed(asText(chunk));
        // False once the reader has stopped, as the reader ignores any later bytes.
        return !reader.stopped();
      },
      error, kParTableFileLimit);
  const bool accepted = readDone(reader, read ? nullptr : &error, before).accepted;
  // The source is named by the file name alone, without its directory.
  if (accepted) tables_.valuesLoadedFrom(std::filesystem::path(path).filename().string());
  return accepted;
}

ParFileRead ParTableFileGroup::ReadFileParBytes(ByteView bytes, const std::string& sourceName) {
  const ParTableStore before = tables_.store();
  ParTableFileReader reader(identification_, tables_.store());
  reader.feed(asText(bytes));
  ParFileRead read = readDone(reader, nullptr, before);
  // An empty sourceName leaves the tables' recorded source as it was.
  if (read.accepted && !sourceName.empty()) tables_.valuesLoadedFrom(sourceName);
  return read;
}

ParFileRead ParTableFileGroup::readDone(ParTableFileReader& reader, const std::string* readError,
                                        const ParTableStore& before) {
  // After a read error the file's end was never reached, so finish is skipped: no last line is
  // handled and no gaps are sought.
  if (!readError) reader.finish();
  for (const std::string& m : reader.messages()) controls.memo7.push_back(m);
  if (reader.messagesNotKept() > 0)
    controls.memo7.push_back(format("... and %zu more", reader.messagesNotKept()));
  ParFileRead result;
  result.accepted = !readError && reader.accepted();
  result.refusal = readError ? *readError : reader.refusal();
  // The refusal comes after the reader's messages, so Memo7 ends with the reason.
  if (!result.refusal.empty()) controls.memo7.push_back(result.refusal);
  if (result.accepted)
    result.gaps = reader.gaps();
  else
    tables_.store() = before;  // lines read before the refusal loaded nothing
  // A refused file also disables SaveAllPar, which SaveAllParClick then ignores silently until a
  // file is accepted.
  controls.saveAllParEnabled = result.accepted;
  if (result.accepted) tables_.showTable(tables_.controls.listTabsIndex);
  shell_.changed(kParTablesArea);
  return result;
}

void ParTableFileGroup::SaveAllParClick() {
  if (!tables_.tablesLoaded() || !controls.saveAllParEnabled) return;
  if (tables_.checkAndStore()) tables_.startSaveAllSweep();
}

}  // namespace vantor
