/*
 * Implements ShortReply, the bounds-checked little-endian reads of PayloadReader, and two hex
 * renderings.
 */
#include "base/bytes.h"

#include "base/text_format.h"

namespace vantor {

ShortReply::ShortReply(size_t have, size_t wanted)
    : std::runtime_error(format("short reply: %zu of %zu bytes", have, wanted)),
      have_(have),
      wanted_(wanted) {}

void PayloadReader::require(size_t bytes) {
  // The request is noted first, so wanted() reflects it even when this throws.
  noteShort(bytes);
  if (bytes > data_.size()) throw ShortReply(data_.size(), bytes);
}

void PayloadReader::noteShort(size_t bytes) {
  if (bytes > wanted_) wanted_ = bytes;
}

uint64_t PayloadReader::raw(size_t offset, size_t width) {
  require(offset + width);
  uint64_t value = 0;
  // Byte i is shifted by 8 * i, so 0x34, 0x12 at width 2 read as 0x1234.
  for (size_t i = 0; i < width; ++i) value |= uint64_t{data_[offset + i]} << (8 * i);
  return value;
}

std::string PayloadReader::text(size_t offset, size_t width) {
  require(offset + width);
  std::string out;
  // Stops at the first zero; the whole field must still have arrived.
  for (size_t i = 0; i < width && data_[offset + i] != 0; ++i)
    out.push_back(static_cast<char>(data_[offset + i]));
  return out;
}

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}

std::string hexGroups(ByteView bytes) {
  // Four characters per byte, including the last, e.g. {0x0A, 0xFF} gives "0A  FF  ".
  std::string out(bytes.size() * 4, ' ');
  for (size_t i = 0; i < bytes.size(); ++i) {
    out[4 * i] = kHexDigits[bytes[i] >> 4];
    out[4 * i + 1] = kHexDigits[bytes[i] & 0x0F];
  }
  return out;
}

std::string hexSpaced(ByteView bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Separators only between bytes, so there is no trailing space.
    if (i) out.push_back(' ');
    out += format("%02X", bytes[i]);
  }
  return out;
}

}  // namespace vantor
