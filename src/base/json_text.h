#pragma once
// A JSON document as text. A device text goes into a document as
// deviceJson(bytes): its Windows-1252 bytes decoded to their characters
// (base/device_text.h), so a byte 0xC7 reads "Ç". The C1 controls
// U+0080..U+009F (the bytes the code page leaves undefined) are written as
// "\u0081" and so on, as the other controls are, so none reaches a terminal
// raw. Any other string that is not UTF-8 becomes U+FFFD rather than ending
// the command.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vantor {

// Indented by two spaces, without a final line end.
std::string jsonText(const nlohmann::ordered_json& document);

// A device text as a JSON string (or an object key) of its characters.
std::string deviceJson(std::string_view deviceBytes);

}  // namespace vantor
