/*
 * Turns the store into its sideways table file and reads such a file back. The reader is a
 * byte-by-byte state machine: each byte passes LineEndCheck first, ";" ends a cell, LF ends a
 * line, and other bytes collect in cell_ up to kMaxCell. The first cell of a line is only compared
 * with the field's name. Every later cell goes straight into the store for product column - 1,
 * provided its line is known and the column lies within capacity. finish() takes in an unended
 * last line, counts ignored columns and names gaps; messages are kept up to kMaxMessages, and only
 * problem messages add to problems_.
 */
#include "config/prod_table_file.h"

#include <optional>

#include "base/printable_text.h"
#include "base/text_format.h"
#include "config/cell_value.h"

namespace vantor {

namespace {
constexpr const char* kLineEnd = "\n";  // written with LF; CR LF is read as well
}  // namespace

std::string prodTableFileText(const ProdStore& store) {
  const ProdStructure& s = store.structure();
  const size_t count = store.count();
  std::string out;
  for (size_t f = 0; f < s.fieldCount(); ++f) {
    out += store.descriptor(f).name + ";";
    for (size_t n = 0; n < count; ++n) {
      // With IC > 0, field 0 is written as the product number n, not a stored value. Integers are
      // written signed, so 4294967295 appears as -1. Texts go out unescaped, which is why
      // prodTableFileWarnings names those holding ";" or a line end.
      if (f == 0 && s.intCount > 0)
        out += format("%zu;", n);
      else if (f < s.intCount)
        out += format("%d;", static_cast<int32_t>(store.intField(n, f)));
      else
        out += store.textField(n, f - s.intCount) + ";";
    }
    out += kLineEnd;
  }
  return out;
}

std::vector<std::string> prodTableFileWarnings(const ProdStore& store) {
  const ProdStructure& s = store.structure();
  std::vector<std::string> out;
  for (size_t n = 0; n < store.count(); ++n) {
    for (size_t f = 0; f < s.textCount(); ++f) {
      const std::string& text = store.textField(n, f);
      // ";" is checked first, so a text holding both is named only for ";".
      const char* what = text.find(';') != std::string::npos               ? "\";\""
                         : text.find_first_of("\r\n") != std::string::npos ? "a line end"
                                                                           : nullptr;
      if (what)
        out.push_back(format("Product %zu, %s: the text holds %s and does not read back as it is",
                             n, printableText(store.descriptor(s.intCount + f).name).c_str(),
                             what));
    }
  }
  return out;
}

ProdTableFileReader::ProdTableFileReader(ProdStore& store)
    : store_(store), limit_(store.capacity()) {}

void ProdTableFileReader::message(std::string text) {
  // A message counts as a problem; gap texts go through keep() alone and do not.
  ++problems_;
  keep(std::move(text));
}

void ProdTableFileReader::keep(std::string text) {
  if (messages_.size() < kMaxMessages)
    messages_.push_back(std::move(text));
  else
    ++notKept_;
}

void ProdTableFileReader::put(char c) {
  if (cell_.size() < kMaxCell)
    cell_.push_back(c);
  else
    cellCut_ = true;
}

void ProdTableFileReader::feed(std::string_view bytes) {
  for (char c : bytes) {
    // Once the file is refused, every later byte is ignored.
    if (!refusal_.empty()) return;
    if (!lineEnds_.put(c)) {
      refusal_ = "Invalid File: " + lineEnds_.problem();
      return;
    }
    if (c == '\n')
      endLine();
    else if (c == ';')
      endCell();
    else if (c != '\r')  // a CR the check let pass comes right before its LF
      put(c);
  }
}

void ProdTableFileReader::finish() {
  if (!refusal_.empty()) return;
  if (!lineEnds_.finish()) {
    refusal_ = "Invalid File: " + lineEnds_.problem();
    return;
  }
  // A file ending in a line end leaves both empty and adds no line. A last line whose final text
  // has no ";" after it is reported as text after the last ";".
  if (!cell_.empty() || column_ > 0) endLine();
  // Example: a capacity of 500 and 503 columns give "3 product columns past the 500 products the
  // device holds were ignored".
  if (productsInFile_ > limit_)
    message(format("%zu product column%s past the %zu products the device holds %s ignored",
                   productsInFile_ - limit_, productsInFile_ - limit_ == 1 ? "" : "s", limit_,
                   productsInFile_ - limit_ == 1 ? "was" : "were"));
  findGaps();
}

// A format whose every line ends in a line end: a last line without one is
// where the file was cut, whatever it holds. Each field of the device has its
// line, in order; the lines that never came are named.
void ProdTableFileReader::findGaps() {
  if (lineEnds_.lastLineOpen())
    gaps_.push_back(format("line %zu has no line end: the file is cut short", lineEnds_.line()));
  std::string missing;
  // line_ now counts the lines read: with 4 fields and 2 lines, fields 2 and 3 are named.
  for (size_t f = line_; f < store_.structure().fieldCount(); ++f)
    missing += (missing.empty() ? "" : ", ") + printableText(store_.descriptor(f).name);
  if (!missing.empty()) gaps_.push_back("not in the file: " + missing);
  for (const std::string& gap : gaps_) keep(gap);
}

void ProdTableFileReader::endLine() {
  if (!cell_.empty())
    message(format("Line %zu: text after the last \";\" ignored: %s", line_ + 1,
                   printableText(cell_).c_str()));
  cell_.clear();
  cellCut_ = false;
  ++line_;
  column_ = 0;
}

void ProdTableFileReader::endCell() {
  // Only the first cut cell is reported, together with its line.
  if (cellCut_ && !cutReported_) {
    cutReported_ = true;
    message(format("Cells longer than %zu characters were cut to %zu (the first in line %zu)",
                   kMaxCell, kMaxCell, line_ + 1));
  }
  if (column_ == 0)
    nameCell();
  else
    valueCell(column_ - 1);
  cell_.clear();
  cellCut_ = false;
  ++column_;
}

void ProdTableFileReader::nameCell() {
  const ProdStructure& s = store_.structure();
  // A wrong name still loads the line; only a line past the device's fields is skipped.
  lineKnown_ = line_ < s.fieldCount();
  if (!lineKnown_ || cell_ != store_.descriptor(line_).name)
    message(format("Not found->> %s", printableText(cell_).c_str()));
}

void ProdTableFileReader::valueCell(size_t product) {
  if (line_ == 0 && product + 1 > productsInFile_) productsInFile_ = product + 1;
  if (!lineKnown_ || product >= limit_) return;
  const ProdStructure& s = store_.structure();
  const std::string& name = store_.descriptor(line_).name;
  if (line_ == 0 && s.intCount > 0) return;  // the numbers themselves are not read
  if (line_ < s.intCount) {
    const size_t k = line_;
    const std::optional<uint32_t> v = parseCell32(cell_);
    const ProdFieldDescriptor& d = store_.descriptor(k);
    // The stored value is read first, so the message can say what was kept.
    const int32_t kept = static_cast<int32_t>(store_.intField(product, k));
    if (!v)
      message(format("Line %zu, product %zu, %s: '%s' is not a number; kept %d", line_ + 1, product,
                     printableText(name).c_str(), printableText(cell_).c_str(), kept));
    else if (!d.accepts(*v))
      message(format("Line %zu, product %zu, %s: %s is outside %d .. %d; kept %d", line_ + 1,
                     product, printableText(name).c_str(), printableText(cell_).c_str(),
                     static_cast<int32_t>(d.min), static_cast<int32_t>(d.max), kept));
    else
      store_.setIntField(product, k, *v);
    return;
  }
  const size_t f = line_ - s.intCount;
  // The cell is already at most kMaxCell characters. setTextField cuts it further to the field's
  // limit, and a shorter result is reported.
  const std::string& stored = store_.setTextField(product, f, cell_);
  if (stored.size() < cell_.size())
    message(format("Line %zu, product %zu, %s: text cut to %zu characters", line_ + 1, product,
                   printableText(name).c_str(), stored.size()));
}

}  // namespace vantor
