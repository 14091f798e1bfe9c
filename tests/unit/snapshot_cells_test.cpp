// Snapshot comparisons by named cells, and a snapshot run stopped between
// parts.
#include "snapshot/snapshot_cells.h"

#include <gtest/gtest.h>

#include "config/user_list_file.h"
#include "peripherals/reject_text_file.h"
#include "snapshot/snapshot_run.h"

using namespace vantor;

namespace {

// Cells of the same name are paired by their order of appearance, so the two first "T b" cells
// match (2 and 2) and only the second pair (3 and 9) differs. A cell that exists on one side shows
// "(none)" on the other. A cell whose third field is true shows "(hidden)" on both sides, even
// where the values differ. The expected list gives the device-side differences first and the
// file-only cell last.
TEST(SnapshotCells, DifferencesNameEachCellAndHideSecrets) {
  const NamedCells device = {{"T a", "1"},
                             {"T b", "2"},
                             {"T b", "3"},
                             {"only device", "4"},
                             {"user 1 password", "abc", true}};
  const NamedCells file = {{"T a", "1"},
                           {"T b", "2"},
                           {"T b", "9"},
                           {"user 1 password", "abd", true},
                           {"only file", "\"x\""}};
  const std::vector<CellDifference> expected = {
      {"tables", "T b", "3", "9"},  // the second cell of the name with the second
      {"tables", "only device", "4", "(none)"},
      {"tables", "user 1 password", "(hidden)", "(hidden)"},
      {"tables", "only file", "(none)", "\"x\""},
  };
  EXPECT_EQ(cellDifferences("tables", device, file), expected);
  EXPECT_TRUE(cellDifferences("tables", file, file).empty());
  // text() labels the two sides "device" and "snapshot" by default; a pair of labels replaces
  // both.
  EXPECT_EQ(expected[0].text(), "tables: T b: device 3, snapshot 9");
  EXPECT_EQ(expected[0].text({"a/", "b/"}), "tables: T b: a/ 3, b/ 9");
  // Every device cell whose name is in the filter is kept, here both "T b" cells; the filter's own
  // value ("") need not match.
  EXPECT_EQ(cellsNamedIn(device, {{"T b", ""}}), (NamedCells{{"T b", "2"}, {"T b", "3"}}));
}

// Only an optional sign followed by digits counts as a number, written without its plus sign or
// leading zeros ("+07" becomes 7). Anything else is quoted, including the empty text, a double
// sign, a trailing letter and a leading space.
TEST(SnapshotCells, ValuesAreNumbersWhenTheyAreWholeSignedDecimals) {
  const struct {
    const char* text;
    const char* value;
  } cases[] = {{"120", "120"}, {"+07", "7"},       {"-5", "-5"},     {"+-5", "\"+-5\""},
               {"", "\"\""},   {"12a", "\"12a\""}, {" 1", "\" 1\""}, {"Desc1", "\"Desc1\""}};
  for (const auto& c : cases) EXPECT_EQ(cellValue(c.text), c.value) << c.text;
}

TEST(SnapshotFiles, TextsThatWouldNotReadBackAreRefusedAndKeptListsReadBack) {
  RejectTexts texts{"A", "B\nC", "", "", "", "", ""};
  std::string error;
  // Text 2 holds a line break, so it could not read back as one line; the error names it by its
  // 1-based number.
  EXPECT_FALSE(rejectTextsFileText(texts, error));
  EXPECT_NE(error.find("reject text 2"), std::string::npos) << error;
  texts[1] = "B";
  // Each of the seven texts ends in CRLF, the empty ones too.
  EXPECT_EQ(rejectTextsFileText(texts, error).value_or(""), "A\r\nB\r\n\r\n\r\n\r\n\r\n\r\n");

  UserAccounts accounts;
  accounts[0] = {"adm", "secret", "Admin"};
  accounts[9] = {"op9", "x", "Nine"};
  // Without passwords a line is login, tab, name and CRLF: "adm\tAdmin\r\n" is 3+1+5+2 = 11
  // characters.
  const std::string without = userListText(accounts, false);
  EXPECT_EQ(without.substr(0, 11), "adm\tAdmin\r\n");
  // The parser records that the file held no passwords and leaves each password empty.
  const std::optional<UserList> kept = parseUserListKept(without, "users.txt", error);
  ASSERT_TRUE(kept) << error;
  EXPECT_FALSE(kept->passwords);
  EXPECT_EQ(kept->accounts[9].name, "Nine");
  EXPECT_EQ(kept->accounts[0].password, "");
  const std::optional<UserList> with =
      parseUserListKept(userListText(accounts, true), "users.txt", error);
  ASSERT_TRUE(with) << error;
  EXPECT_TRUE(with->passwords);
  EXPECT_EQ(with->accounts, accounts);
}

// A part that completes each read and write at the reply of its own code.
class FakePart final : public SnapshotPart {
 public:
  FakePart(std::string name, Cmd code) : name_(std::move(name)), code_(code) {}
  std::string name() const override { return name_; }
  std::string fileName() const override { return name_ + ".txt"; }
  FileLimit fileLimit() const override { return {100, "a fake file"}; }
  void startRead() override { ++reads; }
  // A reply to any other code leaves the part unfinished and returns false, so the run keeps
  // waiting.
  bool readComplete(Cmd code) override {
    if (code != code_) return false;
    deviceRead(asBytes(device));
    return true;
  }
  bool saveFile(const std::string&, std::string&) override { return true; }
  bool takeFile(const std::string&, ByteView bytes, std::string&) override {
    fileTaken(bytes);
    return true;
  }
  std::optional<NamedCells> fileCells(ByteView bytes, std::string&) const override {
    return NamedCells{{"value", std::string(asText(bytes))}};
  }
  void startWrite() override { ++writes; }
  bool writeComplete(Cmd code) override {
    if (code != code_) return false;
    // Acts as a device that stores `written` rather than what it was sent; the read-back then
    // reports `device`, so a `written` that differs from the file shows up as a read-back
    // difference.
    device = written;
    return readComplete(code);
  }

