/*
 * Formats journal entries as tab-separated lines and appends them to the journal file. journalLine
 * builds the line from the UTC time and the other fields, each flattened by oneField. record
 * creates the folder when needed, appends and flushes the line, and reports only the first failure
 * through onProblem.
 */
#include "app/write_journal.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "base/text_format.h"

namespace vantor {

std::string utcTimeText(int64_t epochUs) {
  // Integer division drops the sub-second part.
  const std::time_t seconds = static_cast<std::time_t>(epochUs / 1000000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return format("%04d-%02d-%02d %02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
}

namespace {
std::string oneField(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}
}  // namespace

std::string journalLine(const JournalEntry& entry) {
  std::string changes;
  // Changes are joined with "; ", e.g. {"a", "b"} gives "a; b".
  for (const std::string& change : entry.changes) changes += (changes.empty() ? "" : "; ") + change;
  return utcTimeText(entry.epochUs) + '\t' + oneField(entry.device) + '\t' +
         oneField(entry.operation) + '\t' + oneField(entry.source) + '\t' +
         oneField(entry.outcome) + '\t' + oneField(changes) + "\r\n";
}

bool WriteJournal::record(const JournalEntry& entry) {
  // With no path, nothing is written and the call counts as success.
  if (path_.empty()) return true;
  const std::string line = journalLine(entry);
  // The data folder is the tool's own: made when it is not there yet.
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty() && !std::filesystem::exists(folder, ignored))
    std::filesystem::create_directories(folder, ignored);
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  if (out) {
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
  }
  // Checked after the write and flush, so both a failed open and a failed write reach the failure
  // path.
  if (out) return true;
  const int error = errno;
  // Reported once per WriteJournal; later failures only return false.
  if (!problemSaid_) {
    problemSaid_ = true;
    onProblem(format("%s cannot be written: %s; the writes go on without it", path_.c_str(),
                     error ? std::strerror(error) : "write failed"));
  }
  return false;
}

}  // namespace vantor
