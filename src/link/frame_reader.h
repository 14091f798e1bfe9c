#pragma once
// Cuts reply frames out of the main port's byte stream.
//
// Received bytes accumulate in a buffer; every complete frame is checked in
// this order: STX, IDS, IDM, ParNum at least 1, ETX, checksum, ACK. A good
// frame is handed on; a bad one is reported with the check it failed and the reader
// resynchronises on the next STX, so a good frame after it is not lost.
//
// A frame that begins after the start of the one being read and is whole, with
// the right IDS, IDM, ETX and checksum, before that one ends, is taken at the
// byte that completes it: the start before it is given up (LowPar), so a reply
// behind a damaged header is handed on at once. Which frame wins depends only
// on the bytes, never on how they were cut into reads. Each candidate start is
// looked at once and checked once, against running sums of the held bytes, so
// the work per byte stays small however long the announced frame is; the bytes
// held never exceed the longest frame a ParNum can announce (65 546 bytes).
//
// A partial frame that is not completed within kPartialTimeoutMs is given up (LowPar) up to the
// next STX, and what follows is read again, so a truncated reply cannot block the link.
//
// After a reported error the reader stays quiet about what it skips until the
// next good frame or the end of the received bytes, so the first fault stays
// visible instead of being overwritten by its own debris.
#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"

namespace vantor {

// Why a candidate frame was rejected, in the order the checks run.
enum class FrameError {
  Stx,        // bytes that do not start a frame
  NodeTx,     // IDS is not the device's
  NodeRx,     // IDM is not ours
  MsgNumLow,  // ParNum 0
  Etx,        // no ETX where ParNum puts it
  Checksum,   // the checksum does not match
  Nak,        // a whole frame that is no ACK
  LowPar,     // a partial frame not completed in time
};

// The text shown for a rejected frame ("NET_ERR_CHK", "NAK", ...).
const char* frameErrorText(FrameError error);

struct FrameCounters {
  uint16_t replyCounter = 0;
  uint16_t parNum = 0;
};

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void frameGood(ByteView frame) = 0;
  // head: the first bytes of the rejected candidate (at most STX .. ACK) as far as
  // they arrived; counters: once ParNum had been read.
  virtual void frameError(FrameError error, ByteView head,
                          std::optional<FrameCounters> counters) = 0;
};

class FrameReader {
 public:
  static constexpr int64_t kPartialTimeoutMs = 1000;

  void feed(ByteView bytes, int64_t nowMs, FrameSink& sink);
  // Drops a partial frame that has waited too long; called on the poll tick.
  void expire(int64_t nowMs, FrameSink& sink);
  void clear();
  size_t pending() const { return buf_.size() - start_; }
  // The bytes held for a frame not yet complete.
  ByteView held() const { return ByteView(buf_).subspan(start_); }

 private:
  enum class Step { Consumed, NeedMore };
  void parse(int64_t nowMs, FrameSink& sink);
  Step next(FrameSink& sink);
  void reject(FrameSink& sink, FrameError error, size_t headLen,
              std::optional<FrameCounters> counters, size_t skip);
  void dropTo(size_t pos);
  void append(ByteView bytes);
  size_t nextStxAfter(size_t offset) const;
  std::optional<size_t> rightFrameEndingBy(size_t limit);
  bool rightFrameAt(size_t at, size_t end) const;

  // A frame start after the one being read, by position in the whole stream:
  // where it would end, and where it starts.
  using Candidate = std::pair<uint64_t, uint64_t>;

  Bytes buf_;
  std::vector<uint16_t> sums_{0};  // sums_[i]: sum of buf_[0..i), modulo 65536
  Bytes current_;                  // the good frame being handed on
  size_t start_ = 0;               // first unread byte of buf_
  uint64_t base_ = 0;              // stream position of buf_[0]
  uint64_t scanned_ = 0;           // stream position of the first start not yet looked at
  std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> candidates_;
  int64_t partialSince_ = 0;  // when the pending bytes started waiting
  bool resyncing_ = false;
};

}  // namespace vantor
