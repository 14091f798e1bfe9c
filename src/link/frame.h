#pragma once
// The main-port frame: STX IDS IDM CNH CNL PNH PNL CMD, ParNum bytes, CKH CKL ETX.
// In a reply the first of the ParNum bytes is ACK and the payload follows it.
// Header fields are high byte first; payload values are little-endian.
#include <cstdint>

#include "base/bytes.h"
#include "link/command_code.h"

namespace vantor::frame {

inline constexpr uint8_t kStx = 0x02;
inline constexpr uint8_t kEtx = 0x03;
inline constexpr uint8_t kIds = 0x00;
inline constexpr uint8_t kIdm = 0x01;
inline constexpr uint8_t kAck = 0x06;

// Offsets of the header fields.
inline constexpr size_t kIdsAt = 1;
inline constexpr size_t kIdmAt = 2;
inline constexpr size_t kCounterAt = 3;  // CNH CNL: CmdNum of a request, the reply counter
inline constexpr size_t kParNumAt = 5;   // PNH PNL
inline constexpr size_t kCmdAt = 7;
inline constexpr size_t kAckAt = 8;  // replies only
inline constexpr size_t kCountersEnd = kParNumAt + 2;

inline constexpr size_t kHeaderSize = 8;     // STX .. CMD
inline constexpr size_t kReplyHeadSize = 9;  // STX .. ACK; a reply's payload starts here
inline constexpr size_t kTrailerSize = 3;    // CKH CKL ETX
inline constexpr size_t kOverhead = 11;      // header + CKH CKL ETX
inline constexpr size_t kTxCapacity = 3000;  // the transmit buffer
inline constexpr size_t kMaxRequestParams = kTxCapacity - kOverhead;  // 2989

// Sum of the bytes after STX and before CKH, modulo 65536.
uint16_t checksum(ByteView frameWithoutTrailer);

// Readers of a frame's fields; the frame holds at least the field read.
inline uint16_t u16At(ByteView f, size_t at) {
  return static_cast<uint16_t>(f[at] << 8 | f[at + 1]);
}
inline uint16_t counter(ByteView f) { return u16At(f, kCounterAt); }
inline uint16_t parNum(ByteView f) { return u16At(f, kParNumAt); }
inline Cmd command(ByteView f) { return static_cast<Cmd>(f[kCmdAt]); }
// The payload of a whole good reply: what follows ACK up to the checksum.
inline ByteView replyPayload(ByteView f) {
  return f.subspan(kReplyHeadSize, f.size() - kReplyHeadSize - kTrailerSize);
}

}  // namespace vantor::frame
