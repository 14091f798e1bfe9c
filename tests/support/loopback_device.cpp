#include "support/loopback_device.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>

#include "peripherals/integrator_frame.h"
#include "support/fakes.h"

namespace vantor::test {

namespace {

constexpr int kPollMs = 20;

int listenOn(const std::string& host, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 || (ntohl(a.sin_addr.s_addr) >> 24) != 127)
    return -1;  // loopback only
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // SO_REUSEADDR lets a later test bind the same address while connections of an earlier one still
  // linger in TIME_WAIT.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // A small receive buffer, inherited by the connection: a peer that reads
  // nothing is full soon.
  const int small = 16 * 1024;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  // If bind or listen fails, the socket is closed and listener_ stays -1, so listening() reports
  // false.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Gives true only when poll reports the one descriptor ready; a timeout or an error both give
// false.
bool readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

}  // namespace

LoopbackServer::LoopbackServer(const std::string& host, uint16_t port)
    : listener_(listenOn(host, port)) {}

LoopbackServer::~LoopbackServer() {
  if (listener_ >= 0) ::close(listener_);
}

void LoopbackServer::start() {
  // With no listener no thread exists, so stop() finds nothing to join.
  if (listener_ >= 0) thread_ = std::thread([this] { run(); });
}

void LoopbackServer::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void LoopbackServer::run() {
  // Connections are served one after another: a second client waits in the listen backlog until
  // the first one ends.
  while (!stop_) {
    if (!readable(listener_, kPollMs)) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    connected_ = true;
    serve(fd);
    connected_ = false;
    ::close(fd);
  }
}

bool LoopbackServer::writeAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    if (stop_) return false;
    pollfd p{fd, POLLOUT, 0};
    // The poll timeout returns to the stop check every 20 ms while the peer's receive window stays
    // full.
    if (::poll(&p, 1, kPollMs) != 1) continue;
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test process; a partial send moves the pointer on and loops.
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // A zero-byte send or any error other than EAGAIN or EINTR means the peer is gone.
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

MainPortDevice::MainPortDevice(const std::string& host, TableDevice tables, int replyDelayMs)
    : LoopbackServer(host, 47000), tables_(std::move(tables)), delayMs_(replyDelayMs) {
  start();
}

int MainPortDevice::replies(int code) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Masking keeps the index within the 256 counters.
  return replies_[code & 0xFF];
}

Bytes MainPortDevice::payload(int code, const Bytes& params) const {
  switch (code) {
    case 70: {
      const std::string version = " RW4000 loopback";
      Bytes text(version.begin(), version.end());
      text.push_back(0);
      return text;
    }
    case 51:
      return Bytes(56, 0);
    case 62:
      return tables_.tableList();
    case 64:
      // Command 64 needs the table and row bytes; a shorter request gets an empty payload.
      return params.size() >= 2 ? tables_.descriptor(params[0], params[1]) : Bytes{};
    default:
      return {};
  }
}

// Requests are cut by their length field: STX IDS IDM CNH CNL PNH PNL CMD,
// the parameters, CKH CKL ETX.
void MainPortDevice::serve(int fd) {
  Bytes in;
  uint8_t buffer[4096];
  while (!stopping()) {
    if (!readable(fd, kPollMs)) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return;
    in.insert(in.end(), buffer, buffer + n);
    for (;;) {
      // Drops everything before the next STX byte (0x02), so stray bytes between frames are
      // skipped.
      in.erase(in.begin(), std::find(in.begin(), in.end(), uint8_t{0x02}));
      if (in.size() < 8) break;
      // Header of 8 bytes, a big-endian parameter count in bytes 5 and 6, then 3 trailing bytes:
      // two parameters give 8 + 2 + 3 = 13. The checksum is not checked.
      const size_t total = 8 + (size_t{in[5]} << 8 | in[6]) + 3;
      if (in.size() < total) break;
      const int code = in[7];
      const Bytes params(in.begin() + 8, in.begin() + static_cast<std::ptrdiff_t>(total) - 3);
      in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(total));
      // The delay is slept before every reply, and the stop flag is not looked at during the
      // sleep.
      if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
      const Bytes reply = replyFrame(code, payload(code, params));
      if (!writeAll(fd, reply.data(), reply.size())) return;
      std::lock_guard<std::mutex> lock(mutex_);
      // A reply counts only once it has been written in full.
      ++replies_[code];
    }
  }
}

SidePortPeer::SidePortPeer(const std::string& host, uint16_t port) : LoopbackServer(host, port) {
  start();
}

void SidePortPeer::serve(int fd) {
  // A fixed seed makes the 64 KiB of noise the same on every run.
  Bytes noise(64 * 1024);
  std::mt19937 random(14);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  Bytes requests;
  const Bytes request = frameIntegratorText("060");
  // Framed "060" requests are repeated until they fill at least as many bytes as the noise.
  while (requests.size() < noise.size())
    requests.insert(requests.end(), request.begin(), request.end());

  uint8_t sink[4096];
  while (!stopping()) {
    const Mode mode = mode_;
    // Whatever the tool sends is read, except by a peer that reads nothing.
    if (mode != Mode::DeafRequests && readable(fd, mode == Mode::Quiet ? kPollMs : 0)) {
      const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
      // recv returning 0 means the tool closed the connection.
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
    }
    if (mode == Mode::Quiet) continue;
    const Bytes& out = mode == Mode::RandomBytes ? noise : requests;
    // The whole buffer is written on every turn of the loop, and written_ adds it up across
    // connections.
    if (!writeAll(fd, out.data(), out.size())) return;
    written_ += out.size();
  }
}

}  // namespace vantor::test
