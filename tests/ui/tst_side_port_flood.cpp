// The window under hostile integrator peers over real loopback sockets: while
// both side ports flood it with random bytes, a parameter table still reads
// at close to its quiet pace and a click is still handled at once.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "platform/qt_seams.h"
#include "support/loopback_addresses.h"
#include "support/loopback_device.h"
#include "ui/guarded.h"
#include "ui/tqxvantor.h"

using namespace vantor;
using vantor::test::FakePar;
using vantor::test::FakeTable;
using vantor::test::MainPortDevice;
using vantor::test::SidePortPeer;
using vantor::test::TableDevice;

namespace {

const char* const kHost = test::loopback::kSidePortFlood.host(0);
constexpr int kReplyDelayMs = 2;  // a device across a network, not one in the same process
constexpr int kRows = 50;

TableDevice oneTable() {
  TableDevice d;
  FakeTable t{"Tab0", 0, {}};
  for (int r = 0; r < kRows; ++r)
    t.params.push_back({"Par" + std::to_string(r), "help", "u", 0, 1000, 0, uint32_t(r)});
  d.tables.push_back(t);
  return d;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

class TestSidePortFlood : public QObject {
  Q_OBJECT

 private:
  // Runs the event loop until `done` or `ms` have passed; false at the deadline.
  static bool runUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > ms) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
  }

  // "Read Tab" of the first table, to its end; its time in milliseconds.
  static double readTable(Device& d) {
    d.parTables.ListTabsChange(0);
    QElapsedTimer t;
    t.start();
    d.parTables.GetTabClick();
    if (!runUntil([&] { return !d.parTables.busy(); }, 20000)) return 1e9;
    return double(t.nsecsElapsed()) / 1e6;
  }

 private slots:
  void floodOnBothSidePortsLeavesTheMainLinkAndClicksAtPace() {
    setErrorPresenter([](QWidget*, const QString& text) { qWarning() << text; });
    MainPortDevice device(kHost, oneTable(), kReplyDelayMs);
    SidePortPeer rec(kHost, 49000), mob(kHost, 46000);
    QVERIFY(device.listening() && rec.listening() && mob.listening());

    QTemporaryDir dir;
    QtSeams seams;
    TQXVantor w(seams, WindowStart{dir.path().toStdString() + "/", std::string(kHost)});
    Device& d = w.device();
    d.access.setLevel(4);
    d.access.apply();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.pages()->setCurrentWidget(w.findChild<QWidget*>(QStringLiteral("Reg")));
    auto* wakeUp = w.findChild<QPushButton*>(QStringLiteral("Wkp"));
    QVERIFY(wakeUp && wakeUp->isVisible());

    d.connection.controls.host = kHost;
    d.connection.controls.recOpen = d.connection.controls.mobOpen = true;
    d.connection.LanOnClick();
    QVERIFY(runUntil(
        [&] {
          return rec.connected() && mob.connected() && d.parTables.tablesLoaded() &&
                 !d.parTables.busy();
        },
        20000));

    std::vector<double> quiet;
    for (int i = 0; i < 3; ++i) quiet.push_back(readTable(d));
    const double quietMs = median(quiet);

    rec.setMode(SidePortPeer::Mode::RandomBytes);
    mob.setMode(SidePortPeer::Mode::RandomBytes);
    QVERIFY(
        runUntil([&] { return rec.written() > (1u << 20) && mob.written() > (1u << 20); }, 20000));

    // A click every 50 ms while the tables are read: each is posted as the
    // system would post it, and timed to its handler.
    QElapsedTimer clock;
    clock.start();
    int64_t postedAt = -1;
    std::vector<double> clickMs;
    const auto clicked = connect(wakeUp, &QPushButton::clicked, [&] {
      if (postedAt >= 0) clickMs.push_back(double(clock.nsecsElapsed() - postedAt) / 1e6);
      postedAt = -1;
    });
    QTimer clicker;
    clicker.setInterval(50);
    connect(&clicker, &QTimer::timeout, [&] {
      if (postedAt >= 0) return;  // the last one is not handled yet
      const QPointF at(wakeUp->width() / 2.0, wakeUp->height() / 2.0);
      postedAt = clock.nsecsElapsed();
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            wakeUp,
            new QMouseEvent(type, at, wakeUp->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    });
    clicker.start();
    std::vector<double> flooded;
    const uint64_t floodBefore = rec.written() + mob.written();
    for (int i = 0; i < 3; ++i) flooded.push_back(readTable(d));
    const uint64_t floodDuring = rec.written() + mob.written() - floodBefore;
    clicker.stop();
    runUntil([&] { return postedAt < 0; }, 5000);
    disconnect(clicked);
    const double floodedMs = median(flooded);
    const double slowestClick =
        clickMs.empty() ? 1e9 : *std::max_element(clickMs.begin(), clickMs.end());
    qInfo(
        "table read: quiet %.1f ms, under the flood %.1f ms (%.1f MB flooded); %zu clicks, "
        "the slowest handled after %.1f ms",
        quietMs, floodedMs, double(floodDuring) / 1e6, clickMs.size(), slowestClick);

    QVERIFY2(floodDuring > 0, "the side ports were not flooding");
    QVERIFY(rec.connected() && mob.connected());
    QVERIFY2(floodedMs < 2 * quietMs, "the flood slowed the main link's table read");
    QVERIFY(!clickMs.empty());
    QVERIFY2(slowestClick < 100, "a click waited 100 ms or more");
    setErrorPresenter(nullptr);
  }
};

QTEST_MAIN(TestSidePortFlood)
#include "tst_side_port_flood.moc"
