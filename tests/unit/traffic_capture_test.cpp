// The pcapng capture: the writer's blocks, the TCP segments of a connection,
// and the sockets that record what they exchange.
#include "capture/traffic_capture.h"

#include <gtest/gtest.h>

#include "capture/capture_seams.h"
#include "capture/pcapng_writer.h"
#include "support/fakes.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// One packet of a capture, read back by hand.
struct Packet {
  // The IPv4 packet as captured. Every offset below assumes a 20-byte IPv4 header and a 20-byte
  // TCP header with no options.
  uint64_t us = 0;
  Bytes ip;
  uint32_t srcIp() const { return be32(12); }
  // The TCP header starts at byte 20, just after the IPv4 header, so its ports sit at 20 and 22,
  // the sequence number at 24 and the acknowledgement at 28.
  uint32_t srcPort() const { return be16(20); }
  uint32_t dstPort() const { return be16(22); }
  uint32_t seq() const { return be32(24); }
  uint32_t ack() const { return be32(28); }
  // Byte 13 of the TCP header, at 20 + 13 = 33, holds the flag bits compared against kFin, kSyn,
  // kPsh and kAck.
  uint8_t flags() const { return ip[33]; }
  // The payload follows the two headers, at 20 + 20 = 40.
  Bytes payload() const { return Bytes(ip.begin() + 40, ip.end()); }
  // Header fields are in network byte order, so the first byte is the high one.
  uint32_t be16(size_t at) const { return static_cast<uint32_t>(ip[at] << 8 | ip[at + 1]); }
  uint32_t be32(size_t at) const { return be16(at) << 16 | be16(at + 2); }
};

// Block fields of the capture are read little-endian here, the byte order the writer's blocks use.
uint32_t le32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

// The enhanced packet blocks of a capture; fails on a block of another kind after the header.
std::vector<Packet> packetsOf(const Bytes& file) {
  std::vector<Packet> out;
  size_t at = 28 + 20;  // the section header and the interface
  // Every block after the section header and the interface block must be an enhanced packet block
  // (type 6). At 12 and 16 it carries the high and low timestamp words, at 20 the captured length,
  // and the packet data from 28.
  while (at < file.size()) {
    EXPECT_EQ(le32(file, at), 6u);
    const uint32_t length = le32(file, at + 4);
    Packet p;
    p.us = uint64_t{le32(file, at + 12)} << 32 | le32(file, at + 16);
    const uint32_t captured = le32(file, at + 20);
    // Only `captured` bytes are taken, so the padding to four bytes and the trailing length copy
    // stay out of `ip`.
    p.ip.assign(file.begin() + static_cast<long>(at) + 28,
                file.begin() + static_cast<long>(at + 28 + captured));
    out.push_back(p);
    // The total length includes that padding and trailing copy. A 40-byte packet, for example,
    // makes a block of 28 + 40 + 4 = 72 bytes.
    at += length;
  }
  return out;
}

constexpr uint8_t kFin = 0x01, kSyn = 0x02, kPsh = 0x08, kAck = 0x10;

}  // namespace

// The writer emits the section header and the interface block before the first packet. The
// timestamp's high and low 32-bit halves land as the words 1 and 2.
TEST(PcapngWriterTest, HeaderInterfaceAndOnePacketByteForByte) {
  Bytes out;
  PcapngWriter writer([&](ByteView b) { out.insert(out.end(), b.begin(), b.end()); });
  writer.packet(0x0000000100000002, hex("01 02 03 04 05"));
  EXPECT_EQ(out, hex("0A 0D 0D 0A 1C 00 00 00 4D 3C 2B 1A 01 00 00 00 FF FF FF FF FF FF FF FF "
                     "1C 00 00 00 "
                     "01 00 00 00 14 00 00 00 65 00 00 00 00 00 00 00 14 00 00 00 "
                     "06 00 00 00 28 00 00 00 00 00 00 00 01 00 00 00 02 00 00 00 05 00 00 00 "
                     "05 00 00 00 01 02 03 04 05 00 00 00 28 00 00 00"));
}

