/*
 * Implements the core's clock, socket and timer seams with the standard clocks and Qt objects.
 */
#include "platform/qt_seams.h"

#include <QDateTime>
#include <chrono>

#include "platform/qt_socket.h"
#include "platform/qt_timer.h"

namespace vantor {

int64_t SystemClock::monotonicMs() const {
  using namespace std::chrono;
  // The steady clock does not move when the wall clock is set, so intervals measured with it stay
  // true.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LocalTime SystemClock::localTime() const {
  // Date and time are read from one QDateTime, so all seven fields describe the same instant.
  const QDateTime now = QDateTime::currentDateTime();
  return {now.date().year(),   now.date().month(),  now.date().day(), now.time().hour(),
          now.time().minute(), now.time().second(), now.time().msec()};
}

int64_t SystemClock::epochUs() const {
  using namespace std::chrono;
  // Wall-clock time since the epoch, in microseconds.
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<Socket> QtSeams::makeSocket() { return std::make_unique<QtSocket>(); }
std::unique_ptr<Timer> QtSeams::makeTimer() { return std::make_unique<QtTimer>(); }

}  // namespace vantor
