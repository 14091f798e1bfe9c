/*
 * Checks line ends byte by byte with LineEndCheck, which keeps only the first problem and refuses
 * further bytes after it; lineEndProblem feeds a whole text through put and finish, and
 * splitTextLines cuts checked text into lines.
 */
#include "base/text_lines.h"

#include "base/text_format.h"

namespace vantor {

void LineEndCheck::fail(std::string why) {
  if (problem_.empty()) problem_ = std::move(why);
}

bool LineEndCheck::loneCr() {
  fail(
      format("line %zu holds a CR not followed by LF (lines end in LF or CR LF, never in CR alone)",
             line_));
  return false;
}

bool LineEndCheck::put(char c) {
  if (!problem_.empty()) return false;
  // A CR must be followed at once by LF; any other byte, even a second CR, fails on the current
  // line.
  if (pendingCr_ && c != '\n') return loneCr();
  pendingCr_ = c == '\r';
  lastLineOpen_ = c != '\n';
  if (c == '\n') {
    sawLf_ = true;
    ++line_;
  } else if (separator_ != '\0' && c == separator_) {
    sawSeparator_ = true;
  }
  return true;
}

bool LineEndCheck::finish() {
  if (!problem_.empty()) return false;
  if (pendingCr_) return loneCr();  // nothing follows the last CR: it ends no line either
  // Separators without any LF mean the lines were never split: "a\tb" with a tab separator fails,
  // while "ab" passes.
  if (!sawLf_ && sawSeparator_)
    fail("no line end in the whole file, yet it holds several fields (lines end in LF or CR LF)");
  return problem_.empty();
}

std::string lineEndProblem(std::string_view content, char fieldSeparator) {
  LineEndCheck check(fieldSeparator);
  for (char c : content)
    if (!check.put(c)) break;
  check.finish();
  return check.problem();
}

std::vector<std::string_view> splitTextLines(std::string_view all, size_t maxLines) {
  // Dropping one final LF keeps "a\n" as one line rather than "a" and an empty line.
  if (!all.empty() && all.back() == '\n') all.remove_suffix(1);
  std::vector<std::string_view> lines;
  // An empty text, or one holding only "\n", still yields one empty line.
  while (lines.size() <= maxLines) {
    const size_t nl = all.find('\n');
    std::string_view line = all.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    all.remove_prefix(nl + 1);
  }
  return lines;
}

}  // namespace vantor
