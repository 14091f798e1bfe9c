// Clicks that act at once: the time from a user's click to its request on the
// wire and to its value shown, by the tool's core on the Qt seams with the
// poll tick running as in the window with mode "Off" chosen (a tick every
// 1000 ms), against rw4000-sim on loopback. Two clicks: RAM "RD" (one
// exchange; its reply shows the value) and a QX7 key (the key's exchange and
// the display read it chains; the new screen shows). The clicks come at
// pseudo-random pauses, so they fall at every phase of the poll tick. The
// floor is the device's round trip for the same exchanges with the same bytes,
// by a bare Qt client and a blocking socket, measured after each run of clicks
// against the same simulator, so each run's clicks are set against that run's
// floor.
// Usage: click_bench [--host 127.x.y.z]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "launcher/sim_process.h"
#include "peripherals/terminal_keys.h"
#include "support/core_client.h"
#include "support/floor_clients.h"
#include "support/loopback_addresses.h"
#include "support/median.h"

using namespace vantor;
using namespace vantor::bench;
using namespace vantor::test;

namespace {

constexpr int kClicks = 20;
constexpr int kRuns = 5;
constexpr int kPauseMinMs = 30, kPauseMaxMs = 1030;  // every phase of a 1000 ms tick

struct Click {
  const char* name;
  std::function<void(Device&, int index)> press;
  Cmd shownBy;  // the reply after which the value is shown
};

// The times of one kind of click over all runs, and each run's floors.
struct ClickTimes {
  std::vector<double> wireMs, shownMs, overFloorMs;
  std::vector<double> platformMs, physicalMs;  // per click, one per run
  std::vector<Exchange> exchanges;             // one click's exchanges, as the core sent them
};

double percentile95(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(values.size())));
  return values[std::max<size_t>(rank, 1) - 1];
}

// One run of kClicks clicks; appends each click's times. False on failure.
bool clickRun(const QString& host, const Click& click, std::mt19937& random, ClickTimes& times,
              std::vector<double>& shownThisRun) {
  std::uniform_int_distribution<int> pause(kPauseMinMs, kPauseMaxMs);
  QElapsedTimer clock;
  qint64 clickedNs = 0;
  bool onWire = false;
  int index = 0;
  std::vector<Exchange> exchanges;
  bool learning = times.exchanges.empty();  // the first click's exchanges are kept
  const auto ms = [&] { return static_cast<double>(clock.nsecsElapsed() - clickedNs) / 1e6; };
  std::function<void(Device&)> press = [&](Device& d) {
    clickedNs = clock.nsecsElapsed();
    onWire = false;
    click.press(d, index);
  };
  const double seconds = coreChain(
      host,
      [&](Device& d) {
        clock.start();
        d.connection.SelAutoClick(PollMode::Off);  // a tick every 1000 ms, as mode Off chosen
        d.channel.onRequestSent.connect([&](Cmd, ByteView frame) {
          if (learning) exchanges.push_back({Bytes(frame.begin(), frame.end()), 0});
          if (onWire) return;
          onWire = true;
          times.wireMs.push_back(ms());
        });
        d.channel.onReply.connect([&](Cmd code, ByteView frame) {
          if (!learning || exchanges.empty()) return;
          exchanges.back().replyBytes = frame.size();
          if (code == click.shownBy) learning = false;
        });
        press(d);
      },
      [&](Device& d, Cmd code) {
        if (code != click.shownBy) return false;
        times.shownMs.push_back(ms());
        shownThisRun.push_back(times.shownMs.back());
        if (++index == kClicks) return true;
        QTimer::singleShot(pause(random), [&] { press(d); });
        return false;
      });
  if (times.exchanges.empty()) times.exchanges = exchanges;
  return seconds >= 0 && static_cast<int>(shownThisRun.size()) == kClicks;
}

bool measure(const QString& host, const Click& click, std::mt19937& random, ClickTimes& times) {
  for (int run = 0; run < kRuns; ++run) {
    std::vector<double> shown;
    if (!clickRun(host, click, random, times, shown)) return false;
    std::vector<Exchange> floorExchanges;
    for (int i = 0; i < kClicks; ++i)
      floorExchanges.insert(floorExchanges.end(), times.exchanges.begin(), times.exchanges.end());
    const double platform = platformFloor(host, 47000, floorExchanges);
    const double physical = physicalFloor(host, 47000, floorExchanges);
    if (platform < 0 || physical < 0) return false;
    const double floorMs = platform * 1e3 / kClicks;
    times.platformMs.push_back(floorMs);
    times.physicalMs.push_back(physical * 1e3 / kClicks);
    for (double s : shown) times.overFloorMs.push_back(s - floorMs);
  }
  return true;
}

void report(const Click& click, const ClickTimes& t) {
  const double floor = median(t.platformMs);
  std::printf("%s: %d clicks x %d runs, %zu exchange(s) per click\n", click.name, kClicks, kRuns,
              t.exchanges.size());
  const auto line = [](const char* name, const std::vector<double>& v) {
    std::printf("  %-30s median %8.2f ms   p95 %8.2f ms\n", name, median(v), percentile95(v));
  };
  line("click -> request on the wire", t.wireMs);
  line("click -> value shown", t.shownMs);
  line("shown - platform floor", t.overFloorMs);
  std::printf("  %-30s platform %6.2f ms   physical %6.2f ms per click\n", "device round trip",
              floor, median(t.physicalMs));
  std::printf("  %-30s %8.2f (shown / platform floor, medians)\n", "ratio",
              median(t.shownMs) / floor);
  std::printf("  goals: wire p95 under 20 ms: %s; shown p95 under round trip + 50 ms: %s\n",
              percentile95(t.wireMs) < 20 ? "met" : "NOT met",
              percentile95(t.overFloorMs) < 50 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString host = loopback::kClickBench.host(0);
  const QStringList args = app.arguments();
  if (args.size() == 3 && args[1] == "--host") host = args[2];
  if (!host.startsWith("127.")) {
    std::fprintf(stderr, "click_bench: the host must be a loopback address\n");
    return 2;
  }
  rwsim::SimProcess sim(host);
  if (!sim.ready()) {
    std::fprintf(stderr, "click_bench: rw4000-sim did not start on %s\n", qPrintable(host));
    return 1;
  }
  const TerminalKey* up = findKeyByCaption(Keypad::Qx7, "Up");
  const TerminalKey* down = findKeyByCaption(Keypad::Qx7, "Dw");
  const Click clicks[] = {
      {"RAM RD", [](Device& d, int) { d.memoryAccess.RD_RAMClick(); }, Cmd::ReadRamWord},
      {"QX7 key", [&](Device& d, int i) { d.terminal.keyClick(i % 2 == 0 ? *down : *up); },
       Cmd::ReadTerminalDisplay},
  };
  std::mt19937 random(11);
  for (const Click& click : clicks) {
    ClickTimes times;
    if (!measure(host, click, random, times)) {
      std::fprintf(stderr, "click_bench: a run of %s failed\n", click.name);
      return 1;
    }
    report(click, times);
  }
  return 0;
}
