#pragma once
// Every loopback address a test, a simulator test or a benchmark listens on or
// connects to over real sockets, in one table. A test takes its addresses from
// its own range here, never from a literal, and the table is checked when it
// compiles: no two ranges share an address, so the tests can run side by side.
// Two ranges may share addresses only when both name the same CTest
// RESOURCE_LOCK, which keeps their tests from running at the same time.
// Tests on fake sockets open nothing; their addresses are only text.
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantor::test {

// The texts "127.0.0.0" .. "127.0.0.255", kept for the whole run.
struct LoopbackTexts {
  char text[256][16]{};
  constexpr LoopbackTexts() {
    const std::string_view prefix = "127.0.0.";
    for (int octet = 0; octet < 256; ++octet) {
      char* t = text[octet];
      size_t at = 0;
      for (char c : prefix) t[at++] = c;
      if (octet >= 100) t[at++] = static_cast<char>('0' + octet / 100);
      if (octet >= 10) t[at++] = static_cast<char>('0' + octet / 10 % 10);
      t[at] = static_cast<char>('0' + octet % 10);
    }
  }
};
inline constexpr LoopbackTexts kLoopbackTexts;

struct LoopbackRange {
  std::string_view user;
  int first, last;          // 127.0.0.first .. 127.0.0.last
  std::string_view lock{};  // the CTest RESOURCE_LOCK of its tests, if any

  constexpr int size() const { return last - first + 1; }
  // The i-th address of the range, as "127.0.0.N".
  constexpr const char* host(int i) const {
    if (i < 0 || i >= size()) throw std::out_of_range("no such address in this test's range");
    return kLoopbackTexts.text[first + i];
  }
};

namespace loopback {

// The socket test of rw4000-sim counts up from 201, one address per case, and
// reaches the firmware ranges: all of them hold the lock loopback-201-up.
inline constexpr std::string_view kLock201Up = "loopback-201-up";

// vantorctl against rw4000-sim.
inline constexpr LoopbackRange kVantorctlE2e{"e2e vantorctl", 20, 44};
// The shell test of the Wireshark dissector; tests/CMakeLists.txt reads this line.
inline constexpr LoopbackRange kWiresharkDissector{"wireshark dissector", 50, 53};
inline constexpr LoopbackRange kLinkBench{"bench link", 60, 60};
inline constexpr LoopbackRange kParamsBench{"bench params", 61, 61};
// The window against rw4000-sim.
inline constexpr LoopbackRange kWindowSim{"ui window_sim", 65, 72};
// Hostile integrator peers: the window under a flood, vantorctl against them.
inline constexpr LoopbackRange kSidePortFlood{"ui side_port_flood", 76, 76};
inline constexpr LoopbackRange kHostilePeersE2e{"e2e hostile peers", 77, 79};
inline constexpr LoopbackRange kConfigE2e{"e2e config", 100, 149};
// vantorctl's writes and the write journal they leave.
inline constexpr LoopbackRange kJournalE2e{"e2e journal", 150, 150};
inline constexpr LoopbackRange kProductsE2e{"e2e products", 160, 162};
inline constexpr LoopbackRange kProductsBench{"bench products", 164, 164};
inline constexpr LoopbackRange kTraceE2e{"e2e trace", 170, 171};
inline constexpr LoopbackRange kPesoSim{"ui peso_sim", 174, 174};
inline constexpr LoopbackRange kDiagnosisE2e{"e2e diagnosis", 183, 188};
inline constexpr LoopbackRange kLogBench{"bench log", 189, 189};
inline constexpr LoopbackRange kPeripheralsE2e{"e2e peripherals", 190, 194};
inline constexpr LoopbackRange kLogFaultsE2e{"e2e log faults", 195, 200};
inline constexpr LoopbackRange kSimSocketTest{"sim socket test", 201, 215, kLock201Up};
inline constexpr LoopbackRange kFirmwareE2e{"e2e firmware", 210, 213, kLock201Up};
inline constexpr LoopbackRange kFirmwareWindowSim{"ui firmware_window", 214, 215, kLock201Up};
inline constexpr LoopbackRange kFirmwareBench{"bench firmware", 216, 216};
// vantorctl firmware against stand-in boot loaders that misbehave.
inline constexpr LoopbackRange kFirmwareFaultsE2e{"e2e firmware faults", 217, 218};
inline constexpr LoopbackRange kFirmwareWindowFaults{"ui firmware_window faults", 219, 219};
inline constexpr LoopbackRange kTerminalE2e{"e2e terminal", 220, 224};
// vantorctl against devices that send what they should not.
inline constexpr LoopbackRange kHostileDeviceE2e{"e2e hostile device", 226, 228};
inline constexpr LoopbackRange kClickBench{"bench click", 229, 229};
inline constexpr LoopbackRange kLineSimulatorE2e{"e2e line simulator", 230, 231};
inline constexpr LoopbackRange kUsersE2e{"e2e users", 235, 238};
inline constexpr LoopbackRange kLoginSim{"ui login_sim", 239, 239};
inline constexpr LoopbackRange kSnapshotE2e{"e2e snapshot", 242, 244};
inline constexpr LoopbackRange kSnapshotSim{"ui snapshot_sim", 245, 245};
inline constexpr LoopbackRange kJsonE2e{"e2e json", 250, 253};
// Snapshots a plant can trust: reject-label values kept, a lost link that
// ends the run; and the window's restore preview against the simulator.
inline constexpr LoopbackRange kSnapshotTrustE2e{"e2e snapshot trust", 155, 157};
inline constexpr LoopbackRange kSnapshotPreviewSim{"ui snapshot preview", 158, 158};
// Restores from files whose lines are not lines or that are cut short, and
// restores whose link is cut in the middle of the writing.
inline constexpr LoopbackRange kBrokenRestoreE2e{"e2e broken restores", 90, 97};
// Reject-text writes and label uploads whose link is cut in the middle.
inline constexpr LoopbackRange kLabelCutsE2e{"e2e label cuts", 84, 87};

inline constexpr std::array kAll{kVantorctlE2e,       kLinkBench,         kParamsBench,
                                 kWindowSim,          kConfigE2e,         kProductsE2e,
                                 kProductsBench,      kTraceE2e,          kPesoSim,
                                 kDiagnosisE2e,       kLogBench,          kPeripheralsE2e,
                                 kSimSocketTest,      kFirmwareE2e,       kFirmwareWindowSim,
                                 kFirmwareBench,      kTerminalE2e,       kLineSimulatorE2e,
                                 kUsersE2e,           kLoginSim,          kSnapshotE2e,
                                 kSnapshotSim,        kJsonE2e,           kWiresharkDissector,
                                 kLogFaultsE2e,       kSidePortFlood,     kHostilePeersE2e,
                                 kBrokenRestoreE2e,   kFirmwareFaultsE2e, kFirmwareWindowFaults,
                                 kHostileDeviceE2e,   kClickBench,        kSnapshotTrustE2e,
                                 kSnapshotPreviewSim, kJournalE2e,        kLabelCutsE2e};

constexpr bool wellFormed() {
  for (const LoopbackRange& r : kAll)
    if (r.first < 1 || r.first > r.last || r.last > 254) return false;
  return true;
}

constexpr bool apart() {
  for (size_t i = 0; i < kAll.size(); ++i)
    for (size_t j = i + 1; j < kAll.size(); ++j) {
      const LoopbackRange &a = kAll[i], &b = kAll[j];
      const bool overlap = a.first <= b.last && b.first <= a.last;
      if (overlap && (a.lock.empty() || a.lock != b.lock)) return false;
    }
  return true;
}

static_assert(wellFormed(), "a loopback range lies outside 127.0.0.1 .. 127.0.0.254");
static_assert(apart(), "two loopback ranges share an address without sharing a lock");

}  // namespace loopback
}  // namespace vantor::test
