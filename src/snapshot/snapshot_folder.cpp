/*
 * Saves a snapshot into a new folder and reads one back. A save is built in a temporary folder
 * beside the target: begin creates it, the parts write their files into it, and finish hashes
 * them, writes the manifest and renames the folder into place. Until that rename succeeds, the
 * destructor removes the temporary folder, so a failed save leaves no target folder. Reading takes
 * the manifest first, then each part's file in the given order, checking each file's SHA-256
 * against the manifest.
 */
#include "snapshot/snapshot_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "base/file_bytes.h"
#include "base/sha256.h"
#include "base/text_format.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {
// The manifest is small; anything larger is not one.
constexpr FileLimit kManifestLimit{64 * 1024, "a snapshot manifest"};

std::string inFolder(const std::string& dir, const std::string& name) {
  return (fs::path(dir) / name).string();
}

// A file of the folder itself: a symbolic link, which may lead anywhere, is refused.
std::optional<Bytes> readFolderFile(const std::string& path, const FileLimit& limit,
                                    std::string& error) {
  std::error_code fsError;
  // symlink_status does not follow the link. If the status cannot be read, it is not a link, and
  // readFileBytes reports the error.
  if (fs::is_symlink(fs::symlink_status(path, fsError))) {
    error = path + " is a symbolic link; a snapshot folder holds only its own files";
    return std::nullopt;
  }
  return readFileBytes(path, limit, error);
}
}  // namespace

std::string snapshotDateNow() {
  // The time is in UTC, written as ISO 8601 with "Z". The 20 characters fit the 32-byte buffer.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

SnapshotSave::~SnapshotSave() {
  // finish clears workDir_ after renaming, so a finished snapshot is kept and only an unfinished
  // one is removed.
  if (workDir_.empty()) return;
  std::error_code ignored;
  fs::remove_all(workDir_, ignored);
}

bool SnapshotSave::begin(const std::string& dir, std::string& error) {
  std::error_code fsError;
  // When the status cannot be read, this also refuses rather than risk writing over a folder.
  if (fs::exists(dir, fsError) || fsError) {
    error = dir + " exists already; a snapshot is saved into a new folder";
    return false;
  }
  // The temporary folder sits beside dir, so that it becomes dir by a rename.
  std::string pattern = dir;
  while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
  pattern += ".partial-XXXXXX";
  // mkdtemp replaces the X's in pattern itself with a unique name and creates that folder.
  if (!mkdtemp(pattern.data())) {
    error = format("Cannot create %s: %s", pattern.c_str(),
                   std::generic_category().message(errno).c_str());
    return false;
  }
  dir_ = dir;
  workDir_ = pattern;
  // mkdtemp makes a private folder; a snapshot is an ordinary one.
  fs::permissions(workDir_,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  fsError);
  return true;
}

bool SnapshotSave::finish(const std::vector<SnapshotPart*>& parts, const std::string& deviceVersion,
                          const std::string& tool, std::string& error) {
  // begin must have succeeded first, and each part's file must already be in workDir_ under its
  // fileName.
  if (workDir_.empty()) {
    error = "the snapshot folder was not created";
    return false;
  }
  SnapshotManifest manifest{deviceVersion, snapshotDateNow(), tool, {}};
  for (const SnapshotPart* part : parts) {
    // Each file is read within its part's limit. Its hash goes into the manifest in the order of
    // `parts`.
    const std::optional<Bytes> bytes =
        readFileBytes(inFolder(workDir_, part->fileName()), part->fileLimit(), error);
    if (!bytes) return false;
    manifest.files.push_back({part->name(), part->fileName(), sha256Hex(*bytes)});
  }
  if (!writeFileText(inFolder(workDir_, kSnapshotManifestName), snapshotManifestText(manifest),
                     error))
    return false;
  std::error_code renameError;
  // Both folders share a parent, so this is one rename. The target only ever appears complete,
  // with its manifest.
  fs::rename(workDir_, dir_, renameError);
  if (renameError) {
    error = format("Cannot rename %s to %s: %s", workDir_.c_str(), dir_.c_str(),
                   renameError.message().c_str());
    return false;
  }
  workDir_.clear();
  return true;
}

std::optional<SnapshotFiles> readSnapshotFiles(const std::string& dir,
                                               const std::vector<SnapshotPart*>& parts,
                                               std::string& error) {
  const std::string manifestPath = inFolder(dir, kSnapshotManifestName);
  // The manifest is read first, within 64 KiB, and names each part's file and hash.
  const std::optional<Bytes> manifestBytes = readFolderFile(manifestPath, kManifestLimit, error);
  if (!manifestBytes) return std::nullopt;
  std::optional<SnapshotManifest> manifest =
      parseSnapshotManifest(std::string(manifestBytes->begin(), manifestBytes->end()), error);
  if (!manifest) {
    error = manifestPath + ": " + error;
    return std::nullopt;
  }
  SnapshotFiles snapshot{std::move(*manifest), {}};
  // files[i] belongs to parts[i]. A part missing from the manifest refuses the whole snapshot.
  for (const SnapshotPart* part : parts) {
    const SnapshotFileEntry* entry = snapshot.manifest.find(part->name());
    if (!entry) {
      error = format("%s: the snapshot holds no %s", dir.c_str(), part->name().c_str());
      return std::nullopt;
    }
    const std::string path = inFolder(dir, entry->file);
    std::optional<Bytes> bytes = readFolderFile(path, part->fileLimit(), error);
    if (!bytes) return std::nullopt;
    // A file changed since it was saved is refused.
    if (sha256Hex(*bytes) != entry->sha256) {
      error = path + ": its SHA-256 is not the one in the manifest";
      return std::nullopt;
    }
    snapshot.files.push_back(std::move(*bytes));
  }
  return snapshot;
}

}  // namespace vantor
