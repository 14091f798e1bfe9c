/*
 * Cuts the main port's byte stream into reply frames and hands each good frame or each rejection
 * to a FrameSink. feed appends the bytes to buf_, keeping the running sums in sums_ in step, and
 * parse then calls next until it needs more bytes. next runs the header checks in order, asks
 * rightFrameEndingBy whether a later whole frame ends first, and then checks ETX, checksum and
 * ACK. Every rejection goes through reject, which moves start_ past the bad start and stays quiet
 * while resyncing_ is set. Candidate and scan positions are kept as stream positions (base_ plus
 * an index), so they stay valid when the buffer is trimmed.
 */
#include "link/frame_reader.h"

#include <algorithm>

#include "link/frame.h"

namespace vantor {

namespace {
constexpr size_t kHeadLen = frame::kReplyHeadSize;

// The caller must make sure that at least kCountersEnd (7) bytes follow f.
FrameCounters countersOf(const uint8_t* f) {
  const ByteView head(f, frame::kCountersEnd);
  return {frame::counter(head), frame::parNum(head)};
}
}  // namespace

const char* frameErrorText(FrameError error) {
  switch (error) {
    case FrameError::LowPar:
      return "NET_ERR_LOWPAR";
    case FrameError::Stx:
      return "NET_ERR_STX";
    case FrameError::NodeTx:
      return "NET_ERR_NODE_TX";
    case FrameError::NodeRx:
      return "NET_ERR_NODE_RX";
    case FrameError::MsgNumLow:
      return "NET_ERR_MSG_NUM_LOW";
    case FrameError::Etx:
      return "NET_ERR_ETX";
    case FrameError::Checksum:
      return "NET_ERR_CHK";
    case FrameError::Nak:
      return "NAK";
  }
  // Reached only for a value outside the enum.
  return "";
}

// sums_ keeps its leading 0, so sums_[i] - sums_[j] is still the sum of buf_[j..i).
void FrameReader::clear() {
  buf_.clear();
  sums_.assign(1, 0);
  start_ = 0;
  base_ = 0;
  scanned_ = 0;
  candidates_ = {};
  resyncing_ = false;
}

// pos is a buffer index and is clamped to the end. Bytes that have been read but not dropped stay
// in buf_ until the next append compacts them, so indices held during a parse stay valid.
void FrameReader::dropTo(size_t pos) {
  start_ = std::min(pos, buf_.size());
  if (start_ == buf_.size()) {
    base_ += buf_.size();
    buf_.clear();
    sums_.assign(1, 0);
    start_ = 0;
    candidates_ = {};  // each began before the bytes just dropped
  }
}

// Erasing the front of sums_ together with buf_ keeps every difference sums_[b] - sums_[a] equal
// to the sum of buf_[a..b), and only such differences are read.
void FrameReader::append(ByteView bytes) {
  if (start_ > 0) {
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(start_));
    sums_.erase(sums_.begin(), sums_.begin() + static_cast<std::ptrdiff_t>(start_));
    base_ += start_;
    start_ = 0;
  }
  buf_.insert(buf_.end(), bytes.begin(), bytes.end());
  // Each entry adds the byte to the previous one and wraps through uint16_t. For example, the
  // bytes 02 00 01 after a 0 give 0, 2, 2, 3.
  for (const uint8_t b : bytes) sums_.push_back(static_cast<uint16_t>(sums_.back() + b));
}

// Returns a buffer index, not an offset from start_. It returns buf_.size() when there is no STX,
// which makes the caller drop everything held.
size_t FrameReader::nextStxAfter(size_t offset) const {
  auto from = buf_.begin() + static_cast<std::ptrdiff_t>(start_ + offset);
  return static_cast<size_t>(std::find(from, buf_.end(), frame::kStx) - buf_.begin());
}

