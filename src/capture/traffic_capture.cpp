/*
 * Collects the pcapng writer's blocks, either into a file or into memory up to cap_. It keeps the
 * first open or write error in error_ and notes when the memory cap cut the capture short.
 */
#include "capture/traffic_capture.h"

#include <cerrno>
#include <cstring>

#include "base/text_format.h"

namespace vantor {

TrafficCapture::TrafficCapture(size_t capBytes)
    : cap_(capBytes), writer_([this](ByteView b) { put(b); }) {}

TrafficCapture::TrafficCapture(const std::string& path)
    : file_(std::fopen(path.c_str(), "wb")),
      error_(file_ ? "" : format("cannot write %s: %s", path.c_str(), std::strerror(errno))),
      writer_([this](ByteView b) { put(b); }) {}

TrafficCapture::~TrafficCapture() {
  if (file_) std::fclose(file_);
}

std::string TrafficCapture::fullText() const {
  if (!full_) return {};
  // Example: a cap of 32 MiB reads "32 MiB"; a cap of 1000 reads "1000 bytes".
  const std::string size =
      cap_ >= (size_t{1} << 20) ? format("%zu MiB", cap_ >> 20) : format("%zu bytes", cap_);
  return format("The capture holds only the first %s of the traffic; later packets were not kept.",
                size.c_str());
}

void TrafficCapture::put(ByteView block) {
  if (file_) {
    if (std::fwrite(block.data(), 1, block.size(), file_) != block.size() ||
        std::fflush(file_) != 0) {
      if (error_.empty()) error_ = format("cannot write the capture: %s", std::strerror(errno));
    }
    return;
  }
  if (!error_.empty()) return;  // the file could not be opened
  // Once one block does not fit, every later block is dropped too, so the kept bytes end on a
  // whole block.
  if (full_ || bytes_.size() + block.size() > cap_) {
    full_ = true;
    return;
  }
  bytes_.insert(bytes_.end(), block.begin(), block.end());
}

}  // namespace vantor
