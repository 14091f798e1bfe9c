// A snapshot run whose main link goes down ends there, stopped "link lost"
// with the part and step it had reached, and nothing of it goes out on the
// connection that the automatic reconnect opens afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/config_block.h"
#include "snapshot/snapshot_job.h"
#include "support/link_fixture.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

namespace {

struct SnapshotLinkLostTest : LinkFixture {
  TempDir dir;
  std::vector<int> snapshotCodes;  // every code a snapshot part sent

  // Answers up to `limit` requests as a device would: whole blocks, the
  // reject-label block, and a bare acknowledge for every write.
  void serve(size_t limit) {
    device.channel.sendNextCmd();  // what was queued goes out
    for (size_t n = 0; n < limit && !lan2().writes.empty(); ++n) {
      const int code = lan2().takeWrite().at(7);
      snapshotCodes.push_back(code);
      Bytes payload;
      for (const BlockLayout& layout : blockLayouts())
        if (code == codeNumber(layout.readCode)) payload = Bytes(layout.bytes(), 1);
      if (code == codeNumber(Cmd::ReadLabelErrorTexts)) payload = Bytes(kRejectBlockSize, 2);
      lan2().receive(replyFrame(code, payload));
    }
  }
  // The peer drops the main link, the reconnect comes, and the device answers
  // the version and status requests of the new connection.
  std::vector<int> cutAndReconnect() {
    lan2().closeByPeer();
    lan2().writes.clear();
    reconnect().fire();
    lan2().connect();
    lan2().receive(replyFrame(70, Bytes{0}));
    lan2().receive(replyFrame(51, Bytes(56, 0)));
    for (int tick = 0; tick < 5; ++tick) {
      sendTim().fire();
      relTim().fire();
    }
    return sentCodes();
  }
  std::unique_ptr<SnapshotJob> job(SnapshotRun::Goal goal, std::vector<std::string> only) {
    auto j = std::make_unique<SnapshotJob>(
        device, goal, SnapshotJob::Options{dir.file("snap"), std::move(only), false, "test"});
    std::string error;
    EXPECT_TRUE(j->prepare(error)) << error;
    subscriptions.emplace_back(std::make_unique<Subscription<Cmd, ByteView>>(
        device.channel.onReply, [raw = j.get()](Cmd code, ByteView) { raw->replied(code); }));
    return j;
  }
  std::vector<std::unique_ptr<Subscription<Cmd, ByteView>>> subscriptions;
};

bool snapshotCode(int code) { return code != 70 && code != 51; }

TEST_F(SnapshotLinkLostTest, ASaveCutWhileReadingEndsThereAndSendsNothingAfterTheReconnect) {
  connectMain();
  auto save = job(SnapshotRun::Goal::Save, {"blocks", "reject-texts"});
  int lost = 0;
  Subscription<> counted(save->onLinkLost, [&] { ++lost; });
  save->start();
  serve(2);  // two of the six block reads answered; the rest are queued
  ASSERT_FALSE(save->done());

  const std::vector<int> after = cutAndReconnect();
  EXPECT_TRUE(save->failed());
  EXPECT_EQ(save->error(), "link lost at part 1 of 2 (blocks) while reading; no snapshot saved");
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(std::count_if(after.begin(), after.end(), snapshotCode), 0)
      << "sent after the reconnect: " << testing::PrintToString(after);
  EXPECT_FALSE(std::filesystem::exists(dir.file("snap")));
}

TEST_F(SnapshotLinkLostTest,
       ARestoreCutWhileWritingSaysWhatItWroteAndSendsNothingAfterTheReconnect) {
  connectMain();
  {
    auto save = job(SnapshotRun::Goal::Save, {"blocks", "reject-texts"});
    save->start();
    serve(100);
    ASSERT_TRUE(save->done());
    ASSERT_FALSE(save->failed()) << save->error();
  }
  subscriptions.clear();
  auto restore = job(SnapshotRun::Goal::Restore, {"blocks", "reject-texts"});
  restore->start();
  serve(6 + 1 + 3);  // both parts read; three of the six block writes answered
  ASSERT_EQ(restore->run().progress(), "Writing blocks (1 of 2)");

  const std::vector<int> after = cutAndReconnect();
  EXPECT_TRUE(restore->failed());
  EXPECT_EQ(restore->error(),
            "link lost at part 1 of 2 (blocks) while writing; blocks written in part or not at "
            "all; reject-texts not written");
  EXPECT_EQ(restore->run().stoppedText(),
            "stopped at part 1 of 2 (blocks): blocks written in part or not at all; reject-texts "
            "not written");
  EXPECT_EQ(std::count_if(after.begin(), after.end(), snapshotCode), 0)
      << "sent after the reconnect: " << testing::PrintToString(after);
}

}  // namespace
