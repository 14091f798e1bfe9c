// Reading a snapshot folder: only its own files, each part once, parts the tool knows.
#include "snapshot/snapshot_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/sha256.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A part that only names its file.
class FilePart final : public SnapshotPart {
 public:
  std::string name() const override { return "tables"; }
  std::string fileName() const override { return "tables.txt"; }
  FileLimit fileLimit() const override { return {100, "a table file"}; }
  void startRead() override {}
  bool readComplete(Cmd) override { return false; }
  bool saveFile(const std::string&, std::string&) override { return true; }
  bool takeFile(const std::string&, ByteView, std::string&) override { return true; }
  std::optional<NamedCells> fileCells(ByteView, std::string&) const override { return {}; }
  void startWrite() override {}
  bool writeComplete(Cmd) override { return false; }
};

}  // namespace

// Each case builds a fresh folder holding the manifest, fw.bin, and tables.txt as a plain file or
// as a link to outside.txt. Only the good case reads, returning the bytes of tables.txt as the
// single file. fw.bin is on disk, so the unknown case is refused only because no part passed in is
// named firmware.
TEST(SnapshotFolderTest, RefusesLinksPartsListedTwiceAndPartsItDoesNotKnow) {
  const std::string content = "1\t2\r\n";
  const Bytes bytes(content.begin(), content.end());
  // The entry carries the SHA-256 of the very content written to tables.txt, so in every case the
  // hash matches and the refusal must come from something else.
  const SnapshotFileEntry tables{"tables", "tables.txt", sha256Hex(bytes)};
  struct Case {
    const char* what;
    std::vector<SnapshotFileEntry> files;
    // With the link case, tables.txt lies outside the folder although its hash still matches.
    bool link;             // tables.txt a symbolic link to a file outside the folder
    const char* refusal;   // in the error; none: read
    bool crAlone = false;  // the manifest's lines end in CR alone
  };
  const Case cases[] = {
      {"good", {tables}, false, nullptr},
      {"link", {tables}, true, "tables.txt is a symbolic link"},
      {"twice", {tables, tables}, false, "part tables is listed twice"},
      {"unknown",
       {tables, {"firmware", "fw.bin", sha256Hex(bytes)}},
       false,
       "part firmware is not a part of a snapshot"},
      {"manifest lines ending in CR alone",
       {tables},
       false,
       "snapshot.json: not a snapshot manifest: line 1 holds a CR not followed by LF",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    const std::string dir = temp.file("snap");
    std::filesystem::create_directories(dir);
    writeWhole(temp.file("outside.txt"), content);
    writeWhole(dir + "/fw.bin", content);
    if (c.link)
      std::filesystem::create_symlink(temp.file("outside.txt"), dir + "/tables.txt");
    else
      writeWhole(dir + "/tables.txt", content);
    std::string manifest =
        snapshotManifestText({"RW4000 8.10", "2026-12-10T17:30:00Z", "test", c.files});
    // Each pass erases the LF after the first CRLF still present; the CR left behind no longer
    // matches, so the loop ends once none remain.
    if (c.crAlone)
      for (size_t at; (at = manifest.find("\r\n")) != std::string::npos;) manifest.erase(at + 1, 1);
    writeWhole(dir + "/" + kSnapshotManifestName, manifest);
    FilePart part;
    std::string error;
    // The only known part is FilePart, named tables; the manifest's parts are checked against this
    // list.
    const std::optional<SnapshotFiles> read = readSnapshotFiles(dir, {&part}, error);
    if (!c.refusal) {
      ASSERT_TRUE(read) << error;
      EXPECT_EQ(read->files, std::vector<Bytes>{bytes});
    } else {
      EXPECT_FALSE(read);
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
  }
}
