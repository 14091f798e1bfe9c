/*
 * Parses and writes the seven-line reject-text file. Parsing checks line ends, the line count and
 * each line's length before it touches `texts`. Writing produces one line ending in CR LF for each
 * text and refuses a text that would not parse back.
 */
#include "peripherals/reject_text_file.h"

#include <vector>

#include "base/file_bytes.h"
#include "base/text_format.h"
#include "base/text_lines.h"

namespace vantor {

bool parseRejectTexts(std::string_view all, const std::string& name, RejectTexts& texts,
                      std::string& error) {
  if (const std::string problem = lineEndProblem(all, '\0'); !problem.empty()) {
    error = name + ": " + problem;
    return false;
  }
  const std::vector<std::string_view> lines = splitTextLines(all, kRejectSlots);
  if (lines.size() != kRejectSlots) {
    error = lines.size() > kRejectSlots
                ? format("%s has more than %zu lines; a reject-text file has exactly %zu",
                         name.c_str(), kRejectSlots, kRejectSlots)
                : format("%s has %zu lines; a reject-text file has exactly %zu", name.c_str(),
                         lines.size(), kRejectSlots);
    return false;
  }
  // Every line is checked before any is copied, so a failing file leaves `texts` unchanged.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > kRejectTextMax || lines[i].find('\0') != std::string_view::npos) {
      error = format("%s line %zu: %zu characters; at most %zu, and no zero byte", name.c_str(),
                     i + 1, lines[i].size(), kRejectTextMax);
      return false;
    }
  }
  for (size_t i = 0; i < lines.size(); ++i) texts[i] = std::string(lines[i]);
  return true;
}

bool readRejectTexts(const std::string& path, RejectTexts& texts, std::string& error) {
  const std::optional<Bytes> bytes = readFileBytes(path, kRejectTextLimit, error);
  if (!bytes) return false;
  // The path serves as the name in error messages.
  return parseRejectTexts(asText(*bytes), path, texts, error);
}

std::optional<std::string> rejectTextsFileText(const RejectTexts& texts, std::string& error) {
  std::string text;
  for (size_t i = 0; i < texts.size(); ++i) {
    // The length 3 makes the zero byte part of the set; the literal alone would stop at it.
    if (texts[i].find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      error = format(
          "reject text %zu holds a line end or a zero byte and cannot be kept in a "
          "reject-text file",
          i + 1);
      return std::nullopt;
    }
    text += texts[i] + "\r\n";
  }
  return text;
}

}  // namespace vantor