  std::string device = "1";
  std::string written = "2";
  int reads = 0, writes = 0;

 private:
  std::string name_;
  Cmd code_;
};

// Both reads complete first; the writes then start with part a. A cancel during a's write waits
// for its reply, then fails the run. The error names a as written, and b's write is never started.
TEST(SnapshotRunTest, ARestoreCancelledStopsBeforeTheNextPartAndSaysWhatWasWritten) {
  FakePart a("a", Cmd::ReadSerialRx), b("b", Cmd::SendSerialString);
  SnapshotRun run(SnapshotRun::Goal::Restore, {&a, &b}, "");
  run.setFiles({Bytes{'2'}, Bytes{'2'}});
  run.start();
  run.replied(Cmd::ReadSerialRx);
  run.replied(Cmd::SendSerialString);  // both read and their files taken: writing a
  ASSERT_EQ(a.writes, 1);
  run.cancel();
  EXPECT_FALSE(run.done());  // the part under way finishes
  run.replied(Cmd::ReadSerialRx);
  EXPECT_TRUE(run.failed());
  EXPECT_TRUE(run.cancelled());
  EXPECT_EQ(run.error(), "cancelled; written to the device: a");
  EXPECT_EQ(b.writes, 0);
}

TEST(SnapshotRunTest, AReadBackThatDiffersIsReportedWithItsDifference) {
  FakePart a("a", Cmd::ReadSerialRx);
  a.written = "3";  // the device keeps something else than it was sent
  SnapshotRun run(SnapshotRun::Goal::Restore, {&a}, "");
  run.setFiles({Bytes{'2'}});
  std::vector<std::string> lines;
  Subscription<const std::string&> keep(run.onLine,
                                        [&](const std::string& l) { lines.push_back(l); });
  run.start();
  run.replied(Cmd::ReadSerialRx);
  // The first reply completes the read and the second completes the write and its read-back. The
  // device's 3 against the file's 2 gives one difference and one line.
  run.replied(Cmd::ReadSerialRx);
  ASSERT_TRUE(run.done());
  EXPECT_TRUE(run.readBackDiffers());
  EXPECT_EQ(lines, std::vector<std::string>{"a: read back differs in 1 value"});
  ASSERT_EQ(run.differences().size(), 1u);
  EXPECT_EQ(run.differences()[0].text(), "a: value: device 3, snapshot 2");
}

}  // namespace
