#include "loopback_peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vantor::e2e {

namespace {

sockaddr_in loopbackAddress(const std::string& host, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 || (ntohl(a.sin_addr.s_addr) >> 24) != 127)
    a.sin_family = AF_UNSPEC;  // only loopback; anything else fails to bind or connect
  return a;
}

int listenOn(const std::string& host, uint16_t port, int backlog) {
  const sockaddr_in a = loopbackAddress(host, port);
  if (a.sin_family != AF_INET) return -1;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(fd, backlog) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Polls one descriptor; true when it is ready for `events` within `ms`.
bool ready(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, ms) == 1;
}

}  // namespace

StalledListener::StalledListener(const std::string& host, uint16_t port) {
  listener_ = listenOn(host, port, 0);
  if (listener_ < 0) return;
  const sockaddr_in a = loopbackAddress(host, port);
  // The queue holds a kernel-chosen few; connect until one stays pending.
  for (int i = 0; i < 16 && !stalled_; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    fillers_.push_back(fd);
    // A connect that completes at once was queued; the loop keeps filling.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) continue;
    // Any other error ends the constructor with stalled() false.
    if (errno != EINPROGRESS) return;
    // Not writable within 300 ms means the handshake is not being answered, so the queue is full
    // and the loop stops.
    stalled_ = !ready(fd, POLLOUT, 300);
  }
}

StalledListener::~StalledListener() {
  for (int fd : fillers_) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
}

ScriptedDevice::ScriptedDevice(const std::string& host, uint16_t port, std::string reply)
    : reply_(std::move(reply)) {
  listener_ = listenOn(host, port, 1);
  if (listener_ >= 0) thread_ = std::thread([this] { serve(); });
}

ScriptedDevice::~ScriptedDevice() {
  // stop_ is set before joining so the thread's 50 ms polls see it and return.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

bool ScriptedDevice::answered() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  return answered_;
}

void ScriptedDevice::serve() {
  int peer = -1;
  while (!stop_ && peer < 0)
    if (ready(listener_, POLLIN, 50)) peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  while (!stop_ && peer >= 0) {
    if (!ready(peer, POLLIN, 50)) continue;
    char buffer[512];
    const ssize_t n = ::read(peer, buffer, sizeof buffer);
    if (n <= 0) break;
    // Only the first read is answered; later reads are drained until the peer closes or stop_ is
    // set.
    if (!answered_) {
      answered_ =
          ::write(peer, reply_.data(), reply_.size()) == static_cast<ssize_t>(reply_.size());
    }
  }
  if (peer >= 0) ::close(peer);
}

AnsweringDevice::AnsweringDevice(const std::string& host, uint16_t port, Answer answer)
    : answer_(std::move(answer)) {
  listener_ = listenOn(host, port, 4);
  if (listener_ >= 0) thread_ = std::thread([this] { serve(); });
}

AnsweringDevice::~AnsweringDevice() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

void AnsweringDevice::serve() {
  while (!stop_) {
    // Connections are served one at a time: the next one is accepted only after this one closes or
    // fails.
    if (!ready(listener_, POLLIN, 50)) continue;
    const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    while (!stop_ && peer >= 0) {
      if (!ready(peer, POLLIN, 50)) continue;
      char buffer[4096];
      const ssize_t n = ::read(peer, buffer, sizeof buffer);
      if (n <= 0) break;
      // Counted before answer_ runs, so reads answered with nothing count too.
      ++requests_;
      const std::optional<std::string> reply = answer_(std::string(buffer, static_cast<size_t>(n)));
      if (reply && ::write(peer, reply->data(), reply->size()) < 0) break;
    }
    if (peer >= 0) ::close(peer);
  }
}

bool waitForConnectionTo(const std::string& host, uint16_t port,
                         std::chrono::milliseconds deadline) {
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  // /proc/net/tcp writes the local end as the address word in memory order and
  // the port, both in hex; state 01 is an established connection.
  char local[16];
  std::snprintf(local, sizeof local, "%08X:%04X", address.s_addr, port);
  const auto end = std::chrono::steady_clock::now() + deadline;
  do {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the column names
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, localEnd, remoteEnd, state;
      fields >> slot >> localEnd >> remoteEnd >> state;
      // The listening socket itself is in state 0A, so only an accepted connection matches.
      if (localEnd == local && state == "01") return true;
    }
    ::poll(nullptr, 0, 20);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

}  // namespace vantor::e2e