void FrameReader::reject(FrameSink& sink, FrameError error, size_t headLen,
                         std::optional<FrameCounters> counters, size_t skip) {
  // quiet is read before resyncing_ is set, so the first error of a run is reported and the ones
  // after it are not.
  const bool quiet = resyncing_;
  // The head is copied before dropTo, because dropTo may clear buf_.
  const Bytes head(buf_.begin() + static_cast<std::ptrdiff_t>(start_),
                   buf_.begin() + static_cast<std::ptrdiff_t>(start_ + headLen));
  resyncing_ = true;
  dropTo(skip);
  if (!quiet) sink.frameError(error, head, counters);
}

void FrameReader::expire(int64_t nowMs, FrameSink& sink) {
  // For example, bytes waiting since 5000 ms are given up by a call at 6000 ms but kept at 5999
  // ms.
  if (pending() == 0 || nowMs - partialSince_ < kPartialTimeoutMs) return;
  // Only the stale start is given up: from the next STX on, the bytes are read
  // again, so a good reply behind a damaged header is still handed on.
  const uint8_t* f = buf_.data() + start_;
  std::optional<FrameCounters> counters;
  // Counters are reported only when the stale bytes start with STX and reach past ParNum.
  if (f[0] == frame::kStx && pending() >= frame::kCountersEnd) counters = countersOf(f);
  reject(sink, FrameError::LowPar, std::min(pending(), kHeadLen), counters, nextStxAfter(1));
  partialSince_ = nowMs;
  parse(nowMs, sink);
}

void FrameReader::feed(ByteView bytes, int64_t nowMs, FrameSink& sink) {
  if (bytes.empty()) return;
  expire(nowMs, sink);
  // With nothing held, the timeout counts from the arrival of these bytes.
  if (pending() == 0) partialSince_ = nowMs;
  append(bytes);
  parse(nowMs, sink);
}

// The earliest right frame that starts after the frame being read and ends at
// or before buf_[limit), by where it ends and then where it starts; its start.
std::optional<size_t> FrameReader::rightFrameEndingBy(size_t limit) {
  // Candidates that start at or before the frame being read are stale and are skipped below.
  const uint64_t from = base_ + start_ + 1;
  scanned_ = std::max(scanned_, from);
  // last is one past the last STX whose 7-byte head lies below limit. For example, with limit 20
  // the heads at indices up to 13 (bytes 13..19) are looked at.
  if (limit >= frame::kCountersEnd && scanned_ - base_ <= limit - frame::kCountersEnd) {
    // Every STX whose counters have arrived becomes a candidate, once.
    const auto last = buf_.begin() + static_cast<std::ptrdiff_t>(limit - frame::kCountersEnd + 1);
    for (auto it = std::find(buf_.begin() + static_cast<std::ptrdiff_t>(scanned_ - base_), last,
                             frame::kStx);
         it != last; it = std::find(it + 1, last, frame::kStx)) {
      const ByteView head(&*it, frame::kCountersEnd);
      const uint64_t at = base_ + static_cast<uint64_t>(it - buf_.begin());
      if (head[frame::kIdsAt] == frame::kIds && head[frame::kIdmAt] == frame::kIdm &&
          frame::parNum(head) > 0) {
        // The key is the end position at + ParNum + 11. An STX at stream position 40 with ParNum 5
        // ends at 56, and the min-heap yields the earliest end first, then the earliest start.
        candidates_.push({at + frame::parNum(head) + frame::kOverhead, at});
      }
    }
    scanned_ = base_ + static_cast<uint64_t>(last - buf_.begin());
  }
  // A popped candidate that fails its check is not pushed again. Candidates that end beyond limit
  // wait for a later call.
  while (!candidates_.empty() && candidates_.top().first <= base_ + limit) {
    const auto [end, at] = candidates_.top();
    candidates_.pop();
    if (at >= from && rightFrameAt(at - base_, end - base_)) return at - base_;
  }
  return std::nullopt;
}

