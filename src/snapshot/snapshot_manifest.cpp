/*
 * Writes the manifest as JSON with its fields in a fixed order and its lines ending in CR LF.
 * Reading refuses stray CRs, text that is not JSON, missing or mistyped fields, file names with a
 * path, unknown parts and a part listed twice.
 */
#include "snapshot/snapshot_manifest.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "base/text_lines.h"
#include "snapshot/snapshot_parts.h"

namespace vantor {

namespace {
using Json = nlohmann::ordered_json;

bool plainName(const std::string& name) {
  // "tables.txt" passes; "", ".", "..", "a/b" and "a\\b" do not, so a manifest file name cannot
  // point outside the folder.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}
}  // namespace

const SnapshotFileEntry* SnapshotManifest::find(const std::string& part) const {
  // The first entry with that part; parsing refuses duplicates, so there is at most one.
  for (const SnapshotFileEntry& e : files)
    if (e.part == part) return &e;
  return nullptr;
}

std::string snapshotManifestText(const SnapshotManifest& manifest) {
  Json files = Json::array();
  for (const SnapshotFileEntry& e : manifest.files)
    files.push_back({{"part", e.part}, {"file", e.file}, {"sha256", e.sha256}});
  const Json document = {{"device", manifest.device},
                         {"date", manifest.date},
                         {"tool", manifest.tool},
                         {"files", std::move(files)}};
  std::string text;
  // A CR goes before each LF, the appended last one included: "{\n}" becomes "{\r\n}\r\n".
  for (char c : jsonText(document) + "\n") {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

std::optional<SnapshotManifest> parseSnapshotManifest(const std::string& text, std::string& error) {
  // JSON reads a CR as a blank, but no manifest the tool writes holds one
  // that ends no line.
  if (const std::string problem = lineEndProblem(text, '\0'); !problem.empty()) {
    error = "not a snapshot manifest: " + problem;
    return std::nullopt;
  }
  try {
    const Json document = Json::parse(text);
    SnapshotManifest m;
    // at() throws on a missing key and get<std::string>() on a value that is not a string; both
    // are json exceptions and are caught below.
    m.device = document.at("device").get<std::string>();
    m.date = document.at("date").get<std::string>();
    m.tool = document.at("tool").get<std::string>();
    for (const Json& f : document.at("files")) {
      SnapshotFileEntry e{f.at("part").get<std::string>(), f.at("file").get<std::string>(),
                          f.at("sha256").get<std::string>()};
      if (!plainName(e.file)) {
        error = "the file of part " + e.part + " is not a plain name: " + e.file;
        return std::nullopt;
      }
      const std::vector<std::string> known = snapshotPartNames();
      if (std::find(known.begin(), known.end(), e.part) == known.end()) {
        error = "part " + e.part + " is not a part of a snapshot";
        return std::nullopt;
      }
      // Only entries already kept are searched, so the second entry for a part is the one refused.
      if (m.find(e.part)) {
        error = "part " + e.part + " is listed twice";
        return std::nullopt;
      }
      m.files.push_back(std::move(e));
    }
    return m;
  } catch (const nlohmann::json::exception& e) {
    // Parse errors end here too, with the library's own message after the prefix.
    error = std::string("not a snapshot manifest: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace vantor
