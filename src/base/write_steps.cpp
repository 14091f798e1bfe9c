/*
 * Tracks how many steps are confirmed and whether the next step's request went out, and turns that
 * state into the notices of a run that ended early. sent() and confirmed() move the state forward
 * as requests and replies pass. stopText(), writtenText() and whereText() read it and split the
 * steps three ways: the confirmed ones (indices 0 to confirmed_-1), the one that may be in flight
 * while sent_ is set, and the rest, which were not written. steps() adds firstNumber_ to the
 * indices, so steps counted from 1 and steps counted from 0 are printed by the same code.
 */
#include "base/write_steps.h"

#include "base/text_format.h"

namespace vantor {

WriteSteps::WriteSteps(std::string noun, std::vector<std::string> names)
    : noun_(std::move(noun)), names_(std::move(names)), total_(names_.size()) {}

// names_ stays empty here, so stopText() and whereText() give no step a bracketed name.
WriteSteps::WriteSteps(std::string noun, size_t total, size_t firstNumber)
    : noun_(std::move(noun)), total_(total), firstNumber_(firstNumber) {}

void WriteSteps::confirmed() {
  // The cap keeps a stray extra reply from pushing confirmed_ past total_. Clearing sent_ means
  // the next step is only counted as in flight once its own request goes out.
  if (confirmed_ < total_) ++confirmed_;
  sent_ = false;
}

std::string WriteSteps::steps(size_t first, size_t last) const {
  // Indices are zero-based and the plural just appends "s". With firstNumber_ 1, steps(0, 2) gives
  // "tables 1-3"; with firstNumber_ 0, steps(2, 2) gives "product 2".
  if (first == last) return format("%s %zu", noun_.c_str(), firstNumber_ + first);
  return format("%ss %zu-%zu", noun_.c_str(), firstNumber_ + first, firstNumber_ + last);
}

const char* runStopText(RunStop why) {
  switch (why) {
    case RunStop::ConnectionLost:
      return "link lost";
    case RunStop::NoReply:
      return "no reply";
    case RunStop::Refused:
      return "refused";
    case RunStop::ShortReply:
      return "short reply";
  }
  // Reached only by a value outside the listed enumerators.
  return "stopped";
}

std::string WriteSteps::stopText(RunStop why, const std::string& values) const {
  // With no steps there is nothing written to describe.
  if (total_ == 0) return beforeWriting();
  if (allConfirmed())
    return total_ == 1 ? format("The %s was written with %s; reading it back stopped (%s)",
                                noun_.c_str(), values.c_str(), runStopText(why))
                       : format("All %zu %ss were written with %s; reading them back stopped (%s)",
                                total_, noun_.c_str(), values.c_str(), runStopText(why));
  // at is both the count of confirmed steps and the zero-based index of the step the run stopped
  // on.
  const size_t at = confirmed_;
  const std::string where =
      firstNumber_ == 1
          ? format("%s %zu of %zu (%s)", noun_.c_str(), at + 1, total_, runStopText(why))
          : format("%s %zu (%zu of %zu, %s)", noun_.c_str(), firstNumber_ + at, at + 1, total_,
                   runStopText(why));
  std::vector<std::string> parts;
  if (at > 0) parts.push_back(steps(0, at - 1) + (at == 1 ? " holds " : " hold ") + values);
  size_t notWritten = at;  // the first step surely not written
  // The step's request went out but no confirming reply came, so its state is uncertain unless the
  // device refused it. It is reported apart, and the not-written range starts after it.
  if (sent_) {
    const std::string step =
        steps(at, at) + (at < names_.size() ? " (" + names_[at] + ")" : std::string());
    // "them" once the values were named for the steps before.
    const std::string held = at > 0 ? "them" : values;
    parts.push_back(step + (why == RunStop::Refused ? " was refused by the device"
                            : why == RunStop::ShortReply
                                ? " was answered short, so it may or may not hold " + held
                                : " was sent without a reply, so it may or may not hold " + held));
    notWritten = at + 1;
  }
  // Example: total_ 7, confirmed_ 3, sent_ set gives "tables 1-3 hold ...", then "table 4 (...)
  // was sent ...", then notWritten 4 yields "tables 5-7 were not written".
  if (notWritten < total_)
    parts.push_back(steps(notWritten, total_ - 1) +
                    (notWritten + 1 == total_ ? " was not written" : " were not written"));
  return "Writing stopped at " + where + ": " + joinTexts(parts, "; ");
}

std::string WriteSteps::whereText() const {
  const size_t at = confirmed_;
  // The step shown is the one after the confirmed ones, the step under way. A name is added only
  // when the names constructor supplied one for it.
  return firstNumber_ == 1 ? format("%zu of %zu%s", at + 1, total_,
                                    at < names_.size() ? (" (" + names_[at] + ")").c_str() : "")
                           : format("%zu (%zu of %zu)", firstNumber_ + at, at + 1, total_);
}

std::string WriteSteps::writtenText(RunStop why) const {
  // The total_ > 0 test matters because allConfirmed() is already true for zero steps (0 >= 0).
  // Without it, a run with no steps would be reported as having all of them written.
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
  // The same three-way split as stopText(), in the shorter wording of a summary.
  if (notWritten < total_) parts.push_back(steps(notWritten, total_ - 1) + " not written");
  return joinTexts(parts, "; ");
}

}  // namespace vantor