TEST(TcpCaptureTest, SynOfTheFirstConnectionByteForByte) {
  TrafficCapture capture;
  // Opening a connection records the three-packet handshake at once, all three stamped with the
  // time given, here 5.
  capture.tcp().opened({0x7F000001, 50123}, {0x7F000002, 47000}, 5);
  const auto packets = packetsOf(capture.bytes());
  ASSERT_EQ(packets.size(), 3u);
  // IPv4 with both checksums; TCP SYN from port 50123 to 47000.
  EXPECT_EQ(packets[0].ip, hex("45 00 00 28 00 01 40 00 40 06 3C CC 7F 00 00 01 7F 00 00 02 "
                               "C3 CB B7 98 01 00 01 93 00 00 00 00 50 02 FF FF 33 E8 00 00"));
  EXPECT_EQ(packets[0].us, 5u);
}

TEST(TcpCaptureTest, AddressesOnlyAsIpv4Text) {
  EXPECT_EQ(parseIpv4("127.0.9.1"), 0x7F000901u);
  EXPECT_EQ(parseIpv4("::ffff:127.0.0.5"), 0x7F000005u);
  for (const char* bad : {"", "127.0.0", "127.0.0.256", "::1", "127.0.0.1x", "host"})
    EXPECT_FALSE(parseIpv4(bad)) << bad;
}

struct RecordingTest : ::testing::Test {
  FakeSeams fakes;
  CaptureSeams seams{fakes};
  TrafficCapture capture;
  std::unique_ptr<Socket> socket = seams.makeSocket();
  // `inner` must be read after `socket` is made, which the order of the member declarations
  // guarantees. Declared earlier, it would pick up an older fake socket or none.
  FakeSocket& inner = fakes.newestSocket();
  struct Events : SocketListener {
    Bytes read;
    int connected = 0, disconnected = 0;
    std::string error;
    void socketConnected() override { ++connected; }
    void socketDisconnected() override { ++disconnected; }
    void socketRead(ByteView b) override { read.insert(read.end(), b.begin(), b.end()); }
    void socketError(const std::string& text) override { error = text; }
  } events;

  RecordingTest() {
    // The capture is set before the connect below, so the handshake is recorded. The clock is set
    // to 1000 first, which gives those three packets that timestamp.
    seams.setCapture(&capture.tcp());
    socket->setListener(&events);
    socket->open("127.0.0.2", 47000);
    fakes.clockImpl.nowEpochUs = 1000;
    inner.connect();
  }
};

