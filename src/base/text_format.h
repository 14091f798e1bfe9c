#pragma once
// printf-style text building for every display text of the tool; the compiler
// checks each format string against its arguments.
#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...);

// The texts one after the other, `separator` between each two.
std::string joinTexts(const std::vector<std::string>& texts, std::string_view separator);

}  // namespace vantor
