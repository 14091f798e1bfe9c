// The reply frame reader fed arbitrary byte streams: whole, byte by byte and in
// slices chosen by the input. Every way must give the same frames.
//
// The stream is cut into segments that arrive at times chosen by the input (so
// partial frames expire between them, as on a slow or broken link); a segment is
// "[step][length: 2 bytes][bytes]", its time the previous one plus step x 10 ms,
// and the poll tick's expiry check runs between segments. Inputs of up to
// 70 000 bytes reach frames whose ParNum is anywhere up to 65 535.
//
// Every frame handed on is whole and right, and after each segment the bytes
// the reader still holds for an unfinished frame hold no right frame after
// their first byte: such a frame is taken at once, not left behind the start.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/frame_reader.h"
#include "timed_stream.h"

using namespace vantor;

namespace {

// Whether bytes[at..] begins a whole frame with its ids, ETX and checksum
// right; `sums` are the running sums of `bytes`.
bool rightFrameAt(ByteView bytes, const std::vector<uint16_t>& sums, size_t at) {
  if (bytes.size() - at < frame::kCountersEnd || bytes[at] != frame::kStx ||
      bytes[at + frame::kIdsAt] != frame::kIds || bytes[at + frame::kIdmAt] != frame::kIdm)
    return false;
  const size_t parNum = frame::parNum(bytes.subspan(at));
  const size_t end = at + parNum + frame::kOverhead;
  if (parNum == 0 || end > bytes.size() || bytes[end - 1] != frame::kEtx) return false;
  const size_t ck = end - frame::kTrailerSize;
  const auto sum = static_cast<uint16_t>(sums[ck] - sums[at + 1]);
  return bytes[ck] == static_cast<uint8_t>(sum >> 8) && bytes[ck + 1] == static_cast<uint8_t>(sum);
}

std::vector<uint16_t> runningSums(ByteView bytes) {
  std::vector<uint16_t> sums{0};
  for (const uint8_t b : bytes) sums.push_back(static_cast<uint16_t>(sums.back() + b));
  return sums;
}

struct Trace : FrameSink {
  std::vector<Bytes> frames;
  std::vector<FrameError> errors;
  void frameGood(ByteView f) override {
    if (!rightFrameAt(f, runningSums(f), 0) || f[frame::kAckAt] != frame::kAck ||
        frame::parNum(f) + frame::kOverhead != f.size())
      std::abort();
    frames.emplace_back(f.begin(), f.end());
  }
  void frameError(FrameError error, ByteView head, std::optional<FrameCounters>) override {
    if (head.size() > 9) std::abort();
    errors.push_back(error);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Good frames never depend on how the stream was cut.
  fuzz::sameInEverySlicing<FrameReader, Trace>(data, size, [](const Trace& t) { return t.frames; });
  // No right frame waits behind an unfinished one.
  FrameReader reader;
  Trace trace;
  for (const fuzz::Segment& seg : fuzz::segments(data, size)) {
    reader.expire(seg.at, trace);
    reader.feed(seg.bytes, seg.at, trace);
    const ByteView held = reader.held();
    const std::vector<uint16_t> sums = runningSums(held);
    for (size_t at = 1; at < held.size(); ++at)
      if (rightFrameAt(held, sums, at)) std::abort();
  }
  return 0;
}
