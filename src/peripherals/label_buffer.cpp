/*
 * Holds a label template as its bytes followed by one zero byte, so the last upload chunk, text()
 * and checksum() always find a terminator. load() goes through readFileBytes with the label file
 * limit; a failed or empty read leaves the buffer cleared and unloaded.
 */
#include "peripherals/label_buffer.h"

#include <algorithm>

namespace vantor {

bool LabelBuffer::load(const std::string& path, std::string& error) {
  const std::optional<Bytes> bytes = readFileBytes(path, kLabelFileLimit, error);
  // readFileBytes fills `error` when it fails; only the empty-file case is worded here.
  if (!bytes || bytes->empty()) {
    // An empty label would overwrite the device's template with nothing.
    if (bytes) error = path + ": the label file is empty";
    clear();
    return false;
  }
  assign(*bytes);
  return true;
}

void LabelBuffer::assign(ByteView bytes) {
  data_.assign(bytes.begin(), bytes.end());
  data_.push_back(0);
  loaded_ = true;
}

// The reads are clamped to the zero byte: a 10-byte label (11 stored bytes) gives span(8, 1000)
// three bytes including the zero, and an offset of 11 or more gives nothing.
ByteView LabelBuffer::span(size_t offset, size_t count) const {
  if (offset >= data_.size()) return {};
  return ByteView(data_).subspan(offset, std::min(count, data_.size() - offset));
}

std::string_view LabelBuffer::text() const {
  const auto end = std::find(data_.begin(), data_.end(), uint8_t{0});
  return {reinterpret_cast<const char*>(data_.data()), static_cast<size_t>(end - data_.begin())};
}

// Like text(), the sum stops at the first zero byte, so bytes after an embedded zero are not
// counted.
uint8_t LabelBuffer::checksum() const {
  uint8_t sum = 0;
  for (size_t i = 0; i < kMaxChecksumBytes && i < data_.size() && data_[i] != 0; ++i)
    sum = static_cast<uint8_t>(sum + data_[i]);
  return sum;
}

}  // namespace vantor
