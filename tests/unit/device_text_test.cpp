// The device's code page: every byte decodes to one character and encodes
// back to itself; a character the code page cannot hold is refused.
#include "base/device_text.h"

#include <gtest/gtest.h>

namespace vantor::test {
namespace {

TEST(DeviceText, EveryByteValueRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::u32string chars = decodeDeviceText(all);
  ASSERT_EQ(chars.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_NE(chars[static_cast<size_t>(b)], U'\uFFFD');
    EXPECT_EQ(deviceByte(chars[static_cast<size_t>(b)]), static_cast<unsigned char>(b));
  }
  const EncodedDeviceText back = encodeDeviceText(chars);
  EXPECT_FALSE(back.refused);
  EXPECT_EQ(back.bytes, all);
}

TEST(DeviceText, BytesDecodeToTheirWindows1252Characters) {
  struct Case {
    unsigned char byte;
    char32_t shown;
    std::string utf8;
  };
  const Case cases[] = {
      {'A', U'A', "A"},
      {0x00, 0x0000, std::string(1, '\0')},
      {0xC7, U'Ç', "\xC3\x87"},
      {0xE9, U'é', "\xC3\xA9"},
      {0x80, U'€', "\xE2\x82\xAC"},
      {0x99, U'™', "\xE2\x84\xA2"},
      {0x9F, U'Ÿ', "\xC5\xB8"},
      {0xA0, 0x00A0, "\xC2\xA0"},
      {0xFF, U'ÿ', "\xC3\xBF"},
      // The five bytes the code page leaves undefined: the C1 control of that value.
      {0x81, 0x0081, "\xC2\x81"},
      {0x8D, 0x008D, "\xC2\x8D"},
      {0x8F, 0x008F, "\xC2\x8F"},
      {0x90, 0x0090, "\xC2\x90"},
      {0x9D, 0x009D, "\xC2\x9D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.byte});
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(deviceChar(c.byte), c.shown);
    EXPECT_EQ(deviceTextToUtf8(byte), c.utf8);
  }
}

TEST(DeviceText, CharactersOutsideTheCodePageAreRefusedByName) {
  struct Case {
    std::u32string text;
    char32_t refused;
    const char* message;
  };
  const Case cases[] = {
      {U"ok \u2713", U'\u2713',
       "Product 12, Nome: \"\xE2\x9C\x93\" cannot be sent to the device (not in its code page)"},
      {U"\u0100", U'\u0100',
       "Product 12, Nome: \"\xC4\x80\" cannot be sent to the device (not in its code page)"},
      // C1 controls other than the five undefined bytes have a printable byte of their own.
      {U"a\u0080", U'\u0080',
       "Product 12, Nome: \"\xC2\x80\" cannot be sent to the device (not in its code page)"},
      {U"\U0001F600", U'\U0001F600',
       "Product 12, Nome: \"\xF0\x9F\x98\x80\" cannot be sent to the device (not in its code "
       "page)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(encodeDeviceText(c.text).refused, c.refused);
    try {
      deviceTextOrThrow(c.text, "Product 12, Nome");
      ADD_FAILURE() << "not refused";
    } catch (const DeviceTextRefused& e) {
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.refused(), c.refused);
    }
  }
  EXPECT_EQ(deviceTextOrThrow(U"Ç€ž", "x"), "\xC7\x80\x9E");
}

}  // namespace
}  // namespace vantor::test
