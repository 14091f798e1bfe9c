// The one filter every device text passes before vantorctl prints it.
#include "base/printable_text.h"

#include <gtest/gtest.h>

namespace vantor::test {
namespace {

TEST(PrintableText, ControlBytesAreShownAndNeverPassedRaw) {
  struct Case {
    std::string device, shown;
  };
  const Case cases[] = {
      {"RW4000 APP 3.4", "RW4000 APP 3.4"},
      {"\x1b[2Jclear", "\\x1B[2Jclear"},
      {"bell\a", "bell\\x07"},
      {"over\rwrite", "over\\rwrite"},
      {"two\nlines\ttab", "two\\nlines\\ttab"},
      {"\x06"
       "1\x1f",
       "\\x061\\x1F"},
      {std::string("nul\0!", 5), "nul\\x00!"},
      {"del\x7f", "del\\x7F"},
      // Windows-1252: the high half prints as its characters in UTF-8.
      {"caf\xe9 \xb1"
       "5 \xff",
       "caf\xc3\xa9 \xc2\xb1"
       "5 \xc3\xbf"},
      {"\xa0", "\xc2\xa0"},
      {"\x80 \x99 \x9b", "\xe2\x82\xac \xe2\x84\xa2 \xe2\x80\xba"},
      // The bytes the code page leaves undefined stay hex.
      {"\x81\x8d\x8f\x90\x9d", "\\x81\\x8D\\x8F\\x90\\x9D"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string shown = printableText(c.device);
    EXPECT_EQ(shown, c.shown);
    for (const char ch : shown) {
      const auto b = static_cast<unsigned char>(ch);
      EXPECT_FALSE(b < 0x20 || b == 0x7F) << "raw control byte " << int{b};
    }
  }
}

TEST(PrintableText, EveryByteValueGivesValidUtf8WithoutC1Controls) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string shown = printableText(std::string(1, static_cast<char>(b)));
    ASSERT_FALSE(shown.empty());
    // Decode: no code point below U+0020, none in U+007F..U+009F.
    for (size_t i = 0; i < shown.size();) {
      const auto lead = static_cast<unsigned char>(shown[i]);
      const size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : 2;
      ASSERT_LE(i + length, shown.size());
      char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
      for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(shown[i + k]);
        ASSERT_EQ(next & 0xC0, 0x80);
        c = c << 6 | (next & 0x3F);
      }
      EXPECT_TRUE(c >= 0x20 && (c < 0x7F || c > 0x9F)) << "code point " << int(c);
      i += length;
    }
  }
}

}  // namespace
}  // namespace vantor::test
