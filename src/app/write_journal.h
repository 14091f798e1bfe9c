#pragma once
// The write journal: one line per operation that wrote the device, appended
// to journal.log in the data folder and flushed line by line, never
// rewritten. A line holds the UTC time, the device (address and version),
// the operation, where the values came from, its outcome and what changed,
// tab-separated and ended by CR LF like the tool's other text files:
//   2026-12-14 01:40:05Z<TAB>127.0.0.9 V8.10<TAB>Save Tab<TAB>command line<TAB>
//   Table Pesagem written: 5 values<TAB>Pesagem PesoAlvo 450 -> 500
// A journal that cannot be written is said once (onProblem) and never keeps
// the write itself from going out.
#include <cstdint>
#include <string>
#include <vector>

#include "base/signal.h"

namespace vantor {

struct JournalEntry {
  int64_t epochUs = 0;    // when the operation ended, microseconds since 1970 UTC
  std::string device;     // "127.0.0.9 V8.10"
  std::string operation;  // "Save All"
  std::string source;     // "cell edit", "file tables.txt", "snapshot folder X", "command line"
  std::string outcome;    // the operation's outcome as its page line says it
  std::vector<std::string> changes;  // "Pesagem PesoAlvo 450 -> 500"; never a password
};

// "2026-12-14 01:40:05Z"
std::string utcTimeText(int64_t epochUs);
// The entry as its journal line, CR LF at its end; a tab or line end inside a
// field becomes a space, so every entry stays one line of six fields.
std::string journalLine(const JournalEntry& entry);

class WriteJournal {
 public:
  // path: the journal file; empty keeps no journal.
  void setPath(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }

  // Appends the entry's line and flushes it; false when it could not be
  // written (the first such failure raises onProblem).
  bool record(const JournalEntry& entry);
  // "journal.log cannot be written: ..." once, for the page or stderr.
  Signal<const std::string&> onProblem;

 private:
  std::string path_;
  bool problemSaid_ = false;
};

}  // namespace vantor
