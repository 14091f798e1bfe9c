/*
 * Wraps outgoing integrator texts in STX, ETX and an exclusive-or check byte, and cuts incoming
 * ones out of a byte stream with a four-state reader. feed() first gives up any partial message
 * past its timeout, then moves each byte through Hunting (skipped bytes gathered until an STX),
 * Text (up to kMaxText bytes until ETX), Bcc (the check byte decides between delivery and
 * rejection) and Discarding (an over-long text skipped until the next STX). msg_ keeps the STX at
 * index 0, so the text always starts at offset 1.
 */
#include "peripherals/integrator_frame.h"

#include "base/text_format.h"

namespace vantor {

using namespace integrator;

// An empty text gives 0; for "AB", 0x41 ^ 0x42 = 0x03.
uint8_t integratorBcc(std::string_view text) {
  uint8_t bcc = 0;
  for (char c : text) bcc = static_cast<uint8_t>(bcc ^ static_cast<uint8_t>(c));
  return bcc;
}

Bytes frameIntegratorText(std::string_view text) {
  Bytes out;
  out.reserve(text.size() + 3);
  out.push_back(kStx);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(kEtx);
  out.push_back(integratorBcc(text));
  return out;
}

// No leading zeros are written, but inner zeros are kept by the `/ 10 % 10`: 7 gives "7\t", 42
// gives "42\t", 105 gives "105\t".
std::string decimalBytes(ByteView bytes) {
  std::string line;
  line.reserve(bytes.size() * 4);
  for (uint8_t b : bytes) {
    if (b >= 100) line += static_cast<char>('0' + b / 100);
    if (b >= 10) line += static_cast<char>('0' + b / 10 % 10);
    line += static_cast<char>('0' + b % 10);
    line += '\t';
  }
  return line;
}

void IntegratorReader::clear() {
  state_ = State::Hunting;
  msg_.clear();
  junk_.clear();
  discarded_ = 0;
}

void IntegratorReader::flushJunk(IntegratorSink& sink) {
  if (junk_.empty()) return;
  sink.integratorRejected("no STX", junk_);
  junk_.clear();
}

void IntegratorReader::startMessage(int64_t nowMs) {
  msg_.assign(1, kStx);
  state_ = State::Text;
  since_ = nowMs;
}

// A message that has waited exactly 1000 ms is kept. Discarding returns to Hunting without a
// report, because its start was reported when it was dropped.
void IntegratorReader::expire(int64_t nowMs, IntegratorSink& sink) {
  if (state_ == State::Hunting || nowMs - since_ <= kPartialTimeoutMs) return;
  if (state_ == State::Discarding) {
    state_ = State::Hunting;
    return;
  }
  sink.integratorRejected("partial message dropped after 1000 ms", msg_);
  msg_.clear();
  state_ = State::Hunting;
}

void IntegratorReader::feed(ByteView bytes, int64_t nowMs, IntegratorSink& sink) {
  expire(nowMs, sink);
  for (uint8_t b : bytes) {
    switch (state_) {
      case State::Hunting:
        if (b == kStx) {
          flushJunk(sink);
          startMessage(nowMs);
        } else if (junk_.size() < kMaxText) {
          junk_.push_back(b);
        }
        break;
      case State::Discarding:
        if (b == kStx) startMessage(nowMs);
        break;
      case State::Text:
        if (b == kEtx) {
          msg_.push_back(b);
          state_ = State::Bcc;
        } else if (b == kStx) {
          // A new message starts before this one ended: the old start is debris.
          sink.integratorRejected("no ETX before the next STX", msg_);
          startMessage(nowMs);
        } else if (msg_.size() - 1 == kMaxText) {
          sink.integratorRejected("message over 3000 bytes dropped", ByteView(msg_).first(16));
          msg_.clear();
          state_ = State::Discarding;
        } else {
          msg_.push_back(b);
        }
        break;
      case State::Bcc: {
        // msg_ here is STX, text, ETX, so the text is size() - 2 bytes from offset 1; the BCC is
        // appended before delivery so the sink gets the whole frame.
        const size_t textLen = msg_.size() - 2;
        const bool good =
            b == integratorBcc({reinterpret_cast<const char*>(msg_.data()) + 1, textLen});
        msg_.push_back(b);
        state_ = State::Hunting;
        if (good)
          sink.integratorMessage({reinterpret_cast<const char*>(msg_.data()) + 1, textLen}, msg_);
        else
          sink.integratorRejected("bad BCC", msg_);
        msg_.clear();
        break;
      }
    }
  }
  // Junk is reported once per feed rather than per byte, so after a feed the reader holds junk
  // only while it is inside a message.
  flushJunk(sink);
}

}  // namespace vantor
