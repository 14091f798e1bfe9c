#pragma once
// Stand-ins for the device on real loopback sockets, each on a thread of its
// own, for tests that load the tool's event loop from outside:
//   MainPortDevice  the main port 47000: answers the version, the status poll,
//                   the table list and the descriptors of a TableDevice, each
//                   reply after a set delay, as a device across a network does.
//   SidePortPeer    one integrator port (49000 or 46000): accepts the tool's
//                   connection, then stays quiet, floods it with random bytes,
//                   or sends it integrator requests and never reads an answer.
// Both take the tool's connection again after it reconnects.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "support/table_device.h"

namespace vantor::test {

class LoopbackServer {
 public:
  LoopbackServer(const std::string& host, uint16_t port);
  virtual ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool listening() const { return listener_ >= 0; }
  // True while the tool's connection is open.
  bool connected() const { return connected_; }

 protected:
  // Starts the thread; the derived class calls it last in its constructor.
  void start();
  // Ends the thread; the derived class calls it first in its destructor.
  void stop();
  bool stopping() const { return stop_; }
  // Serves one accepted connection until the peer closes it or the server stops.
  virtual void serve(int fd) = 0;
  // Writes all of `bytes` unless the peer closes or the server stops first.
  bool writeAll(int fd, const uint8_t* bytes, size_t size);

 private:
  void run();

  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> connected_{false};
  std::thread thread_;
};

class MainPortDevice final : public LoopbackServer {
 public:
  MainPortDevice(const std::string& host, TableDevice tables, int replyDelayMs);
  ~MainPortDevice() override { stop(); }

  int replies(int code) const;

 private:
  void serve(int fd) override;
  Bytes payload(int code, const Bytes& params) const;

  TableDevice tables_;
  int delayMs_;
  mutable std::mutex mutex_;
  int replies_[256] = {};
};

class SidePortPeer final : public LoopbackServer {
 public:
  enum class Mode { Quiet, RandomBytes, DeafRequests };

  SidePortPeer(const std::string& host, uint16_t port);
  ~SidePortPeer() override { stop(); }

  void setMode(Mode mode) { mode_ = mode; }
  // Bytes written to the tool so far, over every connection.
  uint64_t written() const { return written_; }

 private:
  void serve(int fd) override;

  std::atomic<Mode> mode_{Mode::Quiet};
  std::atomic<uint64_t> written_{0};
};

}  // namespace vantor::test
