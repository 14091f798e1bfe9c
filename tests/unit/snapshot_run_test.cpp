// A snapshot run stopped between parts, and a read back that differs.
#include "snapshot/snapshot_run.h"

#include <gtest/gtest.h>

using namespace vantor;

namespace {

// A part that completes each read and write at the reply of its own code.
class FakePart final : public SnapshotPart {
 public:
  // Each fake claims only replies carrying its own command code, so a run over several parts can
  // tell which part a reply finishes; the tests give every part a different code.
  FakePart(std::string name, Cmd code) : name_(std::move(name)), code_(code) {}
  std::string name() const override { return name_; }
  std::string fileName() const override { return name_ + ".txt"; }
  FileLimit fileLimit() const override { return {100, "a fake file"}; }
  void startRead() override { ++reads; }
  // A reply with any other code returns false and leaves the part untouched. A matching one hands
  // the fake device's current text to the run as what was read.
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
    // The single cell is named "value", which is where the difference text "a: value: device 3,
    // snapshot 2" gets its middle field.
    return NamedCells{{"value", std::string(asText(bytes))}};
  }
  void startWrite() override { ++writes; }
  // A finished write first makes the device hold `written`, then completes as a read. The run
  // therefore sees a read back of what the device now keeps, not of what it was sent.
  bool writeComplete(Cmd code) override {
    if (code != code_) return false;
    device = written;
    return readComplete(code);
  }

  // The fake device starts at "1". After a write it holds whatever `written` is: "2" matches the
  // files the tests give, while "3" makes the read back differ.
  std::string device = "1";
  std::string written = "2";
  int reads = 0, writes = 0;

 private:
  std::string name_;
  Cmd code_;
};

TEST(SnapshotRunTest, ARestoreCancelledStopsBeforeTheNextPartAndSaysWhatWasWritten) {
  FakePart a("a", Cmd::ReadSerialRx), b("b", Cmd::SendSerialString);
  SnapshotRun run(SnapshotRun::Goal::Restore, {&a, &b}, "");
  run.setFiles({Bytes{'2'}, Bytes{'2'}});
  run.start();
  // This reply finishes part a's read. The next one finishes part b's, and only then, with every
  // file taken, does writing begin with part a.
  run.replied(Cmd::ReadSerialRx);
  run.replied(Cmd::SendSerialString);  // both read and their files taken: writing a
  ASSERT_EQ(a.writes, 1);
  run.cancel();
  EXPECT_FALSE(run.done());  // the part under way finishes
  // This reply finishes a's write and its read back. The cancel then takes effect before b is
  // started.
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
  run.replied(Cmd::ReadSerialRx);
  ASSERT_TRUE(run.done());
  EXPECT_TRUE(run.readBackDiffers());
  EXPECT_EQ(lines, std::vector<std::string>{"a: read back differs in 1 value"});
  ASSERT_EQ(run.differences().size(), 1u);
  EXPECT_EQ(run.differences()[0].text(), "a: value: device 3, snapshot 2");
}

}  // namespace

// A restore that ends early (the link lost) says which part it stopped at.
TEST(SnapshotRunTest, ARestoreThatEndsEarlySaysWhichPartsWereWritten) {
  FakePart a("a", Cmd::ReadSerialRx), b("b", Cmd::SendSerialString), c("c", Cmd::ReadClock);
  SnapshotRun run(SnapshotRun::Goal::Restore, {&a, &b, &c}, "");
  run.setFiles({Bytes{'2'}, Bytes{'2'}, Bytes{'2'}});
  run.start();
  run.replied(Cmd::ReadSerialRx);
  EXPECT_EQ(run.stoppedText(), "stopped before writing anything");  // still checking the files
  // These two replies finish the reads of b and c. Writing a has now begun, so a counts as written
  // in part or not at all.
  run.replied(Cmd::SendSerialString);
  run.replied(Cmd::ReadClock);
  EXPECT_EQ(run.stoppedText(),
            "stopped at part 1 of 3 (a): a written in part or not at all; b, c not written");
  // This finishes a's write and read back, and the run moves on to writing b.
  run.replied(Cmd::ReadSerialRx);
  EXPECT_EQ(run.stoppedText(),
            "stopped at part 2 of 3 (b): a written and read back; b written in part or not at "
            "all; c not written");
  run.replied(Cmd::SendSerialString);
  run.replied(Cmd::ReadClock);
  ASSERT_TRUE(run.done());
  EXPECT_EQ(run.stoppedText(), "");

  // A save writes nothing to the device, so it has no stopped text even while it is under way.
  SnapshotRun save(SnapshotRun::Goal::Save, {&a}, "");
  save.start();
  EXPECT_EQ(save.stoppedText(), "");
}
