/*
 * Writes the parameter tables as tab-separated file text and reads such text back into the store
 * byte by byte. feed passes each byte through the line-end check and gathers line_, and each
 * finished line goes to handleLine. handleLine first checks the identification, then follows the
 * current title and row and loads values in place. finish closes an unended last line, and for an
 * accepted file findGaps names what the file did not hold; refuse and stopped_ end the reading at
 * any point.
 */
#include "config/par_table_file.h"

#include "base/printable_text.h"
#include "base/split_tab_fields.h"
#include "base/text_format.h"
#include "config/cell_value.h"

namespace vantor {

namespace {
constexpr const char* kLineEnd = "\r\n";  // text mode on disk

// With no tab, find gives npos and substr keeps the whole text, then max cuts it (99 characters
// for the identification).
std::string_view upToTab(std::string_view s, size_t max) {
  s = s.substr(0, s.find('\t'));
  return s.substr(0, max);
}
}  // namespace

std::string parTableFileText(const std::string& identification, const std::string& host,
                             const ParTableStore& store) {
  std::string out = format("%s\tIP:%s%s", identification.c_str(), host.c_str(), kLineEnd);
  for (size_t t = 0; t < store.tableCount(); ++t) {
    const ParTable& table = store.table(t);
    out += format("%s%s%s", kLineEnd, table.name.c_str(), kLineEnd);
    // Values are written as signed: a stored 4294967295 appears as -1.
    for (size_t r = 0; r < table.paramCount; ++r)
      out += format("\t%s\t%d%s", table.params[r].name.c_str(),
                    static_cast<int32_t>(table.params[r].value), kLineEnd);
  }
  return out;
}

ParTableFileReader::ParTableFileReader(std::string_view identification, ParTableStore& store)
    : expected_(upToTab(identification, kMaxIdentification)), store_(store) {}

void ParTableFileReader::put(char c) {
  // Set even when the character is dropped past kMaxLine, so finish still hands an unended last
  // line to endLine.
  lineStarted_ = true;
  if (line_.size() < kMaxLine) line_.push_back(c);
}

void ParTableFileReader::message(std::string text) {
  if (messages_.size() < kMaxMessages)
    messages_.push_back(std::move(text));
  else
    ++notKept_;
}

void ParTableFileReader::refuse(std::string why) {
  refusal_ = std::move(why);
  accepted_ = false;
  stopped_ = true;
}

void ParTableFileReader::feed(std::string_view bytes) {
  for (char c : bytes) {
    // Checked per byte, so a refusal or a title past the last table stops the rest of this piece
    // too, and every later piece.
    if (stopped_) return;
    if (!lineEnds_.put(c)) return refuse("Invalid File: " + lineEnds_.problem());
    if (c == '\n')
      endLine();
    else if (c != '\r')  // a CR the check let pass comes right before its LF
      put(c);
  }
}

void ParTableFileReader::finish() {
  // A refusal already made (identification or line end) skips the end checks and the gaps.
  if (!refusal_.empty()) return;
  if (!stopped_) {  // a reading stopped early leaves the rest of the file unread
    if (!lineEnds_.finish()) return refuse("Invalid File: " + lineEnds_.problem());
    if (lineStarted_) endLine();
  }
  if (accepted_) findGaps();
}

void ParTableFileReader::endLine() {
  handleLine(line_);
  line_.clear();
  lineStarted_ = false;
}

// A format whose every line ends in a line end: a last line without one is
// where the file was cut, whatever it holds. A table is held whole when its
// title came and as many parameter lines as the device has parameters.
void ParTableFileReader::findGaps() {
  // A reading stopped at a surplus title left the rest unread, so an open last line then says
  // nothing about a cut.
  if (!stopped_ && lineEnds_.lastLineOpen())
    gaps_.push_back(format("line %zu has no line end: the file is cut short", lineEnds_.line()));
  // table_ starts at -1, so with no title read titles is 0 and every table is named missing; with
  // three tables and two titles, table 2 goes into "not in the file".
  const size_t titles = static_cast<size_t>(table_ + 1);
  std::string missing;
  for (size_t t = 0; t < store_.tableCount(); ++t) {
    const ParTable& table = store_.table(t);
    if (t >= titles)
      missing +=
          format("%s%zu %s", missing.empty() ? "" : ", ", t, printableText(table.name).c_str());
    else if (rowsInFile_[t] < table.paramCount)
      gaps_.push_back(format("%zu %s: %zu of its %u parameters in the file", t,
                             printableText(table.name).c_str(), rowsInFile_[t],
                             static_cast<unsigned>(table.paramCount)));
  }
  if (!missing.empty()) gaps_.push_back("not in the file: " + missing);
  for (const std::string& gap : gaps_) message(gap);
}

void ParTableFileReader::handleLine(std::string_view line) {
  const std::vector<std::string_view> fields = splitTabFields(line);
  if (!accepted_) {
    const std::string_view first = fields.empty() ? std::string_view() : fields[0];
    if (first.substr(0, kMaxIdentification) == expected_) {
      message("Version OK");
      accepted_ = true;
    } else {
      refuse("Invalid File");
    }
    return;
  }
  if (fields.size() == 1) {
    ++table_;
    // A title past the store's tables ends the reading without refusal; the file stays accepted.
    if (static_cast<size_t>(table_) >= store_.tableCount()) {
      stopped_ = true;
      return;
    }
    const std::string title(line);
    const bool same = title == store_.table(static_cast<size_t>(table_)).name;
    message(same ? format("%ld %s", table_, title.c_str())
                 : format("%ld not found->> %s", table_, title.c_str()));
    row_ = 0;
  } else if (fields.size() == 3 && table_ >= 0) {
    parameterLine(fields[1], fields[2]);
    // Every parameter line moves the row, loaded or not: with a wrong name on row 1, the next line
    // is still compared against row 2.
    rowsInFile_[static_cast<size_t>(table_)] = ++row_;
  }
}

void ParTableFileReader::parameterLine(std::string_view nameField, std::string_view valueText) {
  ParTable& table = store_.table(static_cast<size_t>(table_));
  const std::string name(nameField);
  // Lines beyond the table's parameter count are reported as not found and load nothing.
  if (row_ >= table.paramCount || name != table.params[row_].name) {
    message(format("%zu not found->> %s", row_, printableText(name).c_str()));
    return;
  }
  ParDescriptor& d = table.params[row_];
  const std::string text(valueText);
  const std::optional<uint32_t> v = parseCell32(text);
  if (!v)
    message(format("%zu not a number->> %s %s", row_, printableText(name).c_str(),
                   printableText(text).c_str()));
  else if (!d.accepts(*v))
    message(format("%zu out of range->> %s %s", row_, printableText(name).c_str(),
                   printableText(text).c_str()));
  else
    d.value = *v;
}

}  // namespace vantor
