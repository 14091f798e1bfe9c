#include "link/command_channel.h"

#include <algorithm>
#include <exception>

#include "base/text_format.h"
#include "link/frame.h"

namespace vantor {

CommandChannel::CommandChannel(Shell& shell, const Clock& clock) : shell_(shell), clock_(clock) {}

void CommandChannel::bindRequest(Cmd code, CommandFeature* builder) {
  builders_.at(static_cast<size_t>(code)) = builder;
}

void CommandChannel::bindReply(Cmd code, CommandFeature* handler) {
  handlers_.at(static_cast<size_t>(code)) = handler;
}

void CommandChannel::observeReply(Cmd code, CommandFeature* observer) {
  observers_.at(static_cast<size_t>(code)).push_back(observer);
}

const char* requestEndText(RequestEnd end) {
  switch (end) {
    case RequestEnd::Refused:
      return "refused";
    case RequestEnd::NoReply:
      return "no reply";
    case RequestEnd::BadReply:
      return "no good reply";
    case RequestEnd::ShortReply:
      return "short reply";
  }
  return "";
}

void CommandChannel::setReplyTimer(Timer* timer) {
  if (replyTimer_) replyTimer_->setCallback(nullptr);
  replyTimer_ = timer;
  if (!timer) return;
  timer->setCallback([this] { replyTimerTick(); });
  setReplyTimeoutMs(replyTimeoutMs_);
}

void CommandChannel::setSendTimer(Timer* timer) {
  if (sendTimer_) sendTimer_->setCallback(nullptr);
  sendTimer_ = timer;
  if (!timer) return;
  timer->setCallback([this] { sendQueued(); });
  timer->setInterval(0);
}

bool CommandChannel::queueCmd(Cmd code) {
  if (!queue_.push(code)) return false;
  sendSoon();
  return true;
}

// Only an idle, connected link is kicked: a reply or a timeout sends the next
// request of a busy one, and while the link is down the poll tick consumes
// the queue as before.
void CommandChannel::sendSoon() {
  if (sendTimer_ && !inFlight_ && linkUp() && !sendTimer_->enabled()) sendTimer_->setEnabled(true);
}

// Sends until a request awaits its reply: one that cannot be built is dropped
// and the next is tried.
void CommandChannel::sendQueued() {
  while (!inFlight_ && queue_.size() != 0 && linkUp()) sendNextCmd();
  sendTimer_->setEnabled(false);
}

// The timer only looks at the clock a few times per timeout while a reply is
// awaited, so a healthy exchange costs no timer start or stop.
void CommandChannel::setReplyTimeoutMs(int ms) {
  replyTimeoutMs_ = std::max(ms, 1);
  if (replyTimer_) replyTimer_->setInterval(std::max(replyTimeoutMs_ / kChecksPerTimeout, 1));
}

void CommandChannel::replyTimerTick() {
  if (!inFlight_) {
    replyTimer_->setEnabled(false);
    return;
  }
  // A device slow enough to be asked twice answers the second sending about one
  // reply timeout after the first: the wait for that answer gets twice as long,
  // so it is not cut off just as it arrives and then taken for the next reply.
  const int64_t limit = inFlight_->answered ? 2 * int64_t{replyTimeoutMs_} : replyTimeoutMs_;
  if (clock_.monotonicMs() - waitingSinceMs_ >= limit) replyTimedOut();
}

std::optional<Cmd> CommandChannel::awaitedCode() const {
  if (!inFlight_) return std::nullopt;
  return inFlight_->code;
}

std::string CommandChannel::awaitedInstead() const {
  return inFlight_ && !inFlight_->answered ? inFlight_->instead : std::string();
}

void CommandChannel::linkDown() {
  inFlight_.reset();
  silences_ = 0;
  if (replyTimer_) replyTimer_->setEnabled(false);
}

void CommandChannel::sendNextCmd() {
  if (inFlight_) return;  // one request at a time: the next goes out when this one ends
  const std::optional<Cmd> code = queue_.head();
  if (!code) return;
  tx_.begin(*code);
  // A request that cannot be built is not sent: its reason goes to the error
  // panel and the queue goes on. Nothing a builder throws leaves the channel.
  std::string refused;
  try {
    const bool overridden = requestOverride && requestOverride(*code, tx_);
    CommandFeature* builder = overridden ? nullptr : builders_[static_cast<uint8_t>(*code)];
    if (builder) builder->buildRequest(*code, tx_);
  } catch (const std::exception& e) {
    refused = e.what();
  } catch (...) {
    refused = format("Command %d: request could not be built", codeNumber(*code));
  }
  if (!refused.empty()) {
    queue_.popHead();
    shell_.setError(ErrorPanel::MainErrors, refused);
    if (queue_.size() != 0) sendSoon();  // the queue goes on
    return;
  }
  const ByteView frame = tx_.finish();
  readouts_.msComPr = tx_.msComPr();
  readouts_.protMaster = tx_.protMaster();
  shell_.changed(Area::Readouts);
  // A request sent while the link is down goes nowhere: it is consumed and
  // nothing is awaited.
  const bool delivered = linkUp();
  if (lan2_) lan2_->write(frame);
  onRequestSent(*code, frame);
  queue_.popHead();
  if (delivered) awaitReply(*code, frame);
}

void CommandChannel::awaitReply(Cmd code, ByteView frame) {
  inFlight_.emplace();
  inFlight_->code = code;
  inFlight_->frame.assign(frame.begin(), frame.end());
  armReplyTimer();
}

void CommandChannel::armReplyTimer() {
  waitingSinceMs_ = clock_.monotonicMs();
  if (replyTimer_ && !replyTimer_->enabled()) replyTimer_->setEnabled(true);
}

void CommandChannel::stopWaiting() { inFlight_.reset(); }  // the timer stops at its next tick

void CommandChannel::sendOnceMore(bool afterSilence) {
  inFlight_->repeated = true;
  inFlight_->repeatedAfterSilence = afterSilence;
  if (lan2_) lan2_->write(inFlight_->frame);
  onRequestSent(inFlight_->code, inFlight_->frame);
  armReplyTimer();
}

void CommandChannel::endRequest(RequestEnd end) {
  const Cmd code = inFlight_->code;
  stopWaiting();
  const uint8_t c = static_cast<uint8_t>(code);
  if (CommandFeature* owner = handlers_[c] ? handlers_[c] : builders_[c]) {
    try {
      owner->requestEnded(code, end);
    } catch (const std::exception& e) {
      shell_.setError(ErrorPanel::MainErrors, format("Command %d: %s", codeNumber(code), e.what()));
    }
  }
  onRequestEnded(code, end);
}

void CommandChannel::replyTimedOut() {
  if (inFlight_->answered) {  // a late second answer never came: go on
    stopWaiting();
    sendNextCmd();
    return;
  }
  onSilence(++silences_);
  if (!inFlight_->repeated) {
    sendOnceMore(true);
    return;
  }
  // Bytes came, but not the reply: that is a bad reply, named for what it was.
  if (!inFlight_->instead.empty()) {
    shell_.setError(ErrorPanel::MainErrors, inFlight_->instead);
    lastBadReply_ = inFlight_->instead;
    endRequest(RequestEnd::BadReply);
  } else {
    shell_.setError(ErrorPanel::MainErrors,
                    format("No reply to command %d", codeNumber(inFlight_->code)));
    endRequest(RequestEnd::NoReply);
  }
  sendNextCmd();
}

void CommandChannel::unsolicited(Cmd code, const char* what) {
  ++unsolicited_;
  shell_.log(format("%s %d", what, codeNumber(code)));
}

void CommandChannel::lan2Read(ByteView bytes) { reader_.feed(bytes, clock_.monotonicMs(), *this); }

void CommandChannel::expirePartialReply() { reader_.expire(clock_.monotonicMs(), *this); }

void CommandChannel::frameError(FrameError error, ByteView head,
                                std::optional<FrameCounters> counters) {
  const std::string text = frameErrorText(error);
  onFrameReceived(head, text);
  readouts_.comProt = hexGroups(head);
  if (counters) readouts_.slComPr = format("%6d %6d", counters->replyCounter, counters->parNum);
  shell_.changed(Area::Readouts);
  shell_.setError(ErrorPanel::MainErrors, text);
  // Bytes that do not even start a frame are no reply (the wait goes on, and
  // they are named if the reply never comes); a late second answer that
  // arrives damaged changes nothing.
  if (!inFlight_ || inFlight_->answered) return;
  if (error == FrameError::Stx) {
    inFlight_->instead =
        format("bytes without STX instead of the reply to command %d", codeNumber(inFlight_->code));
    return;
  }
  silences_ = 0;
  if (error == FrameError::Nak) {
    endRequest(RequestEnd::Refused);
  } else if (!inFlight_->repeated) {
    sendOnceMore(false);
    return;
  } else {
    lastBadReply_ = text;
    endRequest(RequestEnd::BadReply);
  }
  sendNextCmd();
}

void CommandChannel::frameGood(ByteView frame) {
  onFrameReceived(frame, "ok");
  const size_t parNum = frame.size() - frame::kOverhead;
  readouts_.slComPr = format("%6d %6d", frame::counter(frame), static_cast<int>(parNum));
  readouts_.comProt = hexGroups(frame.first(frame::kReplyHeadSize)) + "..  " +
                      hexGroups(frame.last(frame::kTrailerSize));
  shell_.changed(Area::Readouts);
  const Cmd code = frame::command(frame);
  // The device answers only what it is asked: anything else is stale or foreign.
  if (!inFlight_ ||
      (code != inFlight_->code && (code != Cmd::ReplyCodeOnly || inFlight_->answered))) {
    if (inFlight_ && !inFlight_->answered)
      inFlight_->instead = format("unexpected reply %d to command %d", codeNumber(code),
                                  codeNumber(inFlight_->code));
    unsolicited(code, "Unsolicited reply");
    return;
  }
  silences_ = 0;
  if (inFlight_->answered) {  // the late answer to the first sending
    unsolicited(code, "Second reply ignored");
    stopWaiting();
    sendNextCmd();
    return;
  }
  onGoodReply();
  // Code 0 is an unusable exchange: shown by its handler, the request is refused.
  if (code == Cmd::ReplyCodeOnly) {
    endRequest(RequestEnd::Refused);
  } else if (inFlight_->repeatedAfterSilence) {
    inFlight_->answered = true;
    armReplyTimer();
  } else {
    stopWaiting();
  }
  dispatchReply(frame);
}

// A handler that finds its reply short has changed nothing: the request ends
// there, so a sweep waiting for it stops and says so. An observer's short read
// is only reported.
void CommandChannel::runHandler(CommandFeature& feature, Cmd code, ByteView payload, bool owner) {
  PayloadReader reader(payload);
  bool cutShort = false;
  try {
    feature.handleReply(code, reader);
  } catch (const ShortReply&) {
    cutShort = true;
  } catch (const std::exception& e) {
    shell_.setError(ErrorPanel::MainErrors, format("Reply %d: %s", codeNumber(code), e.what()));
  } catch (...) {
    shell_.setError(ErrorPanel::MainErrors,
                    format("Reply %d could not be handled", codeNumber(code)));
  }
  if (reader.wasShort()) {
    shell_.setError(ErrorPanel::MainErrors,
                    format("Short reply %d: %zu of %zu bytes", codeNumber(code), reader.size(),
                           reader.wanted()));
    onShortReply(code, reader.size(), reader.wanted());
  }
  if (cutShort && owner) {
    try {
      feature.requestEnded(code, RequestEnd::ShortReply);
    } catch (const std::exception& e) {
      shell_.setError(ErrorPanel::MainErrors, format("Command %d: %s", codeNumber(code), e.what()));
    }
    onRequestEnded(code, RequestEnd::ShortReply);
  }
}

void CommandChannel::dispatchReply(ByteView frame) {
  const Cmd code = frame::command(frame);
  const ByteView payload = frame::replyPayload(frame);
  if (CommandFeature* handler = handlers_[static_cast<uint8_t>(code)])
    runHandler(*handler, code, payload, true);
  for (CommandFeature* observer : observers_[static_cast<uint8_t>(code)])
    runHandler(*observer, code, payload, false);
  onReply(code, frame);
  sendNextCmd();
}

}  // namespace vantor
