/*
 * Builds IPv4/TCP packets for recorded connections and hands each one to the pcapng writer.
 * opened() numbers a connection, keeps a Flow holding each side's next sequence number, and writes
 * the handshake. sent() and received() cut data into segments and advance the sender's number by
 * each payload's length. closed() writes the FIN exchange and forgets the flow. segment()
 * assembles every packet: the TCP header checksummed with the pseudo-header, then the IPv4 header
 * with its own checksum.
 */
#include "capture/tcp_capture.h"

#include <charconv>

namespace vantor {

namespace {

constexpr uint8_t kFin = 0x01, kSyn = 0x02, kPsh = 0x08, kAck = 0x10;

// Network order, high byte first, unlike the little-endian pcapng blocks.
void put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v >> 16);
  put16(b, v & 0xFFFF);
}

// The ones' complement sum of big-endian 16-bit words, folded.
uint32_t sum16(ByteView bytes, uint32_t sum = 0) {
  // An odd last byte becomes the high half of a word whose low half is zero. The sum is left
  // unfolded so calls can chain, as the pseudo-header sum is passed in below.
  for (size_t i = 0; i < bytes.size(); i += 2)
    sum += static_cast<uint32_t>(bytes[i] << 8) | (i + 1 < bytes.size() ? bytes[i + 1] : 0);
  return sum;
}
uint16_t fold(uint32_t sum) {
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

}  // namespace

std::optional<uint32_t> parseIpv4(const std::string& text) {
  std::string_view s = text;
  // An IPv4-mapped IPv6 address is reduced to its IPv4 part.
  if (s.starts_with("::ffff:")) s.remove_prefix(7);
  uint32_t ip = 0;
  for (int part = 0; part < 4; ++part) {
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end == s.data() || v > 255) return std::nullopt;
    ip = ip << 8 | v;
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    if (part < 3) {
      if (s.empty() || s.front() != '.') return std::nullopt;
      s.remove_prefix(1);
    }
  }
  if (!s.empty()) return std::nullopt;
  return ip;
}

int TcpCapture::opened(Endpoint local, Endpoint peer, int64_t epochUs) {
  // Numbers start at 1, so 0 stays free to mean "not recorded" in the sockets.
  const int id = ++lastId_;
  // Initial sequence numbers differ per connection only to look like a real
  // capture; Wireshark shows them relative anyway.
  const auto isn = static_cast<uint32_t>(id) * 0x01000193u;
  Flow& f = flows_[id] = {{local, isn}, {peer, isn ^ 0x5A5A0000u}};
  segment(f.local, f.peer, kSyn, {}, epochUs);
  // A SYN uses up one sequence number, so the reply acknowledges isn + 1.
  f.local.next += 1;
  segment(f.peer, f.local, kSyn | kAck, {}, epochUs);
  f.peer.next += 1;
  segment(f.local, f.peer, kAck, {}, epochUs);
  return id;
}

void TcpCapture::sent(int id, ByteView bytes, int64_t epochUs) {
  const auto it = flows_.find(id);
  if (it != flows_.end()) data(it->second.local, it->second.peer, bytes, epochUs);
}

void TcpCapture::received(int id, ByteView bytes, int64_t epochUs) {
  const auto it = flows_.find(id);
  if (it != flows_.end()) data(it->second.peer, it->second.local, bytes, epochUs);
}

void TcpCapture::closed(int id, bool byPeer, int64_t epochUs) {
  const auto it = flows_.find(id);
  if (it == flows_.end()) return;
  Flow& f = it->second;
  // The side that closes sends the first FIN; each FIN also uses up one sequence number.
  Side& first = byPeer ? f.peer : f.local;
  Side& second = byPeer ? f.local : f.peer;
  segment(first, second, kFin | kAck, {}, epochUs);
  first.next += 1;
  segment(second, first, kFin | kAck, {}, epochUs);
  second.next += 1;
  segment(first, second, kAck, {}, epochUs);
  // Once erased, later sent, received or closed calls with this id find nothing and do nothing.
  flows_.erase(it);
}

void TcpCapture::data(Side& from, const Side& to, ByteView bytes, int64_t epochUs) {
  while (!bytes.empty()) {
    // Example: a 100000-byte write becomes segments of 65495 and 34505 bytes.
    const ByteView part = bytes.first(std::min(bytes.size(), kMaxSegment));
    segment(from, to, kPsh | kAck, part, epochUs);
    from.next += static_cast<uint32_t>(part.size());
    bytes = bytes.subspan(part.size());
  }
}

void TcpCapture::segment(const Side& from, const Side& to, uint8_t flags, ByteView payload,
                         int64_t epochUs) {
  Bytes tcp;
  tcp.reserve(20 + payload.size());
  put16(tcp, from.at.port);
  put16(tcp, to.at.port);
  put32(tcp, from.next);
  // The acknowledgement field is filled only when ACK is set, which here is every segment except
  // the opening SYN.
  put32(tcp, (flags & kAck) ? to.next : 0);
  tcp.push_back(0x50);  // header of five words, no options
  tcp.push_back(flags);
  put16(tcp, 0xFFFF);  // window
  put16(tcp, 0);       // checksum, below
  put16(tcp, 0);       // urgent pointer
  tcp.insert(tcp.end(), payload.begin(), payload.end());

  Bytes pseudo;
  put32(pseudo, from.at.ip);
  put32(pseudo, to.at.ip);
  put16(pseudo, 6);
  // The pseudo-header's TCP length covers the header and the payload together.
  put16(pseudo, static_cast<uint32_t>(tcp.size()));
  // The checksum is summed while its field is still zero, then stored at bytes 16-17.
  const uint16_t tcpSum = fold(sum16(tcp, sum16(pseudo)));
  tcp[16] = static_cast<uint8_t>(tcpSum >> 8);
  tcp[17] = static_cast<uint8_t>(tcpSum);

  Bytes ip;
  ip.reserve(20 + tcp.size());
  ip.push_back(0x45);  // IPv4, header of five words
  ip.push_back(0);
  put16(ip, static_cast<uint32_t>(20 + tcp.size()));
  // ipId_ is shared by all connections and wraps from 65535 to 0.
  put16(ip, ++ipId_);
  put16(ip, 0x4000);  // don't fragment
  ip.push_back(64);   // time to live
  ip.push_back(6);    // TCP
  put16(ip, 0);       // checksum, below
  put32(ip, from.at.ip);
  put32(ip, to.at.ip);
  const uint16_t ipSum = fold(sum16(ip));
  ip[10] = static_cast<uint8_t>(ipSum >> 8);
  ip[11] = static_cast<uint8_t>(ipSum);
  ip.insert(ip.end(), tcp.begin(), tcp.end());
  writer_.packet(epochUs, ip);
}

}  // namespace vantor