// Whether the whole frame in buf_[at, end) has its ETX and checksum right.
bool FrameReader::rightFrameAt(size_t at, size_t end) const {
  const size_t ck = end - frame::kTrailerSize;
  // The sum covers the bytes after STX up to CKH, taken as a difference of the running sums in a
  // constant number of steps.
  const auto sum = static_cast<uint16_t>(sums_[ck] - sums_[at + 1]);
  return buf_[end - 1] == frame::kEtx && buf_[ck] == static_cast<uint8_t>(sum >> 8) &&
         buf_[ck + 1] == static_cast<uint8_t>(sum);
}

void FrameReader::parse(int64_t nowMs, FrameSink& sink) {
  while (pending() > 0) {
    if (next(sink) == Step::NeedMore) break;
    // Resetting here gives each leftover partial frame its own full timeout.
    partialSince_ = nowMs;  // whatever is left now starts waiting afresh
  }
  // Quiet mode ends once everything is consumed, so the debris of the next read is reported again.
  if (pending() == 0) resyncing_ = false;
}

FrameReader::Step FrameReader::next(FrameSink& sink) {
  const uint8_t* f = buf_.data() + start_;
  const size_t have = pending();
  const size_t head = std::min(have, kHeadLen);
  // Each field is checked as soon as its byte has arrived, so a bad IDS or IDM is reported before
  // the rest of the frame comes in.
  if (f[0] != frame::kStx) {
    const size_t skip = nextStxAfter(0);  // the debris ends where a frame may start
    // The reported head is the debris up to the next STX, at most 9 bytes.
    reject(sink, FrameError::Stx, std::min(skip - start_, kHeadLen), std::nullopt, skip);
    return Step::Consumed;
  }
  if (have > frame::kIdsAt && f[frame::kIdsAt] != frame::kIds) {
    reject(sink, FrameError::NodeTx, head, std::nullopt, nextStxAfter(1));
    return Step::Consumed;
  }
  if (have > frame::kIdmAt && f[frame::kIdmAt] != frame::kIdm) {
    reject(sink, FrameError::NodeRx, head, std::nullopt, nextStxAfter(1));
    return Step::Consumed;
  }
  if (have < frame::kCountersEnd) return Step::NeedMore;
  const FrameCounters counters = countersOf(f);
  if (counters.parNum == 0) {
    reject(sink, FrameError::MsgNumLow, head, counters, nextStxAfter(1));
    return Step::Consumed;
  }
  // For example, ParNum 5 gives a frame of 16 bytes, with CKH at 13 and ETX at 15.
  const size_t total = counters.parNum + frame::kOverhead;
  // A right frame that the stream completes before this one ends wins over it.
  if (const auto later = rightFrameEndingBy(start_ + std::min(have, total - 1))) {
    reject(sink, FrameError::LowPar, head, counters, *later);
    resyncing_ = false;  // the frame taken is checked and reported on its own
    return Step::Consumed;
  }
  if (have < total) return Step::NeedMore;
  const size_t ck = frame::kHeaderSize + counters.parNum;
  if (f[ck + 2] != frame::kEtx) {
    reject(sink, FrameError::Etx, head, counters, nextStxAfter(1));
    return Step::Consumed;
  }
  const uint16_t sum = frame::checksum(ByteView(f, ck));
  if (f[ck] != static_cast<uint8_t>(sum >> 8) || f[ck + 1] != static_cast<uint8_t>(sum)) {
    // A bad checksum or a NAK skips the whole announced length, not just up to the next STX,
    // because ETX has already placed the frame's end.
    reject(sink, FrameError::Checksum, head, counters, start_ + total);
    return Step::Consumed;
  }
  if (f[frame::kAckAt] != frame::kAck) {
    reject(sink, FrameError::Nak, head, counters, start_ + total);
    return Step::Consumed;
  }
  resyncing_ = false;
  // The frame is copied first because dropTo may clear buf_. The sink is called last, when the
  // reader's state is already settled.
  current_.assign(f, f + total);
  dropTo(start_ + total);
  sink.frameGood(current_);
  return Step::Consumed;
}

}  // namespace vantor
