#pragma once
// The device's code page, Windows-1252, written once.
//
// Every text the device holds or sends (product, user and device names,
// reject and label texts, terminal lines, integrator messages) is bytes in
// Windows-1252. The five bytes that code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the C1 control of the same value (U+0081 ...),
// so every one of the 256 byte values decodes to one character and encodes
// back to the same byte. A character the code page cannot hold is refused,
// never sent in another encoding. Lengths and field widths of device texts
// are counted in these bytes.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantor {

// The character of one device byte.
char32_t deviceChar(unsigned char byte);
// The device byte of a character; nullopt when the code page cannot hold it.
std::optional<unsigned char> deviceByte(char32_t c);

// Device bytes as characters, and as UTF-8.
std::u32string decodeDeviceText(std::string_view deviceBytes);
std::string deviceTextToUtf8(std::string_view deviceBytes);

// Characters as device bytes, or the first one the code page cannot hold.
struct EncodedDeviceText {
  std::string bytes;                // complete only when nothing was refused
  std::optional<char32_t> refused;  // the first character the code page cannot hold
};
EncodedDeviceText encodeDeviceText(std::u32string_view text);

// One character as UTF-8 (the refused character in a message).
std::string utf8Char(char32_t c);

// A typed text refused because the code page cannot hold one of its
// characters: "<where>: "<char>" cannot be sent to the device (not in its code page)".
class DeviceTextRefused : public std::runtime_error {
 public:
  DeviceTextRefused(std::string_view where, char32_t refused);
  char32_t refused() const { return refused_; }

 private:
  char32_t refused_;
};

// The device bytes of `text`; throws DeviceTextRefused naming `where`.
std::string deviceTextOrThrow(std::u32string_view text, std::string_view where);

}  // namespace vantor
