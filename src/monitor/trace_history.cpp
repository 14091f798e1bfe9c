/*
 * Stores trace samples in chunks of 65536 in a deque, each chunk with min/max summaries per 64
 * samples, per 4096 samples and for the whole chunk, built as samples arrive. summarize splits a
 * range into whole chunks, whole blocks and loose samples, using the coarsest summary that fits.
 * Old chunks are dropped whole from the front. Only the last chunk is ever partly filled, so the
 * first sample held is always at index 0 of the front chunk.
 */
#include "monitor/trace_history.h"

#include <algorithm>

namespace vantor {

void TraceSummary::add(const TraceSample& s, uint8_t shown) {
  for (int k = 0; k < kTraceSeriesCount; ++k) {
    int32_t y;
    // A series that traceY gives no point for leaves its min and max unchanged.
    if (!traceY(s, shown, k, y)) continue;
    min[k] = std::min(min[k], y);
    max[k] = std::max(max[k], y);
  }
}

void TraceSummary::add(const TraceSummary& o) {
  for (size_t k = 0; k < kTraceSeriesCount; ++k) {
    min[k] = std::min(min[k], o.min[k]);
    max[k] = std::max(max[k], o.max[k]);
  }
}

TraceHistory::Chunk::Chunk() {
  samples.reserve(kChunk);
  shown.reserve(kChunk);
  level1.reserve(kChunk / kBlock1);
  level2.reserve(kChunk / kBlock2);
}

TraceHistory::TraceHistory(uint64_t capSamples) : cap_(std::max<uint64_t>(capSamples, kChunk)) {}

void TraceHistory::setCap(uint64_t capSamples) {
  cap_ = std::max<uint64_t>(capSamples, kChunk);
  dropBeyondCap();
}

// Drops the oldest chunk as long as the rest still holds the cap.
void TraceHistory::dropBeyondCap() {
  // The oldest chunk goes only while the remaining chunks still hold at least the cap, so size()
  // never falls below the cap. With cap 65536 and two full chunks, 131072 - 65536 >= 65536, so one
  // is dropped. The last chunk is never dropped.
  while (chunks_.size() > 1 && size() - chunks_.front()->samples.size() >= cap_) {
    dropped_ += chunks_.front()->samples.size();
    chunks_.pop_front();
  }
}

void TraceHistory::append(const TraceSample& s, uint8_t shown) {
  if (chunks_.empty() || chunks_.back()->samples.size() == kChunk) {
    chunks_.push_back(std::make_unique<Chunk>());
  }
  Chunk& c = *chunks_.back();
  const size_t i = c.samples.size();
  c.samples.push_back(s);
  c.shown.push_back(shown);
  // A new summary starts at each block boundary: sample 64 opens the second level1 entry.
  if (i % kBlock1 == 0) c.level1.emplace_back();
  if (i % kBlock2 == 0) c.level2.emplace_back();
  c.level1.back().add(s, shown);
  c.level2.back().add(s, shown);
  c.whole.add(s, shown);
  ++appended_;
  dropBeyondCap();
}

const TraceSample& TraceHistory::sample(uint64_t x) const {
  const uint64_t i = x - firstX();
  // dropped_ is a whole number of full chunks, so the offset from firstX splits directly into
  // chunk and index.
  return chunks_[i / kChunk]->samples[i % kChunk];
}

uint8_t TraceHistory::shown(uint64_t x) const {
  const uint64_t i = x - firstX();
  return chunks_[i / kChunk]->shown[i % kChunk];
}

void TraceHistory::summarizeChunk(const Chunk& c, size_t a, size_t b, TraceSummary& out) const {
  if (a == 0 && b == c.samples.size()) {
    out.add(c.whole);
    return;
  }
  // Example a = 10, b = 5000: samples 10..63, then 63 level1 blocks up to 4096, no level2 block
  // since 8192 > 5000, then 14 level1 blocks to 4992, then samples 4992..4999.
  for (; a < b && a % kBlock1 != 0; ++a) out.add(c.samples[a], c.shown[a]);
  for (; a + kBlock1 <= b && a % kBlock2 != 0; a += kBlock1) out.add(c.level1[a / kBlock1]);
  for (; a + kBlock2 <= b; a += kBlock2) out.add(c.level2[a / kBlock2]);
  for (; a + kBlock1 <= b; a += kBlock1) out.add(c.level1[a / kBlock1]);
  for (; a < b; ++a) out.add(c.samples[a], c.shown[a]);
}

void TraceHistory::summarize(uint64_t x0, uint64_t x1, TraceSummary& out) const {
  x0 = std::max(x0, firstX());
  x1 = std::min(x1, endX());
  if (x0 >= x1) return;
  uint64_t i = x0 - firstX();
  const uint64_t end = x1 - firstX();
  while (i < end) {
    const Chunk& c = *chunks_[i / kChunk];
    const size_t a = i % kChunk;
    const size_t b = static_cast<size_t>(std::min<uint64_t>(kChunk, a + (end - i)));
    summarizeChunk(c, a, b, out);
    i += b - a;
  }
}

uint64_t TraceHistory::chunkBytes() {
  return sizeof(Chunk) + sizeof(void*) + kChunk * (sizeof(TraceSample) + 1) +
         (kChunk / kBlock1 + kChunk / kBlock2) * sizeof(TraceSummary);
}

// The cap and the chunk being filled, each chunk full.
uint64_t TraceHistory::bytesFor(uint64_t samples) {
  const uint64_t capped = std::max<uint64_t>(samples, kChunk);
  // One chunk is added for the chunk being filled: 8 h = 28 800 000 samples needs 440 chunks, so
  // 441 are counted.
  return sizeof(TraceHistory) + ((capped + kChunk - 1) / kChunk + 1) * chunkBytes();
}

uint64_t TraceHistory::bytesHeld() const {
  uint64_t bytes = sizeof(*this);
  for (const auto& c : chunks_) {
    bytes += sizeof(Chunk) + sizeof(void*) + c->samples.capacity() * sizeof(TraceSample) +
             c->shown.capacity() +
             (c->level1.capacity() + c->level2.capacity()) * sizeof(TraceSummary);
  }
  return bytes;
}

}  // namespace vantor
