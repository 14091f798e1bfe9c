#pragma once
// Seams whose sockets and timers never let an exception escape into the event
// loop that drives them: whatever a listener or a timer callback throws becomes
// the shell's alert, and the event ends there. Every feature gets its sockets and
// timers from these seams, so none of them needs its own guard.
//
// They also hold the one bound on what waits to be written: once more than
// kMaxUnsentBytes written to a socket wait for its peer to read them, that peer
// reads nothing, and the socket drops every further write until it connects
// again. The link log and the alert say so once per connection.
#include <memory>

#include "link/seams.h"
#include "link/shell.h"

namespace vantor {

class GuardedSeams final : public Seams {
 public:
  static constexpr size_t kMaxUnsentBytes = size_t{1} << 20;

  GuardedSeams(Seams& inner, Shell& shell) : inner_(inner), shell_(shell) {}
  std::unique_ptr<Socket> makeSocket() override;
  std::unique_ptr<Timer> makeTimer() override;
  Clock& clock() override { return inner_.clock(); }

 private:
  Seams& inner_;
  Shell& shell_;
};

// Runs `event`; an exception it throws is shown through the shell's alert.
void runEventGuarded(Shell& shell, const std::function<void()>& event);

}  // namespace vantor
