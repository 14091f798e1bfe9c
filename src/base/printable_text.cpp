#include "base/printable_text.h"

#include <array>
#include <cstdint>

namespace vantor {

namespace {

// The code points of Windows-1252's bytes 0x80..0x9F; 0 where it has none.
constexpr std::array<char32_t, 32> kWindows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}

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
    if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else if (b >= 0xA0) {
      appendUtf8(out, b);
    } else if (b >= 0x80 && kWindows1252High[b - 0x80] != 0) {
      appendUtf8(out, kWindows1252High[b - 0x80]);
    } else {
      appendEscaped(out, b);
    }
  }
  return out;
}

}  // namespace vantor
