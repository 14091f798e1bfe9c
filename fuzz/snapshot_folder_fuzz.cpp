// The snapshot folder reader over whole folders built from the input. Byte 0
// chooses the parts asked for (a bit each, none meaning all); then records lay
// out the folder. Each is "[kind][name]", a file's followed by "[length: 2
// bytes][bytes]": a file of the bytes, a symbolic link to a file outside the
// folder, or a folder, under one of the names a snapshot uses; or an entry of a
// manifest the fuzz target writes, naming a part (or one no tool knows) and, by
// the kind's high bits, a file (or a path leading out of the folder), with the
// SHA-256 of what that name leads to, or a damaged one. A file record named
// "snapshot.json" replaces that manifest with the input's own.
//
// Reading never fails without a reason. What it yields comes from the folder's
// own regular files only, byte for byte, never through a link or from outside
// the folder: each part's file is the one its manifest entry names, within the
// part's limit and with the entry's SHA-256. The manifest written out and read
// again is the same, and every part either reads its file as named values or
// refuses it with a reason, a snapshot showing no difference from itself.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/device.h"
#include "base/file_bytes.h"
#include "base/sha256.h"
#include "snapshot/snapshot_folder.h"
#include "snapshot/snapshot_parts.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

using namespace vantor;
namespace fs = std::filesystem;

namespace {

const char kOutsideText[] = "a file outside the snapshot folder\r\n";
constexpr size_t kMaxManifestEntries = 8;

// A folder of its own for the run, in memory where the system has a memory
// file system: every input writes a whole folder and reads it back.
struct ScratchRoot {
  std::string path;
  ScratchRoot() {
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = (base / "vantor-snapshot-fuzz-XXXXXX").string();
    if (!mkdtemp(path.data())) std::abort();
  }
  ~ScratchRoot() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return (fs::path(path) / name).string(); }
};

// The parts of one device that stays as it was made, and a folder beside a
// file it must never read.
struct Setting {
  ScratchRoot root;
  std::string folder = root.file("snapshot");
  std::string outside = root.file("outside.txt");
  std::vector<std::string> laidOut;  // what the last input put into the folder
  test::FakeSeams seams;
  Device device{seams};
  std::vector<std::unique_ptr<SnapshotPart>> parts = makeSnapshotParts(device);
  std::vector<std::string> names;          // the names a folder's files take
  std::vector<std::string> manifestNames;  // and those a manifest may give
  Setting() {
    test::writeWhole(outside, kOutsideText);
    fs::create_directory(folder);
    for (const auto& part : parts) names.push_back(part->fileName());
    names.push_back(kSnapshotManifestName);
    names.push_back("notes.txt");
    manifestNames = names;
    manifestNames.push_back("../outside.txt");
    manifestNames.push_back(outside);
    for (const std::string& n : manifestNames)
      if (n.find_first_of("\"\\") != std::string::npos) std::abort();  // written into JSON as it is
  }
};

Setting& setting() {
  static Setting kSetting;
  return kSetting;
}

enum class Kind { File, Link, Folder };

struct Entry {
  Kind kind;
  std::string bytes;
};

