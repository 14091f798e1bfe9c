#pragma once
// Byte helpers shared by every request builder and reply decoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The same bytes seen as text, or a text seen as bytes.
inline std::string_view asText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline ByteView asBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A reply shorter than the layout its decoder reads: nothing of it is used.
class ShortReply : public std::runtime_error {
 public:
  ShortReply(size_t have, size_t wanted);
  size_t have() const { return have_; }
  size_t wanted() const { return wanted_; }

 private:
  size_t have_;
  size_t wanted_;
};

// Bounds-checked little-endian reader over a received payload.
//
// The short-reply rule of the tool: a reply that does not carry the data its
// layout places changes nothing. A decoder asks for its whole layout with
// require() before it changes anything; a field that lies (partly) past the
// end of what arrived throws ShortReply instead of reading as zero. Where a
// shorter reply is used on purpose (a count that bounds what follows), the
// decoder takes what arrived and names the missing rest with noteShort(), so
// the reply is still reported short. No read ever touches memory past the
// payload.
class PayloadReader {
 public:
  explicit PayloadReader(ByteView payload) : data_(payload) {}

  uint8_t u8(size_t offset) { return static_cast<uint8_t>(raw(offset, 1)); }
  uint16_t u16(size_t offset) { return static_cast<uint16_t>(raw(offset, 2)); }
  uint32_t u32(size_t offset) { return static_cast<uint32_t>(raw(offset, 4)); }
  int32_t s32(size_t offset) { return static_cast<int32_t>(u32(offset)); }

  // Text of a fixed-width field: up to the first zero byte or the field's end.
  std::string text(size_t offset, size_t width);

  // Throws ShortReply unless at least `bytes` arrived.
  void require(size_t bytes);
  // The layout wanted `bytes`; what arrived is used, the reply is reported short.
  void noteShort(size_t bytes);

  size_t size() const { return data_.size(); }
  ByteView bytes() const { return data_; }
  // The furthest byte count a decoder asked for; larger than size() when short.
  size_t wanted() const { return wanted_; }
  bool wasShort() const { return wanted_ > data_.size(); }

 private:
  uint64_t raw(size_t offset, size_t width);

  ByteView data_;
  size_t wanted_ = 0;
};

// Hex read-out groups: each byte as two upper-case hex digits and two blanks.
std::string hexGroups(ByteView bytes);
// Plain hex dump "02 00 01 ..." used by the command-line tool.
std::string hexSpaced(ByteView bytes);

}  // namespace vantor
