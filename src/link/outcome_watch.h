#pragma once
// Keeps the outcomes a feature raised since they were last taken, for a
// caller that is told of replies one at a time (a snapshot part) and must
// learn whether the operation it started has ended, and how.
#include <utility>
#include <vector>

#include "base/signal.h"
#include "link/operation_outcome.h"

namespace vantor {

class OutcomeWatch {
 public:
  explicit OutcomeWatch(Signal<const OperationOutcome&>& outcomes)
      : subscription_(outcomes, [this](const OperationOutcome& o) { raised_.push_back(o); }) {}

  // The outcomes raised since the last take() or forget(), oldest first.
  std::vector<OperationOutcome> take() { return std::exchange(raised_, {}); }
  // How many of them ended done; they are taken.
  size_t takeDone() {
    size_t done = 0;
    for (const OperationOutcome& o : take()) done += o.done() ? 1 : 0;
    return done;
  }
  void forget() { raised_.clear(); }

 private:
  std::vector<OperationOutcome> raised_;
  Subscription<const OperationOutcome&> subscription_;
};

}  // namespace vantor
