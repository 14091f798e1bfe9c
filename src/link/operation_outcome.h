#pragma once
// How a multi-step operation of a feature ended (a read of all tables, a
// "Save All", a product import, ...): done or stopped, why, where and what it
// had written by then. Each feature raises one per operation; its page line,
// vantorctl and the snapshot parts all take the end from it, so the wording
// lives in text() alone.
#include <string>

#include "base/write_steps.h"
#include "link/command_feature.h"

namespace vantor {

// Why an operation stopped before its end.
enum class OperationStop {
  None,           // it did not stop: done
  Request,        // a request ended without its reply (OperationOutcome::request says how)
  NotBuilt,       // a request could not be built (a value the device cannot take)
  UnusableReply,  // a reply came that could not be taken (too short, of another kind)
  LinkLost,       // the main link ended while it ran
  FileProblem,    // a file could not be read, written or taken
  Cancelled,      // the user or the caller stopped it
};

struct OperationOutcome {
  std::string operation;  // what was asked for: "Read All", "Save All", "Set Sel Prod"
  OperationStop stop = OperationStop::None;
  RequestEnd request = RequestEnd::Refused;  // with OperationStop::Request
  // Done: what it did ("7 tables written"). Stopped: the step under way and
  // where ("Reading table 3 of 7"), and what follows the reason ("to
  // parameter 12"), or the whole reason of a stop not made by a request.
  std::string summary;
  std::string step;
  std::string detail;
  // What it had written when it stopped ("tables 1-3 written; tables 4-7 not
  // written"); empty for a read.
  std::string written;

  bool done() const { return stop == OperationStop::None; }
  // "no reply", "refused", "the link was lost", or the detail itself for a
  // stop whose reason only the detail names.
  std::string reason() const;
  // The line a page shows: the summary when done, else
  // "Reading table 3 of 7 stopped: no reply to parameter 12", or for a request
  // of an operation without steps "GetComm: no reply".
  std::string text() const;
};

// How a run that counts its writes names a request that ended without its reply.
RunStop runStopOf(RequestEnd end);

// Constructors of the usual shapes.
OperationOutcome doneOutcome(std::string operation, std::string summary);
OperationOutcome requestStopped(std::string operation, std::string step, RequestEnd end,
                                std::string detail = {});

}  // namespace vantor
