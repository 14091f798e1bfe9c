// The reject-label block in a snapshot: the seven values are saved beside the
// seven texts, written back as saved (not as the 1 of "SetErLb") and compared
// in a diff and in the read-back; a file of texts only (an older snapshot)
// leaves the values unknown and says so.
#include <gtest/gtest.h>

#include "snapshot/reject_labels_file.h"
#include "snapshot/snapshot_reject_texts.h"
#include "snapshot/snapshot_run.h"
#include "support/link_fixture.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Seven texts a to g, each ending in CRLF, with no values: a file of texts only.
const std::string kTexts = "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n";

TEST(RejectLabelsFile, TakesSevenTextsAndOptionallyTheirSevenValues) {
  struct Case {
    std::string content;
    const char* error;  // nullptr: accepted
    bool values;
  };
  const Case cases[] = {
      {kTexts, nullptr, false},
      {kTexts + "3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n65535\r\n", nullptr, true},
      {kTexts + "3\n",
       "f.txt has 8 lines; a reject-label file has the 7 texts, then their 7 values", false},
      {kTexts + "3\n4\n5\n6\n7\n8\n65536\n",
       "f.txt line 14: \"65536\" is not a value from 0 to 65535", false},
      {kTexts + "3\n4\n5\n-6\n7\n8\n9\n", "f.txt line 11: \"-6\" is not a value from 0 to 65535",
       false},
      {kTexts + "1\n2\n3\n4\n5\n6\n7\n8\n",
       "f.txt has more than 14 lines; a reject-label file has the 7 texts, then their 7 values",
       false},
      {std::string(100, 'x') + "\nb\nc\nd\ne\nf\ng\n",
       "f.txt line 1: 100 characters; at most 99, and no zero byte", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    std::string error;
    const std::optional<RejectLabelsFile> file = parseRejectLabelsFile(c.content, "f.txt", error);
    ASSERT_EQ(file.has_value(), c.error == nullptr) << error;
    if (c.error) {
      EXPECT_EQ(error, c.error);
      continue;
    }
    EXPECT_EQ(file->texts[6], "g");
    EXPECT_EQ(file->hasValues(), c.values);
    if (c.values) {
      EXPECT_EQ(file->values[6], 65535);
    }
    // Both accepted files use CRLF throughout, so writing one back gives exactly the text that was
    // parsed.
    EXPECT_EQ(rejectLabelsFileText(*file, error), c.content);  // written as it was read
  }
}

// The reject-label part against a device on fake sockets.
struct RejectPartTest : LinkFixture {
  TempDir dir;
  RejectTextsSnapshotPart part{device};
  // The block the fake device holds: served for every 43, replaced by the body of every 44.
  Bytes deviceBlock = Bytes(kRejectBlockSize, 0);
  Bytes lastWrite;  // the parameters of the last 44

  RejectPartTest() {
    connectMain();
    setDevice({"up", "down", "noread", "none", "twice", "noweight", "stopped"},
              {3, 4, 5, 6, 7, 8, 9});
  }
  void setDevice(const std::array<std::string, 7>& texts, const std::array<uint16_t, 7>& values) {
    RejectLabels block;
    // setText and setValue count labels from 1, hence the i - 1 into the arrays.
    for (size_t i = 1; i <= 7; ++i) {
      block.setText(i, texts[i - 1]);
      block.setValue(i, values[i - 1]);
    }
    deviceBlock.assign(block.block.begin(), block.block.end());
  }
  // The device answers every request of the run; 44 stores the block it carries.
  void serve() {
    device.channel.sendNextCmd();  // what was queued goes out
    while (!lan2().writes.empty()) {
      const Bytes w = lan2().takeWrite();
      const int code = w.at(7);
      if (code == 44) {
        // The block is taken as the frame's bytes from the ninth up to its last three.
        lastWrite.assign(w.begin() + 8, w.end() - 3);
        deviceBlock = lastWrite;
      }
      // Only 43 carries data back; every other code gets a bare acknowledgement.
      lan2().receive(replyFrame(code, code == 43 ? deviceBlock : Bytes{}));
    }
  }
  // The fixture keeps every run until after the subscriptions to it end.
  SnapshotRun* run(SnapshotRun::Goal goal, const std::string& file) {
    // Runs stay in the vector so each outlives its subscriptions. keep and lines are replaced on
    // each call, which ends the previous run's subscriptions.
    SnapshotRun* r = runs.emplace_back(std::make_unique<SnapshotRun>(
                                           goal, std::vector<SnapshotPart*>{&part}, ""))
                         .get();
    r->setFiles({Bytes(file.begin(), file.end())});
    keep = std::make_unique<Subscription<Cmd, ByteView>>(
        device.channel.onReply, [r](Cmd code, ByteView) { r->replied(code); });
    lines = std::make_unique<Subscription<const std::string&>>(
        r->onLine, [this](const std::string& l) { said.push_back(l); });
    r->start();
    serve();
    return r;
  }
  uint16_t written(size_t i) const {
    // Value i is little-endian at byte 800 + 2i; for i = 1 that is bytes 802 and 803.
    return static_cast<uint16_t>(lastWrite[800 + 2 * i] | lastWrite[801 + 2 * i] << 8);
  }

  std::vector<std::unique_ptr<SnapshotRun>> runs;
  std::unique_ptr<Subscription<Cmd, ByteView>> keep;
  std::unique_ptr<Subscription<const std::string&>> lines;
  std::vector<std::string> said;
};

TEST_F(RejectPartTest, ASavedBlockKeepsItsValuesAndARestoreWritesThemBack) {
  device.labelPrinter.GetErLbClick();
  serve();
  std::string error;
  ASSERT_TRUE(part.saveFile(dir.file("r.txt"), error)) << error;
  const std::string saved = readWhole(dir.file("r.txt"));
  EXPECT_EQ(saved,
            "up\r\ndown\r\nnoread\r\nnone\r\ntwice\r\nnoweight\r\nstopped\r\n3\r\n4\r\n5\r\n6\r\n"
            "7\r\n8\r\n9\r\n");

  setDevice({"up", "down", "noread", "none", "twice", "noweight", "stopped"},
            {3, 4, 5, 1, 7, 8, 9});
  // Only the fourth value differs between device and file (1 against 6), so the diff lists exactly
  // one difference.
  const auto diff = run(SnapshotRun::Goal::Diff, saved);
  ASSERT_TRUE(diff->done());
  ASSERT_EQ(diff->differences().size(), 1u);
  EXPECT_EQ(diff->differences()[0].text(), "reject-texts: No Cadas value: device 1, snapshot 6");

  setDevice({"x", "x", "x", "x", "x", "x", "x"}, {1, 1, 1, 1, 1, 1, 1});
  // The device holds "x" and 1 everywhere; the restore writes the saved values 3 to 9, so
  // written(i) is i + 2.
  const auto restore = run(SnapshotRun::Goal::Restore, saved);
  ASSERT_TRUE(restore->done());
  EXPECT_FALSE(restore->failed()) << restore->error();
  EXPECT_FALSE(restore->readBackDiffers());
  for (size_t i = 1; i <= 7; ++i) EXPECT_EQ(written(i), i + 2) << i;
  EXPECT_EQ(said, std::vector<std::string>{"reject-texts: written and read back"});
}

TEST_F(RejectPartTest, AReadBackWhoseValuesDifferIsReported) {
  const std::string file = kTexts + "3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n";
  auto restore = std::make_unique<SnapshotRun>(SnapshotRun::Goal::Restore,
                                               std::vector<SnapshotPart*>{&part}, "");
  restore->setFiles({Bytes(file.begin(), file.end())});
  Subscription<Cmd, ByteView> keepRun(device.channel.onReply,
                                      [&](Cmd code, ByteView) { restore->replied(code); });
  restore->start();
  // A device that takes the texts but keeps its values at 1.
  device.channel.sendNextCmd();
  while (!lan2().writes.empty()) {
    const Bytes w = lan2().takeWrite();
    const int code = w.at(7);
    if (code == 44) {
      deviceBlock.assign(w.begin() + 8, w.end() - 3);
      // Only the low byte of each value is set to 1, and the high bytes written for 3 to 9 are 0,
      // so each value reads back as 1.
      for (size_t i = 1; i <= 7; ++i) deviceBlock[800 + 2 * i] = 1;
    }
    lan2().receive(replyFrame(code, code == 43 ? deviceBlock : Bytes{}));
  }
  ASSERT_TRUE(restore->done());
  EXPECT_TRUE(restore->readBackDiffers());
  ASSERT_EQ(restore->differences().size(), 7u);
  // All seven values differ (1 against 3 to 9) while the texts match, giving seven differences,
  // the first for value 3.
  EXPECT_EQ(restore->differences()[0].text(), "reject-texts: P. Acima value: device 1, snapshot 3");
}

// With no values in the file, the diff compares only the seven texts (a to g against the device's
// texts) and says once that the values are unknown.
TEST_F(RejectPartTest, AFileOfTextsOnlyLeavesTheValuesAsTheDeviceHoldsThemAndSaysSo) {
  const auto diff = run(SnapshotRun::Goal::Diff, kTexts);
  ASSERT_TRUE(diff->done());
  EXPECT_EQ(diff->differences().size(), 7u);  // the texts, never the unknown values
  for (const CellDifference& d : diff->differences())
    EXPECT_EQ(d.name.find("value"), std::string::npos) << d.text();
  const std::string note =
      "reject-texts: the snapshot holds the texts only (saved by an older tool); the values are "
      "unknown, so they are not compared and the device keeps its own";
  EXPECT_EQ(said, std::vector<std::string>{note});

  said.clear();
  const auto restore = run(SnapshotRun::Goal::Restore, kTexts);
  ASSERT_TRUE(restore->done());
  EXPECT_FALSE(restore->readBackDiffers());
  // The constructor gave the device 3 to 9, and the restore keeps those while writing the texts a
  // to g.
  for (size_t i = 1; i <= 7; ++i) EXPECT_EQ(written(i), i + 2) << i;  // as the device held them
  EXPECT_EQ(said, (std::vector<std::string>{note, "reject-texts: written and read back"}));
  EXPECT_EQ(device.labelPrinter.rejectLabels().text(1), "a");
}

// SetErLb writes 1 into every value whatever a restore wrote before it.
TEST_F(RejectPartTest, SetErLbStillWritesOneAfterARestore) {
  run(SnapshotRun::Goal::Restore, kTexts + "3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
  device.labelPrinter.SetErLbClick();
  serve();
  for (size_t i = 1; i <= 7; ++i) EXPECT_EQ(written(i), 1) << i;
}

}  // namespace
