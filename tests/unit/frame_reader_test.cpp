#include "link/frame_reader.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

using namespace vantor;
using vantor::test::hex;
using vantor::test::replyFrame;

namespace {

struct Recorder : FrameSink {
  std::vector<Bytes> good;
  std::vector<std::string> errors;
  std::vector<Bytes> heads;
  std::vector<std::optional<FrameCounters>> counters;
  void frameGood(ByteView f) override { good.emplace_back(f.begin(), f.end()); }
  void frameError(FrameError error, ByteView head, std::optional<FrameCounters> c) override {
    errors.push_back(frameErrorText(error));
    heads.emplace_back(head.begin(), head.end());
    counters.push_back(c);
  }
};

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

TEST(FrameReader, ReplyCutAtEveryPositionArrivesOnceAndWhole) {
  const Bytes reply = replyFrame(51, Bytes(56, 0x5A));
  for (size_t cut = 1; cut < reply.size(); ++cut) {
    FrameReader reader;
    Recorder r;
    reader.feed(ByteView(reply).first(cut), 0, r);
    EXPECT_TRUE(r.good.empty()) << cut;
    reader.feed(ByteView(reply).subspan(cut), 10, r);
    ASSERT_EQ(r.good.size(), 1u) << "cut at " << cut;
    EXPECT_EQ(r.good[0], reply);
    EXPECT_TRUE(r.errors.empty()) << "cut at " << cut << ": " << r.errors[0];
    EXPECT_EQ(reader.pending(), 0u);
  }
}

TEST(FrameReader, ReplyFedByteByByteArrivesOnce) {
  const Bytes reply = replyFrame(70, hex("20 52 57 34 30 00"));
  FrameReader reader;
  Recorder r;
  for (uint8_t b : reply) reader.feed(Bytes{b}, 0, r);
  ASSERT_EQ(r.good.size(), 1u);
  EXPECT_EQ(r.good[0], reply);
}

TEST(FrameReader, SeveralRepliesInOneReadAreAllDispatchedInOrder) {
  const Bytes a = replyFrame(70, hex("41 42 00")), b = replyFrame(51, Bytes(56, 1)),
              c = replyFrame(82, {});
  FrameReader reader;
  Recorder r;
  reader.feed(cat({a, b, c}), 0, r);
  ASSERT_EQ(r.good.size(), 3u);
  EXPECT_EQ(r.good[0], a);
  EXPECT_EQ(r.good[1], b);
  EXPECT_EQ(r.good[2], c);
  EXPECT_TRUE(r.errors.empty());
}

TEST(FrameReader, GarbageBeforeAndBetweenFramesIsReportedOnceAndSkipped) {
  const Bytes a = replyFrame(51, Bytes(56, 1)), b = replyFrame(82, {});
  FrameReader reader;
  Recorder r;
  reader.feed(cat({hex("FF 00 13"), a, hex("55 AA"), b}), 0, r);
  ASSERT_EQ(r.good.size(), 2u);
  EXPECT_EQ(r.good[1], b);
  EXPECT_EQ(r.errors, (std::vector<std::string>{"NET_ERR_STX", "NET_ERR_STX"}));
  // Bytes that do not start a frame are shown as they arrived.
  EXPECT_EQ(r.heads[0], hex("FF 00 13"));
  EXPECT_EQ(r.heads[1], hex("55 AA"));
}

// Each check with its text, and a good frame right behind the bad one still arrives.
TEST(FrameReader, EachFailedCheckHasItsTextAndTheNextGoodFrameSurvives) {
  auto with = [](Bytes f, size_t at, uint8_t v) {
    f[at] = v;
    return f;
  };
  const Bytes good = replyFrame(51, Bytes(56, 3));
  const Bytes base = replyFrame(82, hex("10 20"));  // 14 bytes, ETX at 13
  struct Case {
    const char* name;
    Bytes bad;
    const char* text;
  } cases[] = {
      {"ids and idm swapped", with(with(base, 1, 0x01), 2, 0x00), "NET_ERR_NODE_TX"},
      {"wrong idm", with(base, 2, 0x02), "NET_ERR_NODE_RX"},
      {"ParNum 0", hex("02 00 01 00 01 00 00 33 00 35 03"), "NET_ERR_MSG_NUM_LOW"},
      {"no ETX", with(base, 13, 0x04), "NET_ERR_ETX"},
      {"CKL differs", with(base, 12, static_cast<uint8_t>(base[12] ^ 1)), "NET_ERR_CHK"},
      {"CKH differs", with(base, 11, static_cast<uint8_t>(base[11] + 1)), "NET_ERR_CHK"},
      {"NAK", replyFrame(82, hex("10 20"), 7, 0x15), "NAK"},
  };
  for (const Case& c : cases) {
    FrameReader reader;
    Recorder r;
    reader.feed(cat({c.bad, good}), 0, r);
    ASSERT_EQ(r.errors.size(), 1u) << c.name;
    EXPECT_EQ(r.errors[0], c.text) << c.name;
    EXPECT_EQ(r.heads[0], Bytes(c.bad.begin(), c.bad.begin() + 9)) << c.name;
    ASSERT_EQ(r.good.size(), 1u) << c.name;
    EXPECT_EQ(r.good[0], good) << c.name;
  }
}

TEST(FrameReader, StalePartialFrameIsDroppedSoTheLinkIsNotBlocked) {
  const Bytes reply = replyFrame(51, Bytes(56, 1));
  FrameReader reader;
  Recorder r;
  reader.feed(ByteView(reply).first(20), 0, r);
  reader.expire(999, r);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(reader.pending(), 20u);
  reader.expire(1000, r);
  EXPECT_EQ(r.errors, std::vector<std::string>{"NET_ERR_LOWPAR"});
  EXPECT_EQ(reader.pending(), 0u);
  // The next reply is read on its own, not glued to the dropped bytes.
  reader.feed(reply, 1500, r);
  ASSERT_EQ(r.good.size(), 1u);
  EXPECT_EQ(r.good[0], reply);
}

TEST(FrameReader, PartialFrameTimesOutAlsoWhenTheNextReadComesLate) {
  // A frame announcing a huge ParNum would otherwise swallow the replies behind it.
  const Bytes reply = replyFrame(51, Bytes(56, 1));
  FrameReader reader;
  Recorder r;
  reader.feed(hex("02 00 01 00 05 0B B8 40 06"), 0, r);
  reader.feed(reply, 2000, r);
  EXPECT_EQ(r.errors, std::vector<std::string>{"NET_ERR_LOWPAR"});
  ASSERT_EQ(r.good.size(), 1u);
  EXPECT_EQ(r.good[0], reply);
}

// A header whose ParNum is damaged announces a frame far longer than what follows.
// Only the damaged start is given up, and at once: the good reply behind it is
// handed on as soon as its last byte is here, however the bytes were cut.
TEST(FrameReader, ADamagedHeaderGivesUpOnlyItselfAndTheReplyBehindItArrivesAtOnce) {
  const Bytes damaged = hex("02 00 01 00 05 40 00 33 06 01 02");
  const Bytes reply = replyFrame(51, Bytes(56, 1), 9);
  const Bytes all = cat({damaged, reply});
  for (size_t split : {damaged.size(), damaged.size() + 5, all.size(), size_t{0}}) {
    FrameReader reader;
    Recorder r;
    if (split == 0) {  // byte by byte
      for (size_t i = 0; i < all.size(); ++i) reader.feed(ByteView(all).subspan(i, 1), 0, r);
    } else {
      reader.feed(ByteView(all).first(split), 0, r);
      reader.feed(ByteView(all).subspan(split), 100, r);
    }
    EXPECT_EQ(r.errors, std::vector<std::string>{"NET_ERR_LOWPAR"}) << split;
    ASSERT_TRUE(r.counters.at(0).has_value()) << split;
    EXPECT_EQ(r.counters[0]->replyCounter, 5);
    EXPECT_EQ(r.counters[0]->parNum, 0x4000);
    EXPECT_EQ(r.heads[0], Bytes(damaged.begin(), damaged.begin() + 9)) << split;
    ASSERT_EQ(r.good.size(), 1u) << split;
    EXPECT_EQ(r.good[0], reply);
    EXPECT_EQ(reader.pending(), 0u);
  }
}

// Behind a damaged header only a whole frame with its ETX and checksum right ends
// the wait; a NAK so framed is reported as a NAK. Anything else waits for the
// partial frame's expiry.
TEST(FrameReader, BehindADamagedHeaderOnlyARightFrameEndsTheWait) {
  const Bytes damaged = hex("02 00 01 00 05 40 00 33 06 01 02");
  const Bytes reply = replyFrame(51, Bytes(20, 1), 9);
  auto with = [&](size_t at, uint8_t v) {
    Bytes f = reply;
    f[at] = v;
    return f;
  };
  struct Case {
    const char* name;
    Bytes behind;
    std::vector<std::string> errors;
  } cases[] = {
      {"wrong checksum",
       with(reply.size() - 2, static_cast<uint8_t>(reply[reply.size() - 2] ^ 1)),
       {}},
      {"no ETX", with(reply.size() - 1, 0x04), {}},
      {"wrong IDS", with(1, 0x01), {}},
      {"NAK", replyFrame(51, Bytes(20, 1), 9, 0x15), {"NET_ERR_LOWPAR", "NAK"}},
  };
  for (const Case& c : cases) {
    FrameReader reader;
    Recorder r;
    reader.feed(cat({damaged, c.behind}), 0, r);
    EXPECT_TRUE(r.good.empty()) << c.name;
    EXPECT_EQ(r.errors, c.errors) << c.name;
    EXPECT_EQ(reader.pending(), c.errors.empty() ? damaged.size() + c.behind.size() : 0u) << c.name;
  }
}

TEST(FrameReader, ClearForgetsAPartialFrame) {
  FrameReader reader;
  Recorder r;
  reader.feed(hex("02 00 01 00"), 0, r);
  reader.clear();
  const Bytes reply = replyFrame(82, {});
  reader.feed(reply, 1, r);
  ASSERT_EQ(r.good.size(), 1u);
  EXPECT_TRUE(r.errors.empty());
}
