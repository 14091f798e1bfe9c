/*
 * Builds OperationOutcome values and puts them into words. reason picks the reason text by stop
 * kind, text builds the page line from the reason, the step or the operation name, and the two
 * constructor functions fill the usual shapes. runStopOf maps a request end onto the RunStop a
 * counting run reports.
 */
#include "link/operation_outcome.h"

namespace vantor {

std::string OperationOutcome::reason() const {
  switch (stop) {
    case OperationStop::None:
      return {};
    case OperationStop::Request:
      // The request's end text comes first, and the detail follows it after a space.
      return detail.empty() ? requestEndText(request)
                            : std::string(requestEndText(request)) + " " + detail;
    case OperationStop::LinkLost:
      return detail.empty() ? "the link was lost" : detail;
    case OperationStop::Cancelled:
      return detail.empty() ? "cancelled" : detail;
    case OperationStop::NotBuilt:
    case OperationStop::UnusableReply:
    case OperationStop::FileProblem:
      return detail;
  }
  // Reached only for a value outside the enum.
  return detail;
}

std::string OperationOutcome::text() const {
  if (done()) return summary;
  const std::string why = reason();
  // A one-request operation has no step: its name leads ("Set All: no reply").
  if (step.empty()) return stop == OperationStop::Request ? operation + ": " + why : why;
  // With step "Writing table 2 of 5", an empty reason gives "Writing table 2 of 5 stopped".
  return why.empty() ? step + " stopped" : step + " stopped: " + why;
}

OperationOutcome doneOutcome(std::string operation, std::string summary) {
  OperationOutcome outcome;
  outcome.operation = std::move(operation);
  outcome.summary = std::move(summary);
  return outcome;
}

OperationOutcome requestStopped(std::string operation, std::string step, RequestEnd end,
                                std::string detail) {
  OperationOutcome outcome;
  outcome.operation = std::move(operation);
  outcome.stop = OperationStop::Request;
  outcome.request = end;
  outcome.step = std::move(step);
  outcome.detail = std::move(detail);
  return outcome;
}

// NoReply, BadReply and any value outside the enum all map to RunStop::NoReply.
RunStop runStopOf(RequestEnd end) {
  switch (end) {
    case RequestEnd::Refused:
      return RunStop::Refused;
    case RequestEnd::ShortReply:
      return RunStop::ShortReply;
    case RequestEnd::NoReply:
    case RequestEnd::BadReply:
      break;
  }
  return RunStop::NoReply;
}

}  // namespace vantor
