// window_soak HOST MODE MINUTES [TRACE_CAP]: opens the window on the device at
// HOST, connects, sets the poll mode (Off, Deb, Peso or BarSim), chooses the
// trace history's cap when given (a TraceCap item, "10 min"), and runs it for
// MINUTES, printing the window's resident memory every 30 s. At the end it
// prints the least-squares slope of that memory over the second half of the
// run, in MB per hour. Whatever drops the link meanwhile is up to the caller
// (bench/window_soak.sh drives the simulator's faults).
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/data_dir.h"
#include "platform/qt_seams.h"
#include "ui/tqxvantor.h"

using namespace vantor;

namespace {

// The resident set of this process in kB, from /proc.
long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Slope of y over x by least squares; 0 for fewer than two points.
double slope(const std::vector<std::pair<double, double>>& points) {
  if (points.size() < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : points) {
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double n = static_cast<double>(points.size());
  const double d = n * sxx - sx * sx;
  return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 4 && argc != 5) {
    std::fputs("usage: window_soak HOST Off|Deb|Peso|BarSim MINUTES [TRACE_CAP]\n", stderr);
    return 2;
  }
  const std::string host = argv[1];
  const QString mode = QString::fromLatin1(argv[2]);
  const double minutes = std::stod(argv[3]);
  QTemporaryDir data;
  if (!data.isValid()) return 1;
  QtSeams seams;
  TQXVantor window(seams, WindowStart{withTrailingSlash(data.path().toStdString()), host});
  window.resize(1024, 720);
  window.show();
  auto* item = window.findChild<QRadioButton*>(QStringLiteral("SelAuto") + mode);
  if (!item) {
    std::fprintf(stderr, "window_soak: no poll mode %s\n", argv[2]);
    return 2;
  }
  auto* cap = window.findChild<QComboBox*>(QStringLiteral("TraceCap"));
  if (argc == 5) {
    const int index = cap->findText(QString::fromUtf8(argv[4]));
    if (index < 0) {
      std::fprintf(stderr, "window_soak: no trace cap %s\n", argv[4]);
      return 2;
    }
    cap->setCurrentIndex(index);
    emit cap->activated(index);
  }
  // The poll mode selector is a level-4 control: the service technician's.
  window.device().access.setLevel(4);
  window.device().access.apply();
  QElapsedTimer repaint;
  repaint.start();
  while (!item->isEnabled() && repaint.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  window.findChild<QPushButton*>(QStringLiteral("LanOn"))->click();
  item->click();
  if (!item->isChecked()) {
    std::fprintf(stderr, "window_soak: poll mode %s not chosen\n", argv[2]);
    return 1;
  }

  QElapsedTimer clock;
  clock.start();
  const qint64 endMs = static_cast<qint64>(minutes * 60000);
  qint64 nextSample = 0;
  std::vector<std::pair<double, double>> secondHalf;
  double firstMb = 0, lastMb = 0;
  while (clock.elapsed() <= endMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
    if (clock.elapsed() < nextSample) continue;
    nextSample += 30000;
    const double seconds = static_cast<double>(clock.elapsed()) / 1000;
    lastMb = static_cast<double>(residentKb()) / 1024;
    if (firstMb == 0) firstMb = lastMb;
    if (clock.elapsed() >= endMs / 2) secondHalf.emplace_back(seconds / 3600, lastMb);
    // The socket error count shows that the link really dropped meanwhile.
    const Shell& shell = window.device().shell;
    const WeightTrace& trace = window.device().weightTrace;
    const TrafficCapture* capture = window.device().capture.recording();
    std::printf(
        "%.0f s  %.1f MB  link: %s, errors: %s  traffic %zu, capture %.1f MiB, trace samples %llu, "
        "%s\n",
        seconds, lastMb, shell.error(ErrorPanel::MainLink).c_str(),
        shell.error(ErrorPanel::SocketErrors).c_str(), window.device().traffic.size(),
        capture ? double(capture->bytes().size()) / (1 << 20) : 0.0,
        static_cast<unsigned long long>(trace.history().endX() - 1),
        trace.historyMemoryText().c_str());
    std::fflush(stdout);
  }
  std::printf("window_soak: mode %s, %g min: RSS %.1f -> %.1f MB, slope %.1f MB/h (second half)\n",
              argv[2], minutes, firstMb, lastMb, slope(secondHalf));
  return 0;
}
