/*
 * Runs one command against a Device. run hands the command to runCommand, which lets it prepare
 * and then either drive its own links through start, or subscribes the session to the device's
 * connection, channel and shell hooks, connects the main link and runs the Qt event loop until
 * finish. A single-shot deadline, restarted on connect and on each reply, bounds any silence.
 * Every failure goes through fail or failStopped, which print once and call finish, whose done_
 * flag lets only the first end count. Progress is one rewritable stderr line, drawn only when
 * stderr is a terminal.
 */
#include "cli/ctl_session.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "base/text_format.h"

namespace vantor {

namespace {

int exitCodeOf(const OperationOutcome& outcome) {
  switch (outcome.stop) {
    case OperationStop::None:
      return kExitOk;
    case OperationStop::Request:
      // A stop on a request is split by whether the device refused it or gave no reply.
      return outcome.request == RequestEnd::Refused ? kExitRefused : kExitNoReply;
    case OperationStop::NotBuilt:
      return kExitRefused;
    case OperationStop::LinkLost:
      return kExitConnection;
    case OperationStop::FileProblem:
      return kExitFile;
    case OperationStop::UnusableReply:
    case OperationStop::Cancelled:
      return kExitNoReply;
  }
  return kExitNoReply;
}

}  // namespace

CtlSession::CtlSession(std::string host, double timeoutSeconds, int replyTimeoutMs)
    : host_(std::move(host)),
      timeoutSeconds_(timeoutSeconds),
      replyTimeoutMs_(replyTimeoutMs),
      device_(std::make_unique<Device>(seams_)),
      terminal_(::isatty(STDERR_FILENO) == 1) {
  device_->channel.setReplyTimeoutMs(replyTimeoutMs);
  deadline_.setSingleShot(true);
  deadline_.setTimerType(Qt::PreciseTimer);  // a coarse timer may end the wait up to 5 % early
  // ceil keeps fractions from rounding down: 0.0004 s gives 1 ms, not 0, and a day gives 86400000
  // ms, within int.
  deadline_.setInterval(static_cast<int>(std::ceil(timeoutSeconds_ * 1000)));
  QObject::connect(&deadline_, &QTimer::timeout, [this] { deadlinePassed(); });
}

CtlSession::~CtlSession() = default;

void CtlSession::progress(const std::string& text) {
  // Nothing is redrawn for the same text, and nothing is drawn once the run has ended.
  if (!terminal_ || done_ || text == progressShown_) return;
  // Back to the start of the line, the text, the rest of the old line erased.
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
  progressShown_ = text;
}

void CtlSession::endProgress(bool keep) {
  if (progressShown_.empty()) return;
  // Keeping ends the line so the error printed next starts below it; otherwise the line is erased
  // in place.
  std::fputs(keep ? "\n" : "\r\033[K", stderr);
  std::fflush(stderr);
  progressShown_.clear();
}

void CtlSession::finish(int code) {
  if (done_) return;
  // After fail this does nothing, since fail has already ended the line with a newline.
  endProgress(false);
  done_ = true;
  exitCode_ = code;
  // Replies already read, or queued behind this one, still come through the
  // device's hooks; none of them reaches the command any more.
  command_ = nullptr;
  // The code becomes exec's return in runCommand. Before exec runs (a failure in prepare or
  // start), done_ keeps exec from being entered.
  QCoreApplication::exit(code);
}

void CtlSession::fail(int code, const std::string& message) {
  if (done_) return;
  endProgress(true);
  std::fprintf(stderr, "vantorctl: %s\n", message.c_str());
  finish(code);
}

void CtlSession::failStopped(int code, const std::string& message, RunStop why) {
  if (done_) return;
  const std::string stopped = command_ ? command_->stoppedAt(why) : "";
  fail(code, stopped.empty() ? message : message + "\nvantorctl: " + stopped);
}

size_t CtlSession::takeDone(OutcomeWatch& outcomes) {
  size_t done = 0;
  for (const OperationOutcome& o : outcomes.take()) {
    if (o.done())
      ++done;
    else if (o.stop != OperationStop::Request)
      fail(exitCodeOf(o), o.text());
  }
  // Once the run has ended, this returns 0 even for outcomes done in this batch, so callers do not
  // go on.
  return done_ ? 0 : done;
}

void CtlSession::deadlinePassed() {
  // Before the first connect the timer measures the connect; after it, the silence since the last
  // reply.
  if (!connectedOnce_) {
    failStopped(kExitConnection,
                format("cannot connect to %s:%u: the connection did not complete within %g s",
                       host_.c_str(), port_, timeoutSeconds_),
                RunStop::ConnectionLost);
    return;
  }
  // The message adds the shell's last main error when there is one.
  const std::string& last = device_->shell.error(ErrorPanel::MainErrors);
  failStopped(kExitNoReply,
              format("no reply for %g s%s%s", timeoutSeconds_,
                     last.empty() ? "" : "; last error: ", last.c_str()),
              RunStop::NoReply);
}

// The channel has already sent the request a second time where it does so (a
// silence, a reply that failed its checks); a refusal is not asked again.
void CtlSession::requestEnded(Cmd code, RequestEnd end) {
  switch (end) {
    case RequestEnd::Refused:
      failStopped(kExitRefused, refusalText(code), RunStop::Refused);
      break;
    case RequestEnd::NoReply:
      failStopped(kExitNoReply,
                  format("no reply to command %d (sent twice, %d ms each)", codeNumber(code),
                         replyTimeoutMs_),
                  RunStop::NoReply);
      break;
    case RequestEnd::BadReply: {
      const std::string& last = device_->channel.lastBadReply();
      failStopped(kExitNoReply,
                  format("no good reply to command %d (sent twice%s%s)", codeNumber(code),
                         last.empty() ? "" : "; last error: ", last.c_str()),
                  RunStop::NoReply);
      break;
    }
    case RequestEnd::ShortReply:  // named by the short-reply report before this
      failStopped(kExitNoReply, format("short reply to command %d", codeNumber(code)),
                  RunStop::ShortReply);
      break;
  }
}

void CtlSession::shellChanged(Area area) {
  if (command_) command_->changed(*this, area);
}

void CtlSession::alerted(const std::string& text) {
  endProgress(true);
  std::fprintf(stderr, "vantorctl: %s\n", text.c_str());
}

void CtlSession::watchConnect(uint16_t port) {
  // The port is kept only for the connect-deadline message.
  port_ = port;
  device_->connection.controls.host = host_;
  // Kept in a member because it must outlive this call; runCommand resets it after the loop.
  ownAlerts_ = std::make_unique<Subscription<const std::string&>>(
      device_->shell.onAlert, [this](const std::string& text) { alerted(text); });
  deadline_.start();
}

int CtlSession::run(std::unique_ptr<CtlCommand> command) {
  // Handlers reach the command only through command_; it is cleared before the command is
  // destroyed.
  command_ = command.get();
  const int code = runCommand(*command);
  command_ = nullptr;
  // The command ends here, before the session and its device.
  command.reset();
  return code;
}

int CtlSession::runCommand(CtlCommand& command) {
  command.prepare(*this);
  // prepare failed: nothing is started or connected.
  if (done_) return exitCode_;
  if (command.start(*this)) {
    if (!done_) QCoreApplication::exec();
    deadline_.stop();
    // Set only if the command called watchConnect; resetting an empty pointer does nothing.
    ownAlerts_.reset();
    return exitCode_;
  }

  Device& d = *device_;
  // These subscriptions are locals, held for the whole event loop below.
  Subscription<const std::string&> failed(
      d.connection.hooks.mainFailed, [this](const std::string& why) {
        failStopped(kExitConnection,
                    format("%s %s:%u: %s", connectedOnce_ ? "connection to" : "cannot connect to",
                           host_.c_str(), kMainPort, why.c_str()),
                    RunStop::ConnectionLost);
      });
  Subscription<> connected(d.connection.hooks.mainConnected, [this] {
    // The command gets a full timeout for its first reply.
    connectedOnce_ = true;
    deadline_.start();
    if (command_) command_->connected(*this);
  });
  Subscription<Cmd, ByteView> replied(d.channel.onReply, [this](Cmd code, ByteView frame) {
    deadline_.start();
    // After finish, command_ is null, so replies still queued reach no command.
    if (command_) command_->replied(*this, code, frame);
  });
  Subscription<Cmd, RequestEnd> ended(
      d.channel.onRequestEnded, [this](Cmd code, RequestEnd end) { requestEnded(code, end); });
  Subscription<Area> shown(d.shell.onChange, [this](Area area) { shellChanged(area); });
  // A reply shorter than its layout changed nothing, but a command must not
  // go on as if its data had come: the run ends here, before the command is
  // told of the reply.
  Subscription<Cmd, size_t, size_t> shortReplies(
      d.channel.onShortReply, [this](Cmd code, size_t have, size_t wanted) {
        failStopped(kExitNoReply,
                    format("short reply %d: %zu of %zu bytes", codeNumber(code), have, wanted),
                    RunStop::ShortReply);
      });
  Subscription<const std::string&> alerts(d.shell.onAlert,
                                          [this](const std::string& text) { alerted(text); });
  // Started before the connect, so a connect that hangs ends the run after timeoutSeconds.
  deadline_.start();

  d.connection.controls.host = host_;
  d.connection.LanOnClick();
  if (!done_) QCoreApplication::exec();
  // Stopped before the link is closed, so the timer cannot fire after the loop has returned.
  deadline_.stop();
  d.connection.LanOffClick();
  return exitCode_;
}

}  // namespace vantor
