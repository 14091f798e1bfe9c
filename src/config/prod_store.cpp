/*
 * Holds the products together with two copies of their structure: the layout as the device
 * announced it, and the same layout cut to the store's limits. Decoding and storeRecord walk the
 * announced layout, so each value is read from its real offset and only what fits is kept.
 * writeRecord emits the cut layout, so it is refused while the two differ. Records grow on demand
 * in a deque. A new structure clears descriptors and list fields but not the products, and the
 * list fields stay sorted by field number.
 */
#include "config/prod_store.h"

#include <algorithm>
#include <stdexcept>

#include "base/text_format.h"

namespace vantor {

// ---- structure

size_t ProdStructure::textLimit(size_t f) const {
  const size_t width = f < textWidths.size() ? textWidths[f] : 0;
  // The width counts the terminating zero, so width 20 holds 19 characters; an unknown or
  // zero-width field holds none.
  return width > 0 ? width - 1 : 0;
}

bool ProdStructure::clamped() const {
  return wireIntCount != intCount || wireTextWidths.size() != textWidths.size() ||
         !std::equal(textWidths.begin(), textWidths.end(), wireTextWidths.begin(),
                     wireTextWidths.end());
}

size_t ProdStructure::wireField(size_t f) const {
  // Example: an announced IC of 60 is cut to 50, so text field 2 is field 52 here and field 62 on
  // the device.
  return f < intCount ? f : wireIntCount + (f - intCount);
}

size_t ProdStructure::recordWireSize() const {
  size_t size = 0;
  for (uint8_t w : wireTextWidths) size += w;
  // IC counts the product number, which is not in the record. Text widths 20 and 30 with IC 3 give
  // 50 + 2 × 4 = 58 bytes.
  return size + 4 * (wireIntCount > 0 ? wireIntCount - 1u : 0u);
}

ProdStructure decodeProdStructure(PayloadReader& p) {
  ProdStructure s;
  // Layout of reply 61: the title from byte 0 (kTitleWire bytes), the capacity at 31, the text
  // field count at 33, the widths from 34, and IC right after the widths.
  s.title = fitSlot(p.text(0, ProdStructure::kTitleWire), ProdStructure::kTitleWire + 1);
  s.wireCapacity = p.u16(31);
  s.capacity = std::min<uint16_t>(s.wireCapacity, ProdStructure::kMaxCapacity);
  const size_t tf = p.u8(33);
  for (size_t f = 0; f < tf; ++f) {
    const uint8_t w = p.u8(34 + f);
    s.wireTextWidths.push_back(w);
    if (f < ProdStructure::kMaxTextFields)
      s.textWidths.push_back(std::min<uint8_t>(w, ProdStructure::kMaxTextWidth));
  }
  s.wireIntCount = p.u8(34 + tf);
  s.intCount = std::min<uint8_t>(s.wireIntCount, ProdStructure::kMaxIntFields);
  return s;
}

// ---- store

const ProdRecord& ProdStore::record(size_t n) const {
  // Reading a product never stored returns this shared empty record and does not grow the store.
  static const ProdRecord kNeverStored;
  if (n >= kMaxProducts) throw std::out_of_range(format("no product %zu", n));
  return n < records_.size() ? records_[n] : kNeverStored;
}

ProdRecord& ProdStore::record(size_t n) {
  if (n >= kMaxProducts) throw std::out_of_range(format("no product %zu", n));
  if (n >= records_.size()) records_.resize(n + 1);
  return records_[n];
}

void ProdStore::setCount(size_t n) { count_ = std::min(n, kMaxProducts); }

void ProdStore::storeStructure(PayloadReader& payload) {
  structure_ = decodeProdStructure(payload);
  descriptors_.fill(ProdFieldDescriptor{});
  listFields_.clear();
}

void ProdStore::storeDescriptor(size_t f, PayloadReader& payload, size_t nameWidth,
                                size_t helpWidth) {
  if (f >= structure_.fieldCount()) return;
  descriptors_[f] = decodeFieldDescriptor(payload, nameWidth, helpWidth);
  const bool listed = std::find(listFields_.begin(), listFields_.end(), f) != listFields_.end();
  // Inserting at upper_bound keeps listFields_ ascending, and a field already listed is not added
  // twice.
  if (descriptors_[f].unit.starts_with('*') && !listed && listFields_.size() < kMaxListFields)
    listFields_.insert(std::upper_bound(listFields_.begin(), listFields_.end(), f), f);
}

void ProdStore::storeRecord(size_t n, PayloadReader& p) {
  if (n >= kMaxProducts) return;
  const ProdStructure& s = structure_;
  p.require(s.recordWireSize());  // a short record leaves the product as it was
  ProdRecord& r = record(n);
  size_t at = 0;
  for (size_t f = 0; f < s.wireTextWidths.size(); ++f) {
    const size_t width = s.wireTextWidths[f];
    if (f < s.textCount()) r.texts[f] = p.text(at, s.textLimit(f));
    at += width;
  }
  const size_t ints = s.wireIntCount > 0 ? s.wireIntCount - 1u : 0u;
  for (size_t k = 1; k <= ints; ++k, at += 4) {
    const uint32_t v = p.u32(at);
    if (k <= s.intFieldCount()) r.ints[k - 1] = v;
  }
}

void ProdStore::writeRecord(size_t n, RequestWriter& out) const {
  const ProdStructure& s = structure_;
  if (s.clamped())
    throw RequestRefused(
        "Command 31: the device's product structure is larger than the tool holds; "
        "writing a product would lose its other fields");
  if (n >= kMaxProducts) throw RequestRefused(format("Command 31: no product %zu", n));
  const ProdRecord& r = record(n);
  out.put16(static_cast<uint16_t>(n));
  for (size_t f = 0; f < s.textCount(); ++f) {
    const std::string& text = r.texts[f];
    const size_t width = s.textWidths[f];
    const size_t chars = std::min(text.size(), s.textLimit(f));
    // Each text is padded with zeros to its full width. Since at most width - 1 characters are
    // sent, at least one zero ends it: width 5 and "ABCDEFG" give "ABCD" and one zero.
    for (size_t i = 0; i < width; ++i)
      out.put8(i < chars ? static_cast<uint8_t>(text[i]) : uint8_t{0});
  }
  for (size_t k = 1; k <= s.intFieldCount(); ++k) out.put32(r.ints[k - 1]);
}

std::string ProdStore::label(size_t n) const {
  if (n >= kMaxProducts) return {};
  const ProdRecord& r = record(n);
  const ProdStructure& s = structure_;
  if (listFields_.empty()) return s.textCount() > 0 ? r.texts[0] : std::string();
  std::string out;
  for (size_t k : listFields_) {
    // k uses the combined numbering: 0 is the product number, a value below IC is an integer
    // field, and anything else is text field k - IC.
    if (k == 0)
      out += format("%zu; ", n);
    else if (k < s.intCount)
      out += format("%d; ", static_cast<int32_t>(r.ints[k - 1]));
    else
      out += r.texts[k - s.intCount] + "; ";
  }
  return out;
}

const std::string& ProdStore::setTextField(size_t n, size_t f, const std::string& text) {
  std::string& slot = record(n).texts.at(f);
  slot = text.substr(0, structure_.textLimit(f));
  return slot;
}

}  // namespace vantor
