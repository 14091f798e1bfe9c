#include "base/json_text.h"

#include "base/device_text.h"

namespace vantor {

std::string jsonText(const nlohmann::ordered_json& document) {
  const std::string dumped =
      document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // The dump is UTF-8 whose structure is ASCII: C2 80 .. C2 9F can only be a
  // C1 control inside a string, where its escape means the same.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(dumped.size());
  for (size_t i = 0; i < dumped.size(); ++i) {
    const auto next = i + 1 < dumped.size() ? static_cast<unsigned char>(dumped[i + 1]) : 0;
    if (static_cast<unsigned char>(dumped[i]) == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += "\\u00";
      out += kHex[next >> 4];
      out += kHex[next & 0x0F];
      ++i;
    } else {
      out += dumped[i];
    }
  }
  return out;
}

std::string deviceJson(std::string_view deviceBytes) { return deviceTextToUtf8(deviceBytes); }

}  // namespace vantor
