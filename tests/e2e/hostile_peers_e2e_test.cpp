// vantorctl integrator against hostile integrator peers on real loopback
// sockets, beside a main port that answers: a peer that sends requests and
// never reads an answer is no longer answered once 1 MiB waits for it, and
// the run says so once and stays small; a flood of random bytes on both side
// ports leaves the main link's status poll at its pace.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/loopback_addresses.h"
#include "support/loopback_device.h"

using namespace vantor;
using namespace vantor::test;

namespace {

struct CtlRun {
  int exitCode = -1;
  std::string err;
  long firstRssKb = 0;  // a second after the start
  long peakRssKb = 0;   // the most it ever held, read just before its end
};

long statusKb(qint64 pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return 0;
}

// vantorctl integrator for `seconds`, its printed traffic thrown away.
CtlRun integrator(const char* host, int seconds) {
  QProcess ctl;
  ctl.setStandardOutputFile(QProcess::nullDevice());
  ctl.start(VANTORCTL_PATH, {"--host", host, "integrator", "--seconds", QString::number(seconds)});
  CtlRun r;
  if (!ctl.waitForStarted()) return r;
  const qint64 pid = ctl.processId();
  QElapsedTimer timer;
  timer.start();
  while (!ctl.waitForFinished(100)) {
    if (timer.elapsed() > (seconds + 20) * 1000) {
      ctl.kill();
      ctl.waitForFinished();
      return r;
    }
    if (r.firstRssKb == 0 && timer.elapsed() >= 1000) r.firstRssKb = statusKb(pid, "VmRSS:");
    if (const long peak = statusKb(pid, "VmHWM:")) r.peakRssKb = peak;
  }
  r.exitCode = ctl.exitStatus() == QProcess::NormalExit ? ctl.exitCode() : -1;
  r.err = ctl.readAllStandardError().toStdString();
  std::printf("vantorctl integrator: %ld kB after 1 s, at most %ld kB\n", r.firstRssKb,
              r.peakRssKb);
  return r;
}

// Under AddressSanitizer freed blocks wait in its quarantine (256 MB by
// default) before they are reused, so a sanitized run's resident memory says
// nothing about what the program itself holds: its bounds are checked in the
// plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryIsTheProgramsOwn = false;
#else
constexpr bool kResidentMemoryIsTheProgramsOwn = true;
#endif

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(HostilePeersE2e, APeerThatReadsNoAnswerIsNoLongerAnsweredAndSaidOnce) {
  const char* host = loopback::kHostilePeersE2e.host(0);
  MainPortDevice device(host, TableDevice{}, 0);
  SidePortPeer rec(host, 49000), mob(host, 46000);
  ASSERT_TRUE(device.listening() && rec.listening() && mob.listening());
  rec.setMode(SidePortPeer::Mode::DeafRequests);

  const CtlRun r = integrator(host, 6);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(count(r.err, "Stopped answering"), 1u) << r.err;
  EXPECT_NE(r.err.find(std::string(host) + ":49000"), std::string::npos) << r.err;
  EXPECT_GT(rec.written(), 1u << 20);
  // What waits for the peer is bounded: the run grows by little more than 1 MiB.
  if (kResidentMemoryIsTheProgramsOwn) {
    EXPECT_LT(r.peakRssKb - r.firstRssKb, 8 * 1024)
        << "from " << r.firstRssKb << " kB to a peak of " << r.peakRssKb << " kB";
  }
}

TEST(HostilePeersE2e, AFloodOnBothSidePortsLeavesTheStatusPollAtItsPace) {
  const char* host = loopback::kHostilePeersE2e.host(1);
  MainPortDevice device(host, TableDevice{}, 0);
  SidePortPeer rec(host, 49000), mob(host, 46000);
  ASSERT_TRUE(device.listening() && rec.listening() && mob.listening());
  rec.setMode(SidePortPeer::Mode::RandomBytes);
  mob.setMode(SidePortPeer::Mode::RandomBytes);

  const CtlRun r = integrator(host, 8);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(rec.written() + mob.written(), 4u << 20);
  std::printf("status polls answered: %d; flooded: %.1f MB\n", device.replies(51),
              double(rec.written() + mob.written()) / 1e6);
  // The status poll goes out once a second: at least 6 of them in 8 s.
  EXPECT_GE(device.replies(51), 6);
  if (kResidentMemoryIsTheProgramsOwn) {
    EXPECT_LT(r.peakRssKb - r.firstRssKb, 16 * 1024)
        << "from " << r.firstRssKb << " kB to a peak of " << r.peakRssKb << " kB";
  }
}
