#pragma once
// Stand-ins for a device on a loopback address, for what rw4000-sim does not
// do: a port whose connects never complete, and replies scripted byte for byte.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantor::e2e {

// A listening socket on HOST:PORT whose accept queue is filled and never
// accepted from, so a further connect stays unanswered (its SYNs are dropped).
class StalledListener {
 public:
  StalledListener(const std::string& host, uint16_t port);
  ~StalledListener();
  StalledListener(const StalledListener&) = delete;
  StalledListener& operator=(const StalledListener&) = delete;

  // True once a connect of its own was seen not to complete.
  bool stalled() const { return stalled_; }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  bool stalled_ = false;
};

// A device on HOST:PORT, on its own thread: it accepts one connection and
// answers the first bytes it reads with `reply`, in one write; then it reads
// until the peer closes.
class ScriptedDevice {
 public:
  ScriptedDevice(const std::string& host, uint16_t port, std::string reply);
  ~ScriptedDevice();
  ScriptedDevice(const ScriptedDevice&) = delete;
  ScriptedDevice& operator=(const ScriptedDevice&) = delete;

  bool listening() const { return listener_ >= 0; }
  // Ends the device (call it once the peer is done) and says whether the
  // reply was written whole. Reading the flag while the device still runs
  // would race with the write that sets it.
  bool answered();

 private:
  void serve();

  int listener_ = -1;
  std::string reply_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> answered_{false};
  std::thread thread_;
};

// A device on HOST:PORT, on its own thread, that answers every read with what
// `answer` gives for the bytes read (nothing: no answer), one connection after
// another, as long as it lives. `answer` runs on the device's thread.
class AnsweringDevice {
 public:
  using Answer = std::function<std::optional<std::string>(const std::string& request)>;
  AnsweringDevice(const std::string& host, uint16_t port, Answer answer);
  ~AnsweringDevice();
  AnsweringDevice(const AnsweringDevice&) = delete;
  AnsweringDevice& operator=(const AnsweringDevice&) = delete;

  bool listening() const { return listener_ >= 0; }
  // Reads so far, answered or not.
  int requests() const { return requests_; }

 private:
  void serve();

  int listener_ = -1;
  Answer answer_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// Waits until a connection to HOST:PORT is established (the listener on it
// accepted a peer), as the system's TCP table shows it; false at the deadline.
bool waitForConnectionTo(const std::string& host, uint16_t port,
                         std::chrono::milliseconds deadline = std::chrono::seconds(10));

}  // namespace vantor::e2e
