/*
 * Assembles each request in the one fixed buffer: begin() writes the header and advances the
 * 16-bit command counter, put8() appends parameters with a bound check, and finish() writes
 * ParNum, checksum and ETX and returns a view into the buffer that the next begin() overwrites.
 */
#include "link/tx_frame.h"

#include "base/text_format.h"

namespace vantor {

void TxFrame::begin(Cmd commandCode) {
  parNum_ = 0;
  code_ = commandCode;
  // The counter wraps from 65535 to 0 and is written high byte first, unlike the little-endian
  // parameters.
  cmdNum_ = static_cast<uint16_t>(cmdNum_ + 1);
  buf_[0] = frame::kStx;
  buf_[frame::kIdsAt] = frame::kIds;
  buf_[frame::kIdmAt] = frame::kIdm;
  buf_[frame::kCounterAt] = static_cast<uint8_t>(cmdNum_ >> 8);
  buf_[frame::kCounterAt + 1] = static_cast<uint8_t>(cmdNum_);
  buf_[frame::kCmdAt] = static_cast<uint8_t>(commandCode);
}

void TxFrame::put8(uint8_t v) {
  // The check comes before the write, so a refused byte leaves the buffer and ParNum unchanged.
  if (parNum_ >= frame::kMaxRequestParams)
    throw RequestTooLarge(format("Command %d: request larger than %zu bytes refused",
                                 codeNumber(code_), frame::kMaxRequestParams));
  buf_[frame::kHeaderSize + parNum_] = v;
  ++parNum_;
}

ByteView TxFrame::finish() {
  buf_[frame::kParNumAt] = static_cast<uint8_t>(parNum_ >> 8);
  buf_[frame::kParNumAt + 1] = static_cast<uint8_t>(parNum_);
  const size_t end = frame::kHeaderSize + parNum_;
  // The checksum covers the header and the parameters and is stored high byte first.
  const uint16_t sum = frame::checksum(ByteView(buf_.data(), end));
  buf_[end] = static_cast<uint8_t>(sum >> 8);
  buf_[end + 1] = static_cast<uint8_t>(sum);
  buf_[end + 2] = frame::kEtx;
  return ByteView(buf_.data(), end + 3);
}

std::string TxFrame::msComPr() const { return format("%6d %6d", cmdNum_, parNum_); }

std::string TxFrame::protMaster() const {
  const size_t end = frame::kHeaderSize + parNum_;
  return hexGroups(ByteView(buf_.data(), frame::kHeaderSize)) + "..  ..  " +
         hexGroups(ByteView(buf_.data() + end, frame::kTrailerSize));
}

}  // namespace vantor
