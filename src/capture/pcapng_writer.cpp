#include "capture/pcapng_writer.h"

namespace vantor {

namespace {

void put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A block: type, total length, body padded to four bytes, total length again.
Bytes block(uint32_t type, const Bytes& body) {
  const size_t padded = (body.size() + 3) & ~size_t{3};
  const auto total = static_cast<uint32_t>(padded + 12);
  Bytes b;
  b.reserve(total);
  put32(b, type);
  put32(b, total);
  b.insert(b.end(), body.begin(), body.end());
  b.resize(8 + padded, 0);
  put32(b, total);
  return b;
}

}  // namespace

PcapngWriter::PcapngWriter(Out out) : out_(std::move(out)) {
  Bytes section;
  put32(section, 0x1A2B3C4D);  // byte-order magic
  put16(section, 1);           // version 1.0
  put16(section, 0);
  put32(section, 0xFFFFFFFF);  // section length unknown
  put32(section, 0xFFFFFFFF);
  out_(block(0x0A0D0D0A, section));

  Bytes interface;
  put16(interface, kLinkTypeRawIp);
  put16(interface, 0);
  put32(interface, 0);  // no snapshot limit; time stamps in the default microseconds
  out_(block(0x00000001, interface));
}

void PcapngWriter::packet(int64_t epochUs, ByteView ipPacket) {
  Bytes body;
  body.reserve(20 + ipPacket.size());
  const auto ts = static_cast<uint64_t>(epochUs);
  put32(body, 0);  // interface 0
  put32(body, static_cast<uint32_t>(ts >> 32));
  put32(body, static_cast<uint32_t>(ts));
  put32(body, static_cast<uint32_t>(ipPacket.size()));
  put32(body, static_cast<uint32_t>(ipPacket.size()));
  body.insert(body.end(), ipPacket.begin(), ipPacket.end());
  out_(block(0x00000006, body));
}

}  // namespace vantor
