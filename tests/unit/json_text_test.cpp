// Device texts in JSON: decoded through the device's code page, never U+FFFD,
// with the C1 controls written as escapes.
#include "base/json_text.h"

#include <gtest/gtest.h>

namespace vantor::test {
namespace {

using Json = nlohmann::ordered_json;

TEST(JsonText, DeviceTextsShowTheirCharacters) {
  struct Case {
    std::string device, json;
  };
  const Case cases[] = {
      {"Usu\xE1rio", "\"Usu\xC3\xA1rio\""},
      {"\xC7", "\"\xC3\x87\""},
      {"\x81", "\"\\u0081\""},
      {"\x80\x8D\x9D\x9F", "\"\xE2\x82\xAC\\u008d\\u009d\xC5\xB8\""},
      {"a\x1B"
       "b",
       "\"a\\u001bb\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(jsonText(Json(deviceJson(c.device))), c.json);
    EXPECT_EQ(jsonText(Json{{deviceJson(c.device), 1}}), "{\n  " + c.json + ": 1\n}");
  }
}

}  // namespace
}  // namespace vantor::test
