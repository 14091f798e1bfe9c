#pragma once
// A capture of every connection the tool makes, as a pcapng file: held in
// memory up to a cap (the window's "Save..." writes it out), or streamed to a
// file as it happens (vantorctl --capture), so memory stays bounded either way.
#include <cstdio>
#include <memory>
#include <string>

#include "base/bytes.h"
#include "capture/pcapng_writer.h"
#include "capture/tcp_capture.h"

namespace vantor {

class TrafficCapture {
 public:
  static constexpr size_t kMemoryCap = size_t{32} << 20;

  // In memory, the first `capBytes` of the file at most.
  explicit TrafficCapture(size_t capBytes = kMemoryCap);
  // Streamed to `path`; check error() before use.
  explicit TrafficCapture(const std::string& path);
  ~TrafficCapture();
  TrafficCapture(const TrafficCapture&) = delete;
  TrafficCapture& operator=(const TrafficCapture&) = delete;

  TcpCapture& tcp() { return tcp_; }
  // Why the file could not be opened or written; empty while all is well.
  const std::string& error() const { return error_; }
  // In memory: the file so far, and whether packets were dropped at the cap.
  const Bytes& bytes() const { return bytes_; }
  bool full() const { return full_; }
  // The text a user sees about a capture that stopped at the cap; empty if none.
  std::string fullText() const;

 private:
  void put(ByteView block);

  size_t cap_ = 0;
  std::FILE* file_ = nullptr;
  Bytes bytes_;
  bool full_ = false;
  std::string error_;
  PcapngWriter writer_;
  TcpCapture tcp_{writer_};
};

}  // namespace vantor