TEST_F(RecordingTest, AConnectionAsHandshakeDataBothWaysAndCloseWithFollowingNumbers) {
  fakes.clockImpl.nowEpochUs = 2000;
  socket->write(hex("0A 0B 0C"));
  fakes.clockImpl.nowEpochUs = 3000;
  inner.receive(hex("01 02"));
  socket->close();

  // The listener heard everything, the inner socket got the write.
  EXPECT_EQ(events.connected, 1);
  EXPECT_EQ(events.read, hex("01 02"));
  EXPECT_EQ(events.disconnected, 1);
  ASSERT_EQ(inner.writes.size(), 1u);

  const auto p = packetsOf(capture.bytes());
  ASSERT_EQ(p.size(), 8u);
  struct Want {
    bool fromTool;
    uint8_t flags;
    uint32_t seqFromIsn, ackFromIsn;  // relative to the sender's and the receiver's first number
    const char* payload;
    uint64_t us;
  };
  // The numbers follow TCP counting. SYN and FIN each take one sequence number, and data takes one
  // per byte. The tool's 3 bytes move its sequence from 1 to 4, the peer's 2 bytes move the peer's
  // from 1 to 3, and the FINs bring them to 5 and 4.
  const Want want[] = {
      {true, kSyn, 0, 0, "", 1000},
      {false, kSyn | kAck, 0, 1, "", 1000},
      {true, kAck, 1, 1, "", 1000},
      {true, kPsh | kAck, 1, 1, "0A 0B 0C", 2000},
      {false, kPsh | kAck, 1, 4, "01 02", 3000},
      {true, kFin | kAck, 4, 3, "", 3000},
      {false, kFin | kAck, 3, 5, "", 3000},
      {true, kAck, 5, 4, "", 3000},
  };
  // The initial sequence numbers are read from the capture itself, so the checks hold whatever
  // numbers the recorder chose.
  const uint32_t toolIsn = p[0].seq(), peerIsn = p[1].seq();
  for (size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE(i);
    const Want& w = want[i];
    EXPECT_EQ(p[i].srcIp(), w.fromTool ? 0x7F000001u : 0x7F000002u);
    EXPECT_EQ(p[i].srcPort(), w.fromTool ? 50123 : 47000);
    EXPECT_EQ(p[i].dstPort(), w.fromTool ? 47000 : 50123);
    EXPECT_EQ(p[i].flags(), w.flags);
    EXPECT_EQ(p[i].seq() - (w.fromTool ? toolIsn : peerIsn), w.seqFromIsn);
    // The first SYN carries no ACK flag, so its acknowledgement field is not checked.
    if (w.flags & kAck) {
      EXPECT_EQ(p[i].ack() - (w.fromTool ? peerIsn : toolIsn), w.ackFromIsn);
    }
    EXPECT_EQ(p[i].payload(), hex(w.payload));
    EXPECT_EQ(p[i].us, w.us);
  }
}

TEST_F(RecordingTest, ThePeerClosingSendsTheFirstFin) {
  // The 6 packets are the handshake, then the peer's FIN, the tool's FIN and a final ACK. The
  // tool's FIN answers the peer's instead of starting a close of its own.
  inner.closeByPeer();
  const auto p = packetsOf(capture.bytes());
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[3].srcPort(), 47000);
  EXPECT_EQ(p[3].flags(), kFin | kAck);
  EXPECT_EQ(p[4].srcPort(), 50123);
  // The disconnect that follows adds nothing.
  EXPECT_EQ(events.disconnected, 1);
}

TEST_F(RecordingTest, NothingIsRecordedOnceTheCaptureIsUnset) {
  const size_t before = capture.bytes().size();
  // With no capture set, the socket still carries data and reports it to the listener, but nothing
  // is added to the capture.
  seams.setCapture(nullptr);
  socket->write(hex("01"));
  inner.receive(hex("02"));
  socket->close();
  EXPECT_EQ(capture.bytes().size(), before);
  EXPECT_EQ(events.read, hex("02"));
}

TEST(TrafficCaptureTest, InMemoryStopsAtItsCapAndSaysSo) {
  // The cap is 300 bytes. The 48 bytes of headers plus three 72-byte handshake blocks make 264.
  // The 100-byte segment would need a block of 28 + 140 + 4 = 172 bytes, so it ends the capture.
  TrafficCapture capture(300);
  const int id = capture.tcp().opened({0x7F000001, 1}, {0x7F000002, 2}, 0);
  EXPECT_FALSE(capture.full());
  EXPECT_EQ(capture.fullText(), "");
  capture.tcp().sent(id, Bytes(100, 0x55), 0);
  capture.tcp().sent(id, Bytes(1, 0x66), 0);  // would fit alone, but the capture ended
  EXPECT_TRUE(capture.full());
  EXPECT_LE(capture.bytes().size(), 300u);
  EXPECT_EQ(packetsOf(capture.bytes()).size(), 3u);
  EXPECT_NE(capture.fullText().find("first 300 bytes"), std::string::npos);
}

TEST(TrafficCaptureTest, AFileThatCannotBeWrittenIsNamed) {
  // A capture given a path writes to that file, and an open that fails is reported through error()
  // with the path named.
  TrafficCapture capture(std::string("/nonexistent-folder/x.pcapng"));
  EXPECT_NE(capture.error().find("cannot write /nonexistent-folder/x.pcapng"), std::string::npos);
}
