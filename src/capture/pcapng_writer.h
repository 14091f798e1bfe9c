#pragma once
// A pcapng stream that Wireshark and tshark open: the section header, one
// interface of raw IPv4 packets with microsecond time stamps, then one enhanced
// packet block per packet, all little-endian.
//
// Our own rather than libpcap: libpcap writes only the older pcap format and
// still needs every IPv4/TCP packet built by the caller; the format's few
// blocks are a page of code and keep the core free of another library.
#include <cstdint>
#include <functional>

#include "base/bytes.h"

namespace vantor {

class PcapngWriter {
 public:
  // Where the blocks go, in order; the header blocks are written at once.
  using Out = std::function<void(ByteView)>;
  static constexpr uint16_t kLinkTypeRawIp = 101;

  explicit PcapngWriter(Out out);
  // One IPv4 packet seen at `epochUs` (microseconds since 1970-01-01 UTC).
  void packet(int64_t epochUs, ByteView ipPacket);

 private:
  Out out_;
};

}  // namespace vantor
