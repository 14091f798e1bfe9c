// The line ends every text file of the tool is held to.
#include "base/text_lines.h"

#include <gtest/gtest.h>

using namespace vantor;

namespace {

const std::string kLoneCr =
    " holds a CR not followed by LF (lines end in LF or CR LF, never in CR alone)";
const std::string kNoLineEnd =
    "no line end in the whole file, yet it holds several fields (lines end in LF or CR LF)";

}  // namespace

TEST(LineEndCheck, TakesLfAndCrLfOnlyAndTellsAnOpenLastLine) {
  struct Case {
    const char* what;
    std::string text;
    char separator;
    std::string problem;  // empty: taken
    bool lastLineOpen;
  } cases[] = {
      {"CR LF", "a\tb\r\nc\r\n", '\t', "", false},
      {"LF", "a\tb\nc\n", '\t', "", false},
      {"both", "a\tb\r\nc\nd\r\n", '\t', "", false},
      {"last line open", "a\tb\r\nc", '\t', "", true},
      {"empty", "", '\t', "", false},
      {"one field, no line end", "abc", '\t', "", true},
      {"fields, no line end", "a\tb", '\t', kNoLineEnd, true},
      {"fields of another format", "a\tb", ';', "", true},
      {"a format without fields", "a\tb", '\0', "", true},
      {"CR alone", "a;b\rc;d\r", ';', "line 1" + kLoneCr, false},
      {"a CR inside a line", "a\r\nb\rc\r\n", '\0', "line 2" + kLoneCr, false},
      {"CR CR LF", "a\r\r\n", '\0', "line 1" + kLoneCr, false},
      {"a CR at the very end", "a\r\nb\r", '\0', "line 2" + kLoneCr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lineEndProblem(c.text, c.separator), c.problem);
    // Byte by byte, as a reader fed in pieces meets them.
    LineEndCheck check(c.separator);
    bool good = true;
    for (char ch : c.text) good = good && check.put(ch);
    good = good && check.finish();
    EXPECT_EQ(good, c.problem.empty());
    EXPECT_EQ(check.problem(), c.problem);
    if (good) {
      EXPECT_EQ(check.lastLineOpen(), c.lastLineOpen);
    }
  }
}

// The first byte that breaks the rule ends the check: nothing after it
// counts, not even a line end that would make the text look right.
TEST(LineEndCheck, StopsAtTheFirstByteThatBreaksTheRule) {
  LineEndCheck check('\t');
  for (char ch : std::string("a\r\nb\rx")) check.put(ch);
  EXPECT_EQ(check.problem(), "line 2" + kLoneCr);
  EXPECT_FALSE(check.put('\n'));
  EXPECT_FALSE(check.finish());
  EXPECT_EQ(check.problem(), "line 2" + kLoneCr);
}
