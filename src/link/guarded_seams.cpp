/*
 * Wraps the sockets and timers of another Seams, so that each socket event and timer tick runs
 * through runEventGuarded and a socket stops writing once its peer has left too much unread.
 * GuardedSocket registers itself as the inner socket's listener and passes each event on to the
 * listener set on it; its other calls go straight to the inner socket. GuardedTimer wraps its
 * callback the same way.
 */
#include "link/guarded_seams.h"

#include <exception>

#include "base/text_format.h"

namespace vantor {

// An exception derived from std::exception shows its what() text, and any other thrown value shows
// a fixed text. In either case the call returns normally.
void runEventGuarded(Shell& shell, const std::function<void()>& event) {
  try {
    event();
  } catch (const std::exception& e) {
    shell.alert(e.what());
  } catch (...) {
    shell.alert("Unknown error");
  }
}

namespace {

class GuardedSocket final : public Socket, private SocketListener {
 public:
  GuardedSocket(std::unique_ptr<Socket> inner, Shell& shell)
      : inner_(std::move(inner)), shell_(shell) {
    inner_->setListener(this);
  }
  // Detaching here leaves the inner socket without a pointer to this destroyed wrapper.
  ~GuardedSocket() override { inner_->setListener(nullptr); }

  // The listener is kept here and not passed to the inner socket; while it is null, forward drops
  // every event.
  void setListener(SocketListener* listener) override { listener_ = listener; }
  void open(const std::string& host, uint16_t port) override {
    // The port is recorded only when the socket is not connected, so an open on a live connection
    // does not change the port named in the text.
    if (!inner_->connected()) port_ = port;
    inner_->open(host, port);
  }
  void close() override { inner_->close(); }
  void write(ByteView bytes) override {
    // Once stopped, writes are dropped without a word, so the log and the alert come once per
    // connection.
    if (stopped_) return;
    // The check runs on what is already queued: a write goes through while at most 1 MiB waits,
    // and the first write after that sets stopped_. For example, 1,100,000 bytes queued show as
    // 1074 KiB.
    if (inner_->connected() && inner_->bytesToWrite() > GuardedSeams::kMaxUnsentBytes) {
      stopped_ = true;
      const std::string text = format(
          "Stopped answering %s:%u: it left %zu KiB unread; nothing more is sent to it "
          "until it connects again",
          inner_->peerAddress().c_str(), port_, inner_->bytesToWrite() >> 10);
      shell_.log(text);
      shell_.alert(text);
      return;
    }
    inner_->write(bytes);
  }
  size_t bytesToWrite() const override { return inner_->bytesToWrite(); }
  bool connected() const override { return inner_->connected(); }
  uint16_t localPort() const override { return inner_->localPort(); }
  std::string localAddress() const override { return inner_->localAddress(); }
  std::string peerAddress() const override { return inner_->peerAddress(); }

 private:
  template <typename F>
  void forward(F&& call) {
    if (!listener_) return;
    // The lambda captures by reference, which holds because the call completes before forward
    // returns.
    runEventGuarded(shell_, [&] { call(*listener_); });
  }
  void socketConnecting() override {
    forward([](SocketListener& l) { l.socketConnecting(); });
  }
  void socketConnected() override {
    stopped_ = false;  // a new connection, perhaps a new peer
    forward([](SocketListener& l) { l.socketConnected(); });
  }
  void socketDisconnected() override {
    forward([](SocketListener& l) { l.socketDisconnected(); });
  }
  void socketRead(ByteView bytes) override {
    forward([&](SocketListener& l) { l.socketRead(bytes); });
  }
  void socketWritten() override {
    forward([](SocketListener& l) { l.socketWritten(); });
  }
  void socketSent(size_t bytes) override {
    forward([bytes](SocketListener& l) { l.socketSent(bytes); });
  }
  void socketError(const std::string& text) override {
    forward([&](SocketListener& l) { l.socketError(text); });
  }
  void socketClosedByPeer(const std::string& text) override {
    forward([&](SocketListener& l) { l.socketClosedByPeer(text); });
  }

  std::unique_ptr<Socket> inner_;
  Shell& shell_;
  SocketListener* listener_ = nullptr;
  uint16_t port_ = 0;     // the port it was opened on, for the text
  bool stopped_ = false;  // its peer left too much unread: nothing more is written
};

class GuardedTimer final : public Timer {
 public:
  GuardedTimer(std::unique_ptr<Timer> inner, Shell& shell)
      : inner_(std::move(inner)), shell_(shell) {}
  void setCallback(std::function<void()> tick) override {
    // The callback captures a moved copy of tick; a null tick makes each fire do nothing.
    inner_->setCallback([this, tick = std::move(tick)] {
      if (tick) runEventGuarded(shell_, tick);
    });
  }
  void setInterval(int ms) override { inner_->setInterval(ms); }
  int interval() const override { return inner_->interval(); }
  void setEnabled(bool on) override { inner_->setEnabled(on); }
  bool enabled() const override { return inner_->enabled(); }

 private:
  std::unique_ptr<Timer> inner_;
  Shell& shell_;
};

}  // namespace

std::unique_ptr<Socket> GuardedSeams::makeSocket() {
  return std::make_unique<GuardedSocket>(inner_.makeSocket(), shell_);
}

std::unique_ptr<Timer> GuardedSeams::makeTimer() {
  return std::make_unique<GuardedTimer>(inner_.makeTimer(), shell_);
}

}  // namespace vantor
