/*
 * Records each request the channel reports sent and each frame it reports received into a bounded
 * deque of TrafficRecord, stamped with milliseconds since local midnight taken from the monotonic
 * clock. The two subscriptions made in the constructor feed record(), which hides the user-account
 * payloads through shownFrame, adds the record's memory to bytes_, then drops records from the
 * front until both bounds hold. line() and text() turn held records into the lines a view or the
 * saved file shows.
 */
#include "link/traffic_log.h"

#include "base/text_format.h"
#include "link/frame.h"

namespace vantor {

namespace {

constexpr int64_t kMsPerDay = 86400000;

bool hidesPayload(Cmd code) { return code == Cmd::ReadUserLogins || code == Cmd::WriteUserLogins; }

size_t recordBytes(const TrafficRecord& r) {
  return sizeof(TrafficRecord) + r.shown.capacity() + r.verdict.capacity();
}

}  // namespace

ShownFrame shownFrame(bool sent, ByteView frame) {
  ShownFrame s;
  // Requests carry their parameters after CMD, replies after CMD and ACK.
  const size_t head = sent ? frame::kHeaderSize : frame::kReplyHeadSize;
  if (frame.size() > head && hidesPayload(frame::command(frame))) {
    s.shown.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(head));
    // A trailer is subtracted only when the frame is long enough to hold one: a reply of head + 12
    // + kTrailerSize bytes keeps its head bytes and reports 12 hidden.
    const size_t trailer = frame.size() >= head + frame::kTrailerSize ? frame::kTrailerSize : 0;
    s.hidden = frame.size() - head - trailer;
  } else {
    s.shown.assign(frame.begin(), frame.end());
  }
  return s;
}

std::string shownFrameText(const Bytes& shown, size_t hidden) {
  std::string text = hexSpaced(shown);
  if (hidden > 0) text += format(" (%zu bytes, not shown)", hidden);
  return text;
}

TrafficLog::TrafficLog(CommandChannel& channel, const Clock& clock)
    : clock_(clock),
      sent_(channel.onRequestSent,
            [this](Cmd, ByteView frame) { record(true, frame, std::string()); }),
      received_(channel.onFrameReceived, [this](ByteView frame, const std::string& verdict) {
        record(false, frame, verdict);
      }) {
  const LocalTime t = clock.localTime();
  // Subtracting the time of day from the monotonic clock gives the monotonic instant of the last
  // midnight; at 01:02:03.004 that is now minus 3 723 004 ms.
  dayStartMs_ = clock.monotonicMs() -
                ((int64_t{t.hour} * 3600 + t.minute * 60 + t.second) * 1000 + t.millisecond);
}

// total_ is kept, so record numbering goes on after a clear.
void TrafficLog::clear() {
  records_.clear();
  bytes_ = 0;
  dropped_ = 0;
}

std::string TrafficLog::droppedText() const {
  if (dropped_ == 0) return {};
  return format("%zu older frames dropped: the log keeps the newest %zu frames, %zu MiB at most",
                dropped_, kCapacity, kMaxBytes >> 20);
}

void TrafficLog::record(bool sent, ByteView frame, std::string verdict) {
  if (paused_) return;
  TrafficRecord r;
  r.ms = (clock_.monotonicMs() - dayStartMs_) % kMsPerDay;
  // The % operator keeps the sign of its left operand, so a negative difference is brought back
  // into 0 .. kMsPerDay - 1 by adding one day.
  if (r.ms < 0) r.ms += kMsPerDay;
  r.sent = sent;
  r.verdict = std::move(verdict);
  if (frame.size() > frame::kCmdAt) r.code = codeNumber(frame::command(frame));
  ShownFrame s = shownFrame(sent, frame);
  r.shown = std::move(s.shown);
  r.hidden = s.hidden;
  bytes_ += recordBytes(r);
  records_.push_back(std::move(r));
  ++total_;
  // At least one record always stays, so a single frame larger than kMaxBytes is still kept;
  // bytes_ counts string capacity, which must stay unchanged while a record is held for the
  // subtraction to balance.
  while (records_.size() > 1 && (records_.size() > kCapacity || bytes_ > kMaxBytes)) {
    bytes_ -= recordBytes(records_.front());
    records_.pop_front();
    ++dropped_;
  }
  onRecord(records_.back());
}

std::string TrafficLog::line(const TrafficRecord& r) {
  const int64_t ms = r.ms;
  std::string text = format("%02d:%02d:%02d.%03d %s %3s ", static_cast<int>(ms / 3600000),
                            static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                            static_cast<int>(ms % 1000), r.sent ? "TX" : "RX",
                            r.code < 0 ? "--" : format("%d", r.code).c_str());
  text += shownFrameText(r.shown, r.hidden);
  if (!r.sent) text += format(" [%s]", r.verdict.c_str());
  return text;
}

std::string TrafficLog::text() const {
  std::string out;
  for (const TrafficRecord& r : records_) {
    out += line(r);
    out += "\r\n";
  }
  return out;
}

}  // namespace vantor
