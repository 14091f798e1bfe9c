/*
 * Builds strings from printf formats, trying a stack buffer before a heap one, and joins strings
 * with a separator.
 */
#include "base/text_format.h"

#include <cstdio>
#include <vector>

namespace vantor {

std::string format(const char* fmt, ...) {
  char small[256];
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The first vsnprintf consumes the argument list, so a copy is kept for the full-size second
  // pass.
  va_copy(again, args);
  const int needed = std::vsnprintf(small, sizeof small, fmt, args);
  va_end(args);
  std::string out;
  // A formatting error yields an empty string.
  if (needed < 0) {
    va_end(again);
    return out;
  }
  if (static_cast<size_t>(needed) < sizeof small) {
    out.assign(small, static_cast<size_t>(needed));
  } else {
    // needed excludes the terminator, so 300 characters take 301 bytes.
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, again);
    out.assign(big.data(), static_cast<size_t>(needed));
  }
  va_end(again);
  return out;
}

std::string joinTexts(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += separator;
    out += texts[i];
  }
  return out;
}

}  // namespace vantor
