/*
 * Checks the conversion of table cell text to a 32-bit device value and back, and the splitting of
 * a tab-separated line into fields. parseCell32 gives no value for text it refuses, while
 * cellValue32 throws CellConversionError instead. cellText writes the unsigned form.
 */
#include "config/cell_value.h"

#include <gtest/gtest.h>

#include "base/split_tab_fields.h"

using namespace vantor;

// Negative text wraps to its unsigned value (-1 gives 0xFFFFFFFF), so the accepted range is -2^31
// to 2^32-1. Spaces around the number, one sign and leading zeros are allowed. A tab, hex,
// decimals, inner spaces and empty text are refused.
TEST(CellValue, AcceptsEveryIntegerFromMinusTwoToTheThirtyOneToTwoToTheThirtyTwoMinusOne) {
  struct Case {
    const char* text;
    std::optional<uint32_t> value;
  } cases[] = {
      {"0", 0u},
      {"12", 12u},
      {"+12", 12u},
      {"  12  ", 12u},
      {"-1", 0xFFFFFFFFu},
      {"-2147483648", 0x80000000u},
      {"2147483648", 0x80000000u},  // shown unsigned, so it must be typed back the same way
      {"4294967295", 0xFFFFFFFFu},
      {"0004294967295", 0xFFFFFFFFu},
      {"-0", 0u},
      {"4294967296", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"1 2", std::nullopt},
      {"12a", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"--1", std::nullopt},
      {"\t12", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseCell32(c.text), c.value) << '"' << c.text << '"';
}

// The error keeps the raw cell text in cell(). what() shows a non-ASCII byte as a character and a
// control byte as a written escape.
TEST(CellValue, AFailedConversionRaisesTheStandardMessageAndShowsUnsigned) {
  EXPECT_EQ(cellValue32("-1"), 0xFFFFFFFFu);
  try {
    cellValue32("abc");
    FAIL();
  } catch (const CellConversionError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    EXPECT_EQ(e.cell(), "abc");
  }
  // A cell holds device bytes: the message names them as their characters.
  try {
    cellValue32("\xC7\x1B");
    FAIL();
  } catch (const CellConversionError& e) {
    EXPECT_STREQ(e.what(), "'\xC3\x87\\x1B' is not a valid integer value");
    EXPECT_EQ(e.cell(), "\xC7\x1B");
  }
  EXPECT_EQ(cellText(0xFFFFFFFFu), "4294967295");
  EXPECT_EQ(cellText(0), "0");
}

// A trailing tab gives a last empty field, and an empty line gives no fields.
TEST(SplitTabFields, CutsAtEveryTabAndAtTheEndIntoAtMost44Fields) {
  using F = std::vector<std::string_view>;
  struct Case {
    std::string line;
    F fields;
  } cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"\tname\t12", {"", "name", "12"}},
      {"\t", {"", ""}},
      {"a\t\tb", {"a", "", "b"}},
      {"a\t", {"a", ""}},
      {"x y\tz", {"x y", "z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitTabFields(c.line), c.fields) << c.line;

  std::string many;
  // Fifty numbers with a tab after each would make 51 fields; the cap keeps the first 44, so the
  // last field is 43.
  for (int i = 0; i < 50; ++i) many += std::to_string(i) + "\t";
  const F fields = splitTabFields(many);
  ASSERT_EQ(fields.size(), kMaxTabFields);
  EXPECT_EQ(fields.front(), "0");
  EXPECT_EQ(fields.back(), "43");
}
