#include "base/write_steps.h"

#include "base/text_format.h"

namespace vantor {

WriteSteps::WriteSteps(std::string noun, std::vector<std::string> names)
    : noun_(std::move(noun)), names_(std::move(names)), total_(names_.size()) {}

WriteSteps::WriteSteps(std::string noun, size_t total, size_t firstNumber)
    : noun_(std::move(noun)), total_(total), firstNumber_(firstNumber) {}

void WriteSteps::confirmed() {
  if (confirmed_ < total_) ++confirmed_;
  sent_ = false;
}

std::string WriteSteps::steps(size_t first, size_t last) const {
  if (first == last) return format("%s %zu", noun_.c_str(), firstNumber_ + first);
  return format("%ss %zu-%zu", noun_.c_str(), firstNumber_ + first, firstNumber_ + last);
}

std::string WriteSteps::stopText(RunStop why) const {
  if (total_ == 0) return beforeWriting();
  if (allConfirmed())
    return total_ == 1
               ? format("stopped after writing the %s, while reading it back", noun_.c_str())
               : format("stopped after writing all %zu %ss, while reading them back", total_,
                        noun_.c_str());
  return format("stopped at %s %s: %s", noun_.c_str(), whereText().c_str(),
                writtenText(why).c_str());
}

std::string WriteSteps::whereText() const {
  const size_t at = confirmed_;
  return firstNumber_ == 1 ? format("%zu of %zu%s", at + 1, total_,
                                    at < names_.size() ? (" (" + names_[at] + ")").c_str() : "")
                           : format("%zu (%zu of %zu)", firstNumber_ + at, at + 1, total_);
}

std::string WriteSteps::writtenText(RunStop why) const {
  if (total_ > 0 && allConfirmed())
    return total_ == 1 ? format("the %s written", noun_.c_str())
                       : format("all %zu %ss written", total_, noun_.c_str());
  const size_t at = confirmed_;
  std::vector<std::string> parts;
  if (at > 0) parts.push_back(steps(0, at - 1) + " written");
  size_t notWritten = at;  // the first step surely not written
  if (sent_) {
    const char* what = why == RunStop::Refused ? " refused by the device"
                       : why == RunStop::ShortReply
                           ? " answered short, so it may or may not be written"
                           : " sent without a reply, so it may or may not be written";
    parts.push_back(steps(at, at) + what);
    notWritten = at + 1;
  }
  if (notWritten < total_) parts.push_back(steps(notWritten, total_ - 1) + " not written");
  return joinTexts(parts, "; ");
}

}  // namespace vantor
