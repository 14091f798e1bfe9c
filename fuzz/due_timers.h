#pragma once
// Fake timers fired at their due times as the fake clock moves on, for a fuzz
// input that says when things happen rather than which timer fires. A timer
// falls due one interval after it was seen enabled, and again one interval
// after each time it fired while it stays enabled.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/fakes.h"

namespace vantor::fuzz {

class DueTimers {
 public:
  DueTimers(const std::vector<test::FakeTimer*>& timers, test::FakeClock& clock) : clock_(clock) {
    for (test::FakeTimer* t : timers) entries_.push_back({t, std::nullopt});
  }

  // Takes note of the timers started or stopped by what just ran.
  void observe() {
    for (Entry& e : entries_) {
      if (!e.timer->enabled())
        e.since.reset();
      else if (!e.since)
        e.since = clock_.nowMs;
    }
  }

  // The time the next enabled timer falls due; nothing when none runs.
  std::optional<int64_t> nextDue() {
    observe();
    std::optional<int64_t> next;
    for (const Entry& e : entries_)
      if (e.since) next = std::min(next.value_or(due(e)), due(e));
    return next;
  }

  // Moves the clock to `to` (never back), firing on the way each timer that
  // falls due, the earliest first, at its due time.
  void advanceTo(int64_t to) {
    while (true) {
      const std::optional<int64_t> next = nextDue();
      if (!next || *next > to) break;
      for (Entry& e : entries_) {
        if (!e.since || due(e) != *next) continue;
        clock_.nowMs = std::max(clock_.nowMs, *next);
        e.since = *next;
        e.timer->fire();
        break;
      }
    }
    clock_.nowMs = std::max(clock_.nowMs, to);
    observe();
  }

 private:
  struct Entry {
    test::FakeTimer* timer;
    std::optional<int64_t> since;
  };
  static int64_t due(const Entry& e) { return *e.since + std::max(e.timer->interval(), 1); }

  test::FakeClock& clock_;
  std::vector<Entry> entries_;
};

}  // namespace vantor::fuzz