// Writes the folder afresh; returns what each name holds.
std::map<std::string, Entry> layOut(const uint8_t* data, size_t size, Setting& s) {
  std::map<std::string, Entry> folder;
  std::vector<SnapshotFileEntry> manifest;
  const std::vector<std::string> partNames = snapshotPartNames();
  size_t at = 0;
  while (at + 2 <= size) {
    const uint8_t kind = data[at], name = data[at + 1];
    at += 2;
    const std::string& file = s.names[name % s.names.size()];
    switch (kind % 4) {
      case 0: {
        const size_t wanted = at + 2 <= size ? size_t{data[at]} << 8 | data[at + 1] : 0;
        at = std::min(at + 2, size);
        const size_t length = std::min(wanted, size - at);
        folder[file] = {Kind::File, std::string(reinterpret_cast<const char*>(data + at), length)};
        at += length;
        break;
      }
      case 1:
        folder[file] = {Kind::Link, kind & 4 ? s.outside : "../outside.txt"};
        break;
      case 2:
        folder[file] = {Kind::Folder, {}};
        break;
      default: {
        // Each part once, an unknown one and a part listed twice are all a
        // manifest needs; a longer one only costs time.
        if (manifest.size() == kMaxManifestEntries) break;
        const size_t part = name % (partNames.size() + 1);
        const std::string& named = s.manifestNames[(kind >> 3) % s.manifestNames.size()];
        manifest.push_back({part < partNames.size() ? partNames[part] : "firmware", named,
                            kind & 4 ? std::string(64, '0') : ""});
        break;
      }
    }
  }
  // What a name of the manifest leads to, as far as reading it goes.
  const auto leadsTo = [&](const std::string& named) -> std::string {
    const auto it = folder.find(named);
    if (it == folder.end()) return named.find('/') != std::string::npos ? kOutsideText : "";
    return it->second.kind == Kind::File ? it->second.bytes
                                         : (it->second.kind == Kind::Link ? kOutsideText : "");
  };
  if (!manifest.empty() && !folder.count(kSnapshotManifestName)) {
    // Written by hand (every name here is plain text): a manifest as JSON
    // costs more than the rest of the input together.
    std::string text =
        R"({"device":"RW4000 SIM 8.10","date":"2026-12-10T17:30:00Z","tool":"fuzz","files":[)";
    std::map<std::string, std::string> shas;  // of each name, worked out once
    for (const SnapshotFileEntry& e : manifest) {
      std::string sha = e.sha256;
      if (sha.empty()) {
        std::string& known = shas[e.file];
        if (known.empty()) known = sha256Hex(asBytes(leadsTo(e.file)));
        sha = known;
      }
      text += (&e == &manifest.front() ? "" : ",") + std::string(R"({"part":")") + e.part +
              R"(","file":")" + e.file + R"(","sha256":")" + sha + R"("})";
    }
    folder[kSnapshotManifestName] = {Kind::File, text + "]}"};
  }

  std::error_code ignored;
  for (const std::string& path : s.laidOut) fs::remove_all(path, ignored);
  s.laidOut.clear();
  for (const auto& [name, entry] : folder) {
    const std::string path = (fs::path(s.folder) / name).string();
    s.laidOut.push_back(path);
    if (entry.kind == Kind::File)
      test::writeWhole(path, entry.bytes);
    else if (entry.kind == Kind::Link)
      fs::create_symlink(entry.bytes, path, ignored);
    else
      fs::create_directory(path, ignored);
  }
  return folder;
}

bool sameManifest(const SnapshotManifest& a, const SnapshotManifest& b) {
  if (a.device != b.device || a.date != b.date || a.tool != b.tool ||
      a.files.size() != b.files.size())
    return false;
  for (size_t i = 0; i < a.files.size(); ++i)
    if (a.files[i].part != b.files[i].part || a.files[i].file != b.files[i].file ||
        a.files[i].sha256 != b.files[i].sha256)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Setting& s = setting();
  std::vector<SnapshotPart*> asked;
  for (size_t i = 0; i < s.parts.size(); ++i)
    if (data[0] == 0 || (data[0] >> i & 1)) asked.push_back(s.parts[i].get());
  const std::map<std::string, Entry> folder = layOut(data + 1, size - 1, s);

  std::string error;
  const std::optional<SnapshotFiles> read = readSnapshotFiles(s.folder, asked, error);
  if (!read) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (read->files.size() != asked.size()) std::abort();
  for (size_t i = 0; i < asked.size(); ++i) {
    const SnapshotPart& part = *asked[i];
    const Bytes& file = read->files[i];
    const SnapshotFileEntry* entry = read->manifest.find(part.name());
    if (!entry) std::abort();
    const auto it = folder.find(entry->file);
    if (it == folder.end() || it->second.kind != Kind::File || asText(file) != it->second.bytes)
      std::abort();
    if (sha256Hex(file) != entry->sha256 || file.size() > part.fileLimit().maxBytes) std::abort();

    std::string why;
    const std::optional<NamedCells> cells = part.fileCells(file, why);
    if (!cells && why.empty()) std::abort();
    if (cells && !cellDifferences(part.name(), *cells, *cells).empty()) std::abort();
  }
  const std::optional<SnapshotManifest> again =
      parseSnapshotManifest(snapshotManifestText(read->manifest), error);
  if (!again || !sameManifest(*again, read->manifest)) std::abort();
  return 0;
}
