/*
 * Wraps each socket the inner seams make so its connection is recorded to whatever capture is set
 * on the CaptureSeams at connect time. The wrapper takes the inner socket's listener slot and
 * forwards every event to its own listener. On connect it asks that capture for a connection
 * number, then reports writes, reads and the close under that number with the clock's time. An id_
 * of 0, or a capture since replaced on the seams, stops the recording without touching the old
 * capture.
 */
#include "capture/capture_seams.h"

namespace vantor {

namespace {

class RecordingSocket final : public Socket, private SocketListener {
 public:
  RecordingSocket(std::unique_ptr<Socket> inner, CaptureSeams& seams)
      : inner_(std::move(inner)), seams_(seams) {
    // From here on, the inner socket's events reach this wrapper first; it records them, then
    // passes them on.
    inner_->setListener(this);
  }
  ~RecordingSocket() override {
    // Detached first so the inner socket reports nothing to a wrapper being destroyed. end()
    // records the close if the connection is still being recorded.
    inner_->setListener(nullptr);
    end(false);
  }

  void setListener(SocketListener* listener) override { listener_ = listener; }
  void open(const std::string& host, uint16_t port) override {
    // Kept only for a new connect. port_ becomes the peer's port in the capture, and host_ stands
    // in when the inner socket reports no peer address.
    if (!inner_->connected()) {
      host_ = host;
      port_ = port;
    }
    inner_->open(host, port);
  }
  void close() override {
    end(false);
    inner_->close();
  }
  void write(ByteView bytes) override {
    // Only bytes on a live connection are recorded, and they are recorded before the inner write
    // goes out.
    if (TcpCapture* c = recording(); c && inner_->connected()) c->sent(id_, bytes, now());
    inner_->write(bytes);
  }
  size_t bytesToWrite() const override { return inner_->bytesToWrite(); }
  bool connected() const override { return inner_->connected(); }
  uint16_t localPort() const override { return inner_->localPort(); }
  std::string localAddress() const override { return inner_->localAddress(); }
  std::string peerAddress() const override { return inner_->peerAddress(); }

 private:
  int64_t now() const { return seams_.clock().epochUs(); }
  // The capture this socket's connection is recorded to, if that is still the one set.
  TcpCapture* recording() const {
    // Comparing with the seams' current capture cuts a connection off once another capture, or
    // none, is set, so an older capture that may be gone is never called.
    return id_ != 0 && capture_ == seams_.capture() ? capture_ : nullptr;
  }
  void end(bool byPeer) {
    if (TcpCapture* c = recording()) c->closed(id_, byPeer, now());
    // Reset so a later close(), disconnect or the destructor records no second close.
    id_ = 0;
  }

  void socketConnecting() override {
    if (listener_) listener_->socketConnecting();
  }
  void socketConnected() override {
    // The capture is read at connect time, so a capture set afterwards records only connections
    // made after it.
    capture_ = seams_.capture();
    const std::string peer = inner_->peerAddress();
    const auto localIp = parseIpv4(inner_->localAddress());
    const auto peerIp = parseIpv4(peer.empty() ? host_ : peer);
    // Both addresses must parse as IPv4; otherwise id_ stays 0 and the connection only passes
    // through.
    if (capture_ && localIp && peerIp)
      id_ = capture_->opened({*localIp, inner_->localPort()}, {*peerIp, port_}, now());
    if (listener_) listener_->socketConnected();
  }
  void socketDisconnected() override {
    end(false);
    if (listener_) listener_->socketDisconnected();
  }
  void socketRead(ByteView bytes) override {
    if (TcpCapture* c = recording()) c->received(id_, bytes, now());
    if (listener_) listener_->socketRead(bytes);
  }
  void socketWritten() override {
    if (listener_) listener_->socketWritten();
  }
  void socketSent(size_t bytes) override {
    if (listener_) listener_->socketSent(bytes);
  }
  void socketError(const std::string& text) override {
    if (listener_) listener_->socketError(text);
  }
  void socketClosedByPeer(const std::string& text) override {
    // byPeer true makes the peer's FIN come first in the recorded close.
    end(true);
    if (listener_) listener_->socketClosedByPeer(text);
  }

  std::unique_ptr<Socket> inner_;
  CaptureSeams& seams_;
  SocketListener* listener_ = nullptr;
  std::string host_;
  uint16_t port_ = 0;
  TcpCapture* capture_ = nullptr;
  int id_ = 0;  // the connection in capture_; 0: not recorded
};

}  // namespace

std::unique_ptr<Socket> CaptureSeams::makeSocket() {
  return std::make_unique<RecordingSocket>(inner_.makeSocket(), *this);
}

}  // namespace vantor
