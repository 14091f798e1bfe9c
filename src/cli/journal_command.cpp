/*
 * Reads journal.log from the session's data directory without a device and prints it. Only lines
 * of exactly six tab-separated fields are kept, filtered by --since. Each kept line is printed
 * through printableText with tabs between fields, or all are gathered into one ordered JSON array
 * with the changes split into a list.
 */
#include "cli/journal_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "base/file_bytes.h"
#include "base/printable_text.h"
#include "base/split_tab_fields.h"
#include "base/text_lines.h"
#include "cli/json_output.h"

namespace vantor {

namespace {
// The journal may be at most 256 MiB (256 << 20 = 268435456 bytes).
constexpr FileLimit kJournalLimit{256u << 20, "a write journal"};
constexpr size_t kJournalFields = 6;  // time, device, operation, source, outcome, changes

// Splits the changes on "; ": "a; b" gives ["a", "b"] and "a; " gives ["a"]. An empty field gives
// an empty list.
std::vector<std::string> changesOf(std::string_view field) {
  std::vector<std::string> changes;
  while (!field.empty()) {
    const size_t end = field.find("; ");
    changes.emplace_back(field.substr(0, end));
    if (end == std::string_view::npos) break;
    field.remove_prefix(end + 2);
  }
  return changes;
}
}  // namespace

void JournalCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* journal = app.add_subcommand(
      "journal",
      "Print the write journal of the data directory: one line per write of the device "
      "(UTC time, device, operation, source, outcome, changes; tab-separated).");
  auto since = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  journal->add_option("--since", *since, "only the lines from DATE on (YYYY-MM-DD[ HH:MM:SS])");
  journal->add_flag("--json", *json,
                    "print one JSON array of the entries: time, device, operation, source, "
                    "outcome, changes");
  journal->callback([&chosen, since, json] {
    chosen = std::make_unique<JournalCommand>(
        since->empty() ? std::nullopt : std::optional<std::string>(*since), *json);
  });
}

bool JournalCommand::start(CtlSession& session) {
  const std::string path = session.dataDir + "journal.log";
  std::string error;
  std::optional<Bytes> bytes;
  std::error_code ignored;
  // A missing file, or one whose existence cannot be checked, counts as an empty journal and ends
  // with exit 0.
  if (std::filesystem::exists(path, ignored)) {
    bytes = readFileBytes(path, kJournalLimit, error);
    if (!bytes) {
      session.fail(kExitFile, error);
      return true;
    }
  }
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  const std::string_view text = bytes ? asText(*bytes) : std::string_view();
  for (std::string_view line : splitTextLines(text, kAllLines)) {
    const std::vector<std::string_view> fields = splitTabFields(line);
    // Lines with any other field count are skipped without notice.
    if (fields.size() != kJournalFields) continue;
    // The comparison is on strings, so a --since of "2026-12-14" keeps "2026-12-14 01:40:05",
    // because a prefix sorts first.
    if (since_ && std::string(fields[0]) < *since_) continue;
    if (!json_) {
      std::string shown;
      for (std::string_view field : fields)
        shown += (shown.empty() ? "" : "\t") + printableText(std::string(field));
      std::printf("%s\n", shown.c_str());
      continue;
    }
    entries.push_back({{"time", fields[0]},
                       {"device", fields[1]},
                       {"operation", fields[2]},
                       {"source", fields[3]},
                       {"outcome", fields[4]},
                       {"changes", changesOf(fields[5])}});
  }
  // The array is printed once after all lines, as [] when nothing matched.
  if (json_) printJson(entries);
  std::fflush(stdout);
  session.finish(kExitOk);
  return true;
}

}  // namespace vantor
