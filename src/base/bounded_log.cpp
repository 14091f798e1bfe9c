/*
 * Holds the newest memo lines in a deque, cutting each long line and counting every line appended,
 * the drop notice included.
 */
#include "base/bounded_log.h"

#include <utility>

#include "base/text_format.h"

namespace vantor {

std::string cutLine(std::string line, size_t max) {
  if (line.size() <= max) return line;
  // A 600-byte line with max 512 keeps 512 bytes plus " [... 88 more bytes]".
  const size_t cut = line.size() - max;
  line.resize(max);
  line += format(" [... %zu more bytes]", cut);
  return line;
}

void BoundedLog::append(std::string line) {
  // The first time the log is full, two old lines go, making room for both the notice and the new
  // line. The constructor's minimum capacity of 2 keeps this within the deque.
  if (lines_.size() == capacity_) {
    lines_.pop_front();
    if (!toldDropped_) {
      toldDropped_ = true;
      lines_.pop_front();
      lines_.push_back("(older lines dropped: only the newest lines are kept)");
      ++total_;
    }
  }
  lines_.push_back(cutLine(std::move(line), kMaxLineBytes));
  ++total_;
}

void BoundedLog::clear() {
  lines_.clear();
  total_ = 0;
  toldDropped_ = false;
}

}  // namespace vantor
