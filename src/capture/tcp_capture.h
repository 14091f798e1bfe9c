#pragma once
// Turns what the tool's sockets did into the TCP segments of consistent
// connections, so a capture reads as if taken on the wire: the three-way
// handshake when a socket connects, the bytes of each write and each read as
// segments whose sequence and acknowledgement numbers follow the bytes, and
// FIN, FIN and ACK when either side closes. Wireshark's reassembly and "Follow
// TCP stream" work on it. Checksums of the IPv4 and TCP headers are filled in.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "capture/pcapng_writer.h"

namespace vantor {

struct Endpoint {
  uint32_t ip = 0;  // IPv4 address, host order
  uint16_t port = 0;
};

// "127.0.9.1" (also as "::ffff:127.0.9.1"); empty for anything else.
std::optional<uint32_t> parseIpv4(const std::string& text);

class TcpCapture {
 public:
  // The most payload one IPv4 packet carries: longer writes become several segments.
  static constexpr size_t kMaxSegment = 65535 - 40;

  explicit TcpCapture(PcapngWriter& writer) : writer_(writer) {}

  // A connection from `local` to `peer` was made; the number names it below.
  int opened(Endpoint local, Endpoint peer, int64_t epochUs);
  void sent(int id, ByteView bytes, int64_t epochUs);
  void received(int id, ByteView bytes, int64_t epochUs);
  // The connection ended, closed by the peer or by the tool. Unknown numbers
  // (connections that ended already) are ignored, here and above.
  void closed(int id, bool byPeer, int64_t epochUs);

 private:
  struct Side {
    Endpoint at;
    uint32_t next = 0;  // sequence number of its next byte
  };
  struct Flow {
    Side local, peer;
  };
  void segment(const Side& from, const Side& to, uint8_t flags, ByteView payload, int64_t epochUs);
  void data(Side& from, const Side& to, ByteView bytes, int64_t epochUs);

  PcapngWriter& writer_;
  std::map<int, Flow> flows_;
  int lastId_ = 0;
  uint16_t ipId_ = 0;
};

}  // namespace vantor
