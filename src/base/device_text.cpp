/*
 * Converts between single-byte device text and Unicode. Bytes below 0x80 and from 0xA0 to 0xFF map
 * to the code point of the same value, and 0x80 to 0x9F go through kHigh. Encoding reverses this
 * and stops at the first character with no byte. UTF-8 output comes from appendUtf8.
 */
#include "base/device_text.h"

#include <array>
#include <utility>

namespace vantor {

namespace {

// The characters of the bytes 0x80..0x9F; the five undefined bytes keep the
// C1 control of their own value.
constexpr std::array<char32_t, 32> kHigh{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// One byte below 0x80, two below 0x800, three below 0x10000, else four. Each continuation byte
// carries 6 bits, e.g. 0xE9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

char32_t deviceChar(unsigned char byte) {
  // Byte 0x41 gives U+0041; byte 0x85 gives kHigh[5].
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char32_t{byte};
}

std::optional<unsigned char> deviceByte(char32_t c) {
  // A code point from 0x80 to 0x9F has a byte only if kHigh lists it; U+0080 itself has none.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

std::u32string decodeDeviceText(std::string_view deviceBytes) {
  std::u32string out;
  out.reserve(deviceBytes.size());
  for (const char b : deviceBytes) out += deviceChar(static_cast<unsigned char>(b));
  return out;
}

std::string deviceTextToUtf8(std::string_view deviceBytes) {
  std::string out;
  out.reserve(deviceBytes.size());
  for (const char b : deviceBytes) appendUtf8(out, deviceChar(static_cast<unsigned char>(b)));
  return out;
}

EncodedDeviceText encodeDeviceText(std::u32string_view text) {
  EncodedDeviceText out;
  out.bytes.reserve(text.size());
  for (const char32_t c : text) {
    const std::optional<unsigned char> b = deviceByte(c);
    // Stops at the first character without a byte, leaving the encoded prefix in bytes.
    if (!b) {
      out.refused = c;
      return out;
    }
    out.bytes += static_cast<char>(*b);
  }
  return out;
}

std::string utf8Char(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

DeviceTextRefused::DeviceTextRefused(std::string_view where, char32_t refused)
    : std::runtime_error(std::string(where) + ": \"" + utf8Char(refused) +
                         "\" cannot be sent to the device (not in its code page)"),
      refused_(refused) {}

std::string deviceTextOrThrow(std::u32string_view text, std::string_view where) {
  EncodedDeviceText encoded = encodeDeviceText(text);
  // Throws with the first refused character named in the message.
  if (encoded.refused) throw DeviceTextRefused(where, *encoded.refused);
  return std::move(encoded.bytes);
}

}  // namespace vantor
