#pragma once
// Seams whose sockets report what they exchange to a TcpCapture: the connect
// with the local and the peer's address and port, every byte written and read,
// and the close, each with the clock's time. Timers and the clock pass through.
// Without a capture set the sockets only pass everything on.
#include <memory>

#include "capture/tcp_capture.h"
#include "capture/traffic_capture.h"
#include "link/seams.h"

namespace vantor {

class CaptureSeams final : public Seams {
 public:
  explicit CaptureSeams(Seams& inner) : inner_(inner) {}
  std::unique_ptr<Socket> makeSocket() override;
  std::unique_ptr<Timer> makeTimer() override { return inner_.makeTimer(); }
  Clock& clock() override { return inner_.clock(); }

  // Connections made from now on are recorded to `capture` (nullptr: none).
  // The capture outlives the sockets' recording or is unset before it ends.
  void setCapture(TcpCapture* capture) { capture_ = capture; }
  TcpCapture* capture() const { return capture_; }
  // Records from now on to `capture`, kept here: these seams outlive every
  // socket they made, so the capture hears each connection's end.
  void record(std::unique_ptr<TrafficCapture> capture) {
    owned_ = std::move(capture);
    capture_ = owned_ ? &owned_->tcp() : nullptr;
  }
  // The capture given to record(), if any.
  const TrafficCapture* recording() const { return owned_.get(); }

 private:
  Seams& inner_;
  TcpCapture* capture_ = nullptr;
  std::unique_ptr<TrafficCapture> owned_;
};

}  // namespace vantor
