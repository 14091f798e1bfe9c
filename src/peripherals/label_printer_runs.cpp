// How the reject-text reads and writes and the label uploads of LabelPrinter
// end: their outcomes, and the notices of the writes that stopped.
#include "base/text_format.h"
#include "peripherals/label_printer.h"

namespace vantor {

namespace {

constexpr const char* kRead = "GetErLb";
constexpr const char* kWrite = "SetErLb";
constexpr const char* kUpload = "Send Label";

// What a closing command that ended for `why` leaves of the label.
const char* closingText(bool sent, RunStop why) {
  if (!sent) return "the closing command was not sent, so the device has not taken the label";
  switch (why) {
    case RunStop::Refused:
      return "the closing command was refused by the device, so it has not taken the label";
    case RunStop::ShortReply:
      return "the closing command was answered short, so the device may or may not have taken "
             "the label";
    case RunStop::ConnectionLost:
    case RunStop::NoReply:
      break;
  }
  return "the closing command was sent without a reply, so the device may or may not have taken "
         "the label";
}

}  // namespace

// The refusal is reported as a Refused request end, with kLabelRefusedText in brackets as its
// detail.
OperationOutcome LabelPrinter::labelVerdict(bool sent) {
  if (sent) return doneOutcome(kUpload, "Label sent");
  return requestStopped(kUpload, {}, RequestEnd::Refused,
                        std::string("(") + kLabelRefusedText + ")");
}

// The outcome is stored before the signal fires, so listeners that read lastOutcome() see this
// one.
void LabelPrinter::ended(OperationOutcome outcome) {
  lastOutcome_ = std::move(outcome);
  onOutcome(lastOutcome_);
}

std::string LabelPrinter::rejectStopText(RunStop why) const {
  if (!rejectSteps_) return WriteSteps::beforeWriting();
  return rejectSteps_->stopText(why, rejectWrite_.source.values());
}

std::string LabelPrinter::uploadStopText(RunStop why) const {
  if (!uploadSteps_) return WriteSteps::beforeWriting();
  // While some chunk is unconfirmed, WriteSteps says where the upload stopped; once all are
  // confirmed, only the closing command is open. For example, a 2500-byte label gives "chunks 1-3
  // hold ...".
  if (!uploadSteps_->allConfirmed()) return uploadSteps_->stopText(why, labelSource_.values());
  const size_t chunks = label_.length() / kChunk + 1;
  const std::string written =
      chunks == 1 ? std::string("chunk 1 holds ") : format("chunks 1-%zu hold ", chunks);
  return format("Writing stopped at the closing command (%s): %s%s; %s", runStopText(why),
                written.c_str(), labelSource_.values().c_str(), closingText(closingSent_, why));
}

// The notice and the written text are taken before rejectSteps_ is reset, because both read it;
// the copy in stoppedReject_ lets SetErLbClick retry the same values.
void LabelPrinter::rejectWriteStopped(OperationOutcome outcome, RunStop why) {
  controls.rejectNotice = rejectStopText(why);
  outcome.written = rejectSteps_->writtenText(why);
  stoppedReject_ = rejectWrite_;
  rejectSteps_.reset();
  ended(std::move(outcome));
  changed();
}

void LabelPrinter::uploadStopped(OperationOutcome outcome, RunStop why) {
  controls.uploadNotice = uploadStopText(why);
  // When every chunk was confirmed, the notice already says what the chunks hold, so no written
  // text is added.
  if (!uploadSteps_->allConfirmed()) outcome.written = uploadSteps_->writtenText(why);
  uploadSteps_.reset();
  setState(PrtState::Error);
  ended(std::move(outcome));
}

void LabelPrinter::requestEnded(Cmd code, RequestEnd end) {
  switch (code) {
    case Cmd::ReadLabelErrorTexts:
      rejectReading_ = false;
      ended(requestStopped(kRead, "Reading the reject texts", end));
      changed();
      return;
    case Cmd::WriteLabelErrorTexts:
      if (rejectSteps_)
        rejectWriteStopped(requestStopped(kWrite, "Writing the reject texts", end), runStopOf(end));
      return;
    case Cmd::SendLabelChunk:
    case Cmd::FinishLabel:
      break;
    default:
      return;
  }
  // The next chunk or the closing 41 was queued when this chunk was built: a
  // chunk the device did not take ends the upload, and nothing after it goes out.
  channel_.withdrawQueued(Cmd::SendLabelChunk);
  channel_.withdrawQueued(Cmd::FinishLabel);
  // offset_ was already advanced past the failed chunk: a chunk sent at offset 1000 leaves offset_
  // at 2000, which reads as chunk 2.
  const std::string step = code == Cmd::SendLabelChunk
                               ? format("chunk %zu of %zu", (offset_ - kChunk) / kChunk + 1,
                                        label_.length() / kChunk + 1)
                               : std::string("the closing command");
  controls.progress = format("Label upload stopped at %s: %s", step.c_str(), requestEndText(end));
  OperationOutcome outcome = requestStopped(kUpload, "Sending " + step, end);
  // Without uploadSteps_ there is no step count to report, so only the state and the outcome are
  // set.
  if (uploadSteps_) {
    uploadStopped(std::move(outcome), runStopOf(end));
  } else {
    setState(PrtState::Error);
    ended(std::move(outcome));
  }
}

// Each operation still under way ends with a LinkLost outcome built here, in the order read,
// write, upload; each one fires onOutcome separately.
void LabelPrinter::mainDisconnected() {
  if (rejectReading_) {
    rejectReading_ = false;
    OperationOutcome outcome;
    outcome.operation = kRead;
    outcome.stop = OperationStop::LinkLost;
    outcome.step = "Reading the reject texts";
    ended(std::move(outcome));
  }
  if (rejectSteps_) {
    OperationOutcome outcome;
    outcome.operation = kWrite;
    outcome.stop = OperationStop::LinkLost;
    outcome.step = "Writing the reject texts";
    rejectWriteStopped(std::move(outcome), RunStop::ConnectionLost);
  }
  if (uploadSteps_) {
    // Once every chunk is confirmed, the closing command is the open step; until then WriteSteps
    // names the chunk.
    const std::string step = uploadSteps_->allConfirmed() ? std::string("the closing command")
                                                          : "chunk " + uploadSteps_->whereText();
    controls.progress = "Label upload stopped at " + step + ": the link was lost";
    OperationOutcome outcome;
    outcome.operation = kUpload;
    outcome.stop = OperationStop::LinkLost;
    outcome.step = "Sending " + step;
    uploadStopped(std::move(outcome), RunStop::ConnectionLost);
  }
}

}  // namespace vantor
