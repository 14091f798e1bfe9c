#include "config/cell_value.h"

#include "base/printable_text.h"
#include "base/text_format.h"

namespace vantor {

namespace {
// Cells may hold either a signed or an unsigned 32-bit number, so the range spans from the lowest
// int32 to the highest uint32.
constexpr int64_t kLowest = -2147483648LL;
constexpr int64_t kHighest = 4294967295LL;

// Only spaces are trimmed; a tab fails the digit check below.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

CellConversionError::CellConversionError(std::string_view cell)
    : std::runtime_error(format("'%s' is not a valid integer value", printableText(cell).c_str())),
      cell_(cell) {}

std::optional<uint32_t> parseCell32(std::string_view text) {
  std::string_view s = trimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t magnitude = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kHighest) return std::nullopt;  // also keeps the sum from overflowing
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < kLowest) return std::nullopt;
  // For example, "-1" gives 4294967295 and " +7 " gives 7.
  return static_cast<uint32_t>(value);  // modulo 2^32: the value's 32 bits
}

uint32_t cellValue32(std::string_view text) {
  const std::optional<uint32_t> v = parseCell32(text);
  if (!v) throw CellConversionError(text);
  return *v;
}

// The text is always unsigned, so a cell entered as "-1" shows as 4294967295 after a read.
std::string cellText(uint32_t value) { return format("%u", value); }

}  // namespace vantor
