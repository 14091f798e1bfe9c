// The main port's traffic log.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/link_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

struct TrafficLogTest : LinkFixture {
  TrafficLog& log = device.traffic;
  // Each held entry is formatted as its text line, in order from oldest to newest.
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (size_t i = 0; i < log.size(); ++i) out.push_back(TrafficLog::line(log[i]));
    return out;
  }
};

}  // namespace

TEST_F(TrafficLogTest, RequestsAndFramesGoodOrRejectedWithTimeAndVerdict) {
  // The fake clock stood at 10:59:00 and 1000 ms when the device was made.
  connectMain();
  log.clear();
  // The clock started at 10:59:00 and 1000 ms, and 61 234 ms more gives 11:00:01.234, the time
  // every line below shows.
  seams.clockImpl.nowMs += 61234;
  device.memoryAccess.RD_RAMClick();
  device.channel.sendNextCmd();
  lan2().receive(replyFrame(12, hex("01 02 03 04"), 9));
  Bytes bad = replyFrame(12, hex("01 02 03 04"), 9);
  // One bit of the frame's second-to-last byte is flipped, so the log records it with a verdict
  // other than "ok".
  bad[bad.size() - 2] ^= 1;
  lan2().receive(bad);
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].substr(0, 20), "11:00:01.234 TX  12 ");
  EXPECT_EQ(l[1],
            "11:00:01.234 RX  12 " + hexSpaced(replyFrame(12, hex("01 02 03 04"), 9)) + " [ok]");
  EXPECT_EQ(l[2].substr(0, 16), "11:00:01.234 RX ");
  EXPECT_EQ(l[2].back(), ']');
  EXPECT_EQ(l[2].find("[ok]"), std::string::npos);
  // The whole text joins the lines with CR LF.
  EXPECT_EQ(log.text().substr(0, l[0].size() + 2), l[0] + "\r\n");
}

// The times start from the local time to the millisecond, not from its whole second.
TEST(TrafficLogTime, StartsFromTheLocalTimeToTheMillisecond) {
  FakeSeams seams;
  seams.clockImpl.local = {2026, 12, 10, 10, 59, 0, 750};
  Device device{seams};
  // The log's time runs from the local time including its milliseconds: 10:59:00.750 plus 300 ms
  // gives 10:59:01.050. Starting from the whole second would give 10:59:00.300.
  seams.clockImpl.nowMs += 300;
  device.channel.lan2Read(replyFrame(12, {}));
  ASSERT_EQ(device.traffic.size(), 1u);
  EXPECT_EQ(TrafficLog::line(device.traffic[0]).substr(0, 16), "10:59:01.050 RX ");
}

TEST_F(TrafficLogTest, UserAccountPayloadsAreNeverKept) {
  connectMain();
  log.clear();
  Bytes secret(200, 'P');
  // The override fills the user-logins request with 200 bytes of 'P'. Its reply, code 39, carries
  // 60 bytes of 'Q'. Neither byte may appear in what the log keeps, and each line gives only the
  // length.
  device.channel.requestOverride = [&](Cmd code, RequestWriter& out) {
    if (code != Cmd::WriteUserLogins) return false;
    out.putBytes(secret);
    return true;
  };
  device.channel.queueCmd(Cmd::WriteUserLogins);
  device.channel.sendNextCmd();
  lan2().receive(replyFrame(39, Bytes(60, 'Q')));
  ASSERT_EQ(log.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(std::count(log[i].shown.begin(), log[i].shown.end(), 'P'), 0);
    EXPECT_EQ(std::count(log[i].shown.begin(), log[i].shown.end(), 'Q'), 0);
  }
  EXPECT_NE(TrafficLog::line(log[0]).find("(200 bytes, not shown)"), std::string::npos);
  EXPECT_NE(TrafficLog::line(log[1]).find("(60 bytes, not shown)"), std::string::npos);
}

TEST_F(TrafficLogTest, RingKeepsTheNewestAndPauseRecordsNothing) {
  connectMain();
  const size_t before = log.total();
  // While paused, neither the request nor its reply is counted in total().
  log.setPaused(true);
  device.memoryAccess.RD_RAMClick();
  device.channel.sendNextCmd();
  lan2().receive(replyFrame(12, hex("01 02 03 04")));
  EXPECT_EQ(log.total(), before);
  log.setPaused(false);
  // Each ask logs a request and a reply, so total() grows by two per ask, while the ring keeps
  // only the newest kCapacity entries.
  for (size_t i = 0; i < TrafficLog::kCapacity; ++i) ask(12, hex("01 02 03 04"));
  EXPECT_EQ(log.size(), TrafficLog::kCapacity);
  EXPECT_EQ(log.total(), before + 2 * TrafficLog::kCapacity);
  EXPECT_TRUE(log[log.size() - 1].verdict == "ok");
}

// Legal 65 000-byte replies to the trace poll: the log stays within its bytes,
// drops the oldest frames and says so.
TEST_F(TrafficLogTest, LargeFramesAreBoundedInBytesOldestFirst) {
  connectMain();
  log.clear();
  // This is 100 frames more than the byte limit can hold, so the oldest must be dropped for the
  // log to stay within kMaxBytes.
  const size_t frames = TrafficLog::kMaxBytes / 65000 + 100;
  for (size_t i = 0; i < frames; ++i) {
    Bytes payload(64996, 0);
    // The frame's index goes into the first two payload bytes, low byte first. It shows up at
    // bytes 9 and 10 of the kept frame, where the check below reads it.
    payload[0] = static_cast<uint8_t>(i);
    payload[1] = static_cast<uint8_t>(i >> 8);
    lan2().receive(replyFrame(14, payload));
  }
  EXPECT_LT(log.size(), frames);
  EXPECT_LE(log.bytesHeld(), TrafficLog::kMaxBytes);
  EXPECT_LE(log.size() * 65000, TrafficLog::kMaxBytes);
  EXPECT_EQ(log.dropped(), frames - log.size());
  // The newest frame is the last one held.
  const Bytes& newest = log[log.size() - 1].shown;
  ASSERT_GT(newest.size(), 10u);
  EXPECT_EQ(newest[9] | newest[10] << 8, static_cast<int>(frames - 1));
  EXPECT_EQ(log.droppedText(),
            std::to_string(log.dropped()) +
                " older frames dropped: the log keeps the newest 20000 frames, 32 MiB at most");
  // Clearing also resets the dropped count and the bytes held, so the dropped text becomes empty.
  log.clear();
  EXPECT_EQ(log.droppedText(), "");
  EXPECT_EQ(log.bytesHeld(), 0u);
}
