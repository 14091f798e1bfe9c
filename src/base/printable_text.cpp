/*
 * Renders device bytes as UTF-8 that shows every byte: printable ASCII as itself, a real
 * Windows-1252 character as its UTF-8, and anything else as an escape.
 */
#include "base/printable_text.h"

#include <cstdint>

#include "base/device_text.h"

namespace vantor {

namespace {

void appendEscaped(std::string& out, uint8_t b) {
  switch (b) {
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

}  // namespace

std::string printableText(std::string_view deviceBytes) {
  std::string out;
  out.reserve(deviceBytes.size());
  for (const char ch : deviceBytes) {
    const auto b = static_cast<uint8_t>(ch);
    const char32_t c = deviceChar(b);
    // Decoded values below 0xA0 are controls, including the C1 controls the undefined bytes decode
    // to, so 0x80 ("€", U+20AC) is written out while 0x9D and 0x7F fall through to \x9D and \x7F.
    if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else if (c >= 0xA0) {  // neither a control nor a byte the code page leaves undefined
      out += utf8Char(c);
    } else {
      appendEscaped(out, b);
    }
  }
  return out;
}

}  // namespace vantor
