#pragma once
// The lines of the tool's text files.
//
// One rule for the line ends of every text file the tool reads: each line
// ends in LF, or in CR LF (what a text-mode write leaves on disk). A CR
// anywhere else is no line end the tool writes or reads: a file whose lines
// end in CR alone would read as one long line, and a CR inside a line would
// become part of a name, a value or a text. Such a file is refused with the
// line that breaks the rule, never read as something else. A file that holds
// several fields but no line end at all is refused too: its lines were never
// separated.
//
// Whether the last line may go without its line end is the format's own
// rule, so the check only tells it (lastLineOpen()).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// Checks the line ends of a text as its bytes go by, so a reader fed in
// pieces of any size comes to the same verdict as one fed the whole file.
class LineEndCheck {
 public:
  // fieldSeparator: the character between the fields of a line ('\t', ';'),
  // or '\0' for a format whose lines have no fields.
  explicit LineEndCheck(char fieldSeparator = '\0') : separator_(fieldSeparator) {}

  // One more byte; false from the first byte that breaks the rule on.
  bool put(char c);
  // The end of the text; false when it breaks the rule.
  bool finish();

  // Why the text breaks the rule; empty while it does not:
  //   "line 3 holds a CR not followed by LF (lines end in LF or CR LF, never in CR alone)"
  //   "no line end in the whole file, yet it holds several fields (lines end in LF or CR LF)"
  const std::string& problem() const { return problem_; }
  // The line under way, counted from 1.
  size_t line() const { return line_; }
  // After finish(): the text is not empty and does not end in a line end.
  bool lastLineOpen() const { return lastLineOpen_; }

 private:
  void fail(std::string why);
  bool loneCr();

  char separator_;
  bool pendingCr_ = false;
  bool sawLf_ = false;
  bool sawSeparator_ = false;
  bool lastLineOpen_ = false;
  size_t line_ = 1;
  std::string problem_;
};

// The whole text checked at once: the problem, or empty when there is none.
std::string lineEndProblem(std::string_view content, char fieldSeparator);

// Every line, however many.
inline constexpr size_t kAllLines = static_cast<size_t>(-1) - 1;

// Cuts a text file's content into lines: line ends CR LF or LF, a last line
// end optional. Stops after maxLines + 1 lines, so a caller that wants exactly
// maxLines sees that there are more without cutting the rest. A CR that ends
// no line stays in its line: check the content with lineEndProblem() first.
std::vector<std::string_view> splitTextLines(std::string_view content, size_t maxLines);

}  // namespace vantor
