/*
 * Connects a Device on the Qt seams to a host and times a chain of replies on a local event loop.
 * The first reply seen with the queue empty starts the clock and calls start; each later reply
 * goes to done, and its true stops the loop.
 */
#include "support/core_client.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/qt_seams.h"

namespace vantor::bench {

double coreChain(const QString& host, const std::function<void(Device&)>& start,
                 const std::function<bool(Device&, Cmd code)>& done) {
  QtSeams seams;
  Device device(seams);
  QEventLoop loop;
  QElapsedTimer clock;
  bool started = false;
  double seconds = -1;
  device.connection.hooks.mainFailed.connect([&](const std::string&) { loop.exit(1); });
  device.channel.onReply.connect([&](Cmd code, ByteView) {
    if (!started) {
      if (device.channel.queue().size() != 0) return;
      started = true;
      clock.start();
      start(device);
      return;
    }
    if (done(device, code)) {
      seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
      loop.quit();
    }
  });

  // If done has not returned true within 120 s, the loop exits with 1 and the call returns -1.
  QTimer::singleShot(120000, &loop, [&] { loop.exit(1); });
  device.connection.controls.host = host.toStdString();
  device.connection.LanOnClick();
  const int rc = loop.exec();
  device.connection.LanOffClick();
  return rc == 0 ? seconds : -1;
}

}  // namespace vantor::bench
