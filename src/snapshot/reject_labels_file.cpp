/*
 * Reads and writes the snapshot's reject-label file: seven text lines, optionally followed by
 * seven decimal values. The line count is checked first. The texts are then handed as one block to
 * the reject-text parser, and the values are parsed line by line. Writing reuses the reject-text
 * writer and appends the known values.
 */
#include "snapshot/reject_labels_file.h"

#include <charconv>
#include <vector>

#include "base/text_format.h"
#include "base/text_lines.h"

namespace vantor {

namespace {
// 14 lines: seven texts and seven values.
constexpr size_t kLinesWithValues = 2 * kRejectSlots;

// Only plain decimal digits are accepted. A sign, a space, an empty line, trailing text or
// anything above 65535 (such as "70000") gives nothing.
std::optional<uint16_t> valueOf(std::string_view line) {
  unsigned value = 0;
  const char* end = line.data() + line.size();
  const auto [at, error] = std::from_chars(line.data(), end, value);
  if (line.empty() || error != std::errc() || at != end || value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}
}  // namespace

std::optional<RejectLabelsFile> parseRejectLabelsFile(std::string_view content,
                                                      const std::string& name, std::string& error) {
  if (const std::string problem = lineEndProblem(content, '\0'); !problem.empty()) {
    error = name + ": " + problem;
    return std::nullopt;
  }
  const std::vector<std::string_view> lines = splitTextLines(content, kLinesWithValues);
  // 10 lines gives "has 10 lines". 20 lines gives "has more than 14 lines", since the count is
  // capped at 14.
  if (lines.size() != kRejectSlots && lines.size() != kLinesWithValues) {
    error =
        format("%s has %s%zu lines; a reject-label file has the %zu texts, then their %zu values",
               name.c_str(), lines.size() > kLinesWithValues ? "more than " : "",
               std::min(lines.size(), kLinesWithValues), kRejectSlots, kRejectSlots);
    return std::nullopt;
  }
  // The texts are the lines of a reject-text file and are checked as one.
  std::string texts;
  // Rejoined with "\n", so the text parser checks the seven lines exactly as it checks a
  // reject-text file.
  for (size_t i = 0; i < kRejectSlots; ++i) texts += std::string(lines[i]) + "\n";
  RejectLabelsFile file;
  if (!parseRejectTexts(texts, name, file.texts, error)) return std::nullopt;
  // Runs only for a 14-line file. With seven lines the values stay unknown.
  for (size_t i = kRejectSlots; i < lines.size(); ++i) {
    file.values[i - kRejectSlots] = valueOf(lines[i]);
    if (!file.values[i - kRejectSlots]) {
      error = format("%s line %zu: \"%.*s\" is not a value from 0 to 65535", name.c_str(), i + 1,
                     static_cast<int>(std::min<size_t>(lines[i].size(), 20)), lines[i].data());
      return std::nullopt;
    }
  }
  return file;
}

std::optional<std::string> rejectLabelsFileText(const RejectLabelsFile& file, std::string& error) {
  std::optional<std::string> text = rejectTextsFileText(file.texts, error);
  if (!text) return std::nullopt;
  for (const std::optional<uint16_t>& value : file.values)
    if (value) *text += format("%u\r\n", *value);
  return text;
}

}  // namespace vantor
