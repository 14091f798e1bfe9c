/*
 * Drives the command-line firmware change through one FirmwareUpload, owned by a Run object that
 * lives for a single run. FirmwareCommand::prepare reads and checks the whole file before any link
 * exists, and start builds and starts the Run. The Run subscribes to the upload's events, outcomes
 * and changes, and moves its phase from Version through Boot, Upload and Write to Application.
 * Each sign of life restarts one deadline; when it fires, the phase and whether the boot loader's
 * link is up choose the exit code. After a finished upload or a reset request, the Run waits for
 * the application's version reply on the main link.
 */
#include "cli/firmware_command.h"

#include <CLI/CLI.hpp>
#include <QElapsedTimer>
#include <QTimer>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/file_bytes.h"
#include "base/printable_text.h"
#include "base/text_format.h"
#include "firmware/firmware_upload.h"
#include "firmware/intel_hex.h"

namespace vantor {

// The firmware socket's events, the deadline, and at the end the main link
// that shows the application is back.
class FirmwareCommand::Run {
 public:
  // The upload gets the session's host and both limits in whole milliseconds, rounded up: a write
  // timeout of 0.2504 s becomes 251 ms, so rounding never shortens a limit.
  Run(CtlSession& session, Mode mode, const std::string& path, double writeTimeoutSeconds)
      : session_(session), mode_(mode), path_(path), fw_(session.device().seams) {
    fw_.host = session.host();
    fw_.setWriteTimeoutMs(static_cast<int>(std::ceil(writeTimeoutSeconds * 1000)));
    // The ids are kept so the destructor can disconnect. The lambdas capture this, so no callback
    // may outlive the Run.
    events_ = fw_.onEvent.connect([this](FirmwareEvent e) { event(e); });
    outcomes_ = fw_.onOutcome.connect([this](const OperationOutcome& o) { ended(o); });
    changes_ = fw_.onChange.connect([this] { changed(); });
    // The timer fires once; alive() restarts it on every sign of progress, so it measures silence
    // rather than the run's total length.
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    deadline_.setInterval(static_cast<int>(std::ceil(session.timeoutSeconds() * 1000)));
    QObject::connect(&deadline_, &QTimer::timeout, [this] { deadlinePassed(); });
  }
  // replies_ is nonzero only after awaitApplication connected it to the main channel, so only then
  // is it disconnected.
  ~Run() {
    fw_.onEvent.disconnect(events_);
    fw_.onOutcome.disconnect(outcomes_);
    fw_.onChange.disconnect(changes_);
    if (replies_) session_.device().channel.onReply.disconnect(replies_);
  }

  // The deadline starts before FormShow, so whatever that call sets going is timed from the first
  // moment.
  void start() {
    deadline_.start();
    fw_.FormShow();
  }

 private:
  enum class Phase { Version, Boot, Upload, Write, Application };
  static constexpr int kProgressMs = 100;

  // Restarting the deadline also records the log's line count. silenceText then reports only log
  // lines that arrived after the last sign of life.
  void alive() {
    deadline_.start();
    logSeen_ = fw_.log().total();
  }

  void changed() {
    // Other changes of the upload do not count as life; only a new number of lines sent restarts
    // the deadline.
    if (fw_.linesSent() != shownLines_) {
      shownLines_ = fw_.linesSent();
      alive();
      // Ten times a second is as often as anyone reads it.
      if (!shown_.isValid() || shown_.elapsed() >= kProgressMs || shownLines_ == fw_.lineCount()) {
        // The last line (shownLines_ equal to lineCount) is shown even inside the 100 ms window,
        // so the final count is never dropped by the throttle.
        shown_.start();
        session_.progress(fw_.view().progressLine);
      }
    }
  }

  void event(FirmwareEvent e) {
    // Once the run is over, or the Application phase has begun, late events from the firmware
    // socket are ignored and cannot fail a finished run.
    if (session_.done() || phase_ == Phase::Application) return;
    switch (e) {
      case FirmwareEvent::VersionRead:
        alive();
        versionRead();
        break;
      case FirmwareEvent::UploadStarted:
        alive();
        phase_ = Phase::Upload;
        break;
      case FirmwareEvent::StatusRead:
        alive();
        phase_ = Phase::Write;
        session_.progress("writing: " + printableText(fw_.view().edit2));
        // Only status '3' ends the run here; any other status leaves the run to the next event or
        // outcome.
        if (fw_.statusChar() == '3')
          fail(kExitRefused, "the device could not write the firmware (status FAILED)");
        break;
      case FirmwareEvent::UploadInterrupted:
      case FirmwareEvent::ReplyFailed:
      case FirmwareEvent::WriteUnconfirmed:
      case FirmwareEvent::FileRefused:
      case FirmwareEvent::ClosedOk:
        break;  // the outcome that follows says how the step ended
      case FirmwareEvent::LinkFailed:
        break;  // the firmware socket opens again by itself
    }
  }

  // Every end of an upload, and every refused request, comes as one outcome.
  void ended(const OperationOutcome& outcome) {
    // The same guard as in event: outcomes arriving after the run ended, or while waiting for the
    // application, change nothing.
    if (session_.done() || phase_ == Phase::Application) return;
    if (outcome.done()) {
      // The reset request leaves with the socket's close, after this outcome.
      QTimer::singleShot(0, [this] { awaitApplication(); });
      return;
    }
    switch (outcome.stop) {
      case OperationStop::LinkLost:
        // Restarts are counted over the whole run and never reset. With kMaxUploadRestarts 3, the
        // fourth lost link fails with exit 1 (restarts_ 4 > 3).
        if (++restarts_ > kMaxUploadRestarts)
          fail(kExitConnection, format("the link was lost during the upload %d times", restarts_));
        else
          phase_ = Phase::Version;  // the reconnect asks the version and starts again
        return;
      case OperationStop::FileProblem:
        fail(kExitFile, outcome.detail);
        return;
      case OperationStop::Request:
        // A refusal reports the device's own refusal text. Any other request end is treated as an
        // unconfirmed write. The limit is shown in seconds through %g, so 30000 ms prints as "30".
        if (outcome.request == RequestEnd::Refused)
          fail(kExitRefused, fw_.refusal());
        else
          fail(kExitNoReply, format("the boot loader did not confirm the write within %g s; %s",
                                    fw_.writeTimeoutMs() / 1000.0, fw_.lastWriteReport().c_str()));
        return;
      // Every remaining stop ends with kExitNoReply and the outcome's own text.
      case OperationStop::None:
      case OperationStop::NotBuilt:
      case OperationStop::UnusableReply:
      case OperationStop::Cancelled:
        fail(kExitNoReply, outcome.text());
        return;
    }
  }

  // Once the boot loader answered, a failed run leaves the device in boot mode.
  void fail(int code, std::string message) {
    if (inBootLoader_)
      message +=
          "\nvantorctl: the device is left in boot mode; `vantorctl firmware --reset` restarts "
          "its application";
    session_.fail(code, message);
  }

  void versionRead() {
    const FirmwareView& v = fw_.view();
    // inBootLoader_ follows each version read, so fail() adds the boot-mode note only while the
    // last answer came from the boot loader.
    inBootLoader_ = v.btStrtEnabled;
    if (mode_ == Mode::Reset) {
      resetRead();
      return;
    }
    if (v.btStrtEnabled) {                  // the boot loader answers
      if (!fw_.BtStrtClick(path_)) return;  // refused: FileRefused ended the run
      return;
    }
    // Each version read that shows the application asks for boot mode again. With kMaxBootRequests
    // 3, the fourth such read fails with kExitRefused.
    if (++bootRequests_ > kMaxBootRequests) {
      fail(kExitRefused, format("the device did not start its boot loader (version \"%s\")",
                                printableText(v.edit2).c_str()));
      return;
    }
    phase_ = Phase::Boot;
    session_.progress("boot mode requested, waiting for the boot loader");
    fw_.BtBootClick();
  }

  // A device already running its application gets no request at all: the run prints its version
  // and ends with kExitOk.
  void resetRead() {
    if (!inBootLoader_) {
      std::printf("The device runs its application \"%s\"; nothing to reset\n",
                  printableText(fw_.view().edit2).c_str());
      std::fflush(stdout);
      session_.finish(kExitOk);
      return;
    }
    fw_.BtRSTClick();
    // The reset request leaves with the socket's close, after this event.
    QTimer::singleShot(0, [this] { awaitApplication(); });
  }

  // The run can end before the queued call runs, hence the done() check. Clearing inBootLoader_
  // keeps a later failure from claiming boot mode. The Application phase makes event and ended
  // ignore the firmware socket from here on.
  void awaitApplication() {
    if (session_.done()) return;
    inBootLoader_ = false;
    phase_ = Phase::Application;
    fw_.FormClose();
    session_.progress("reset, waiting for the application");
    alive();
    Device& d = session_.device();
    // Only a ReadVersion reply on the main channel ends the run; every other reply is ignored.
    replies_ = d.channel.onReply.connect([this](Cmd code, ByteView) {
      if (code != Cmd::ReadVersion || session_.done()) return;
      std::printf("%s; the device runs \"%s\"\n",
                  mode_ == Mode::Reset ? "Reset" : "Firmware written",
                  printableText(session_.device().liveStatus.version()).c_str());
      std::fflush(stdout);
      session_.finish(kExitOk);
    });
    // The main connection gets the session's host before reconnecting, since only the firmware
    // upload was given it earlier.
    d.connection.controls.host = session_.host();
    d.connection.connectAfterRestart();  // retried until the device is back
  }

  // A silence while the boot loader's link is up is a protocol fault (3): it
  // took the link and then did not answer, never restarted into boot mode, or
  // sent what is no reply. A link that is down, or never came up, is a
  // connection fault (1).
  void deadlinePassed() {
    const double s = session_.timeoutSeconds();
    const std::string& host = session_.host();
    // While waiting for the application, silence is a connection fault on the main port, whatever
    // the boot loader did before.
    if (phase_ == Phase::Application) {
      fail(kExitConnection,
           format("%s, but the application did not answer on %s:%u within %g s",
                  mode_ == Mode::Reset ? "the reset was sent" : "the firmware is written",
                  host.c_str(), kMainPort, s));
      return;
    }
    if (fw_.lan2().connected()) {
      fail(kExitNoReply, silenceText(s));
      return;
    }
    // Still in Version with no link means the firmware socket never came up; the last link error,
    // or "none", is named.
    if (phase_ == Phase::Version) {
      const std::string& error = fw_.lastLinkError();
      fail(kExitConnection,
           format("no answer from %s:%u within %g s (last error: %s)", host.c_str(),
                  kBootLoaderPort, s, error.empty() ? "none" : error.c_str()));
      return;
    }
    // Any later phase with the link down means it was up once and did not come back.
    fail(kExitConnection, format("the link to %s:%u was lost and did not come back within %g s",
                                 host.c_str(), kBootLoaderPort, s));
  }

  std::string silenceText(double s) const {
    const std::string where = format("%s:%u", session_.host().c_str(), kBootLoaderPort);
    std::string text;
    switch (fw_.state()) {
      case 'B':
        text = format(
            "the device at %s did not restart into its boot loader within %g s of "
            "accepting boot mode",
            where.c_str(), s);
        break;
      case 'U':
        text = fw_.linesSent() == 0
                   ? format(
                         "the boot loader at %s did not answer the start of the upload "
                         "within %g s",
                         where.c_str(), s)
                   : format("the boot loader at %s did not answer line %zu of %zu within %g s",
                            where.c_str(), fw_.linesSent(), fw_.lineCount(), s);
        break;
      case 'W':
        text = format("the boot loader at %s did not answer the write request within %g s",
                      where.c_str(), s);
        break;
      case 'S':
        text = format("the boot loader at %s did not answer the status request within %g s",
                      where.c_str(), s);
        break;
      default:
        text = format("no usable reply from %s within %g s", where.c_str(), s);
        break;
    }
    // What it sent instead, if anything: a reply too long, or one nothing waited for.
    if (fw_.log().total() > logSeen_) {
      std::string ignored = fw_.log().back();
      // The log line is appended mid-sentence, so its first letter is lowercased.
      ignored[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(ignored[0])));
      text += " (" + ignored + ")";
    }
    return text;
  }

  CtlSession& session_;
  Mode mode_;
  std::string path_;
  FirmwareUpload fw_;
  // An id of 0 means not connected.
  Signal<FirmwareEvent>::Id events_ = 0;
  Signal<const OperationOutcome&>::Id outcomes_ = 0;
  Signal<>::Id changes_ = 0;
  Signal<Cmd, ByteView>::Id replies_ = 0;
  QTimer deadline_;
  Phase phase_ = Phase::Version;
  int restarts_ = 0;
  int bootRequests_ = 0;
  bool inBootLoader_ = false;  // the last version read was the boot loader's
  // The lines sent at the last change seen, whether or not that change was shown.
  size_t shownLines_ = 0;
  size_t logSeen_ = 0;   // the firmware log's lines when the boot loader last answered
  QElapsedTimer shown_;  // since the progress line was last shown
};

FirmwareCommand::FirmwareCommand(Mode mode, std::string path, double writeTimeoutSeconds)
    : mode_(mode), path_(std::move(path)), writeTimeoutSeconds_(writeTimeoutSeconds) {}
FirmwareCommand::~FirmwareCommand() = default;

void FirmwareCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  // The option values live in shared_ptrs that the callback copies, so they outlive addTo. chosen
  // is captured by reference and must outlive parsing.
  auto path = std::make_shared<std::string>();
  auto writeTimeout = std::make_shared<double>(FirmwareUpload::kWriteTimeoutMs / 1000.0);
  CLI::App* sub = app.add_subcommand(
      "firmware",
      "Put new firmware (an Intel HEX file) on the device through its boot loader, and wait "
      "until its application answers again.");
  auto reset = std::make_shared<bool>(false);
  CLI::Option* file = sub->add_option("FILE", *path, "the firmware file")->type_name("FILE");
  sub->add_flag("--reset", *reset,
                "reset a device left in its boot loader (after a failed upload) and wait until "
                "its application answers; takes no FILE")
      ->excludes(file);
  sub->add_option("--write-timeout", *writeTimeout,
                  format("seconds the boot loader has, from the write request, to report the "
                         "firmware written (WRITED); after them the run ends with exit %d, "
                         "naming the status it reported last",
                         kExitNoReply))
      ->type_name("SECONDS")
      ->check(CLI::Range(kMinWriteTimeoutSeconds, kMaxWriteTimeoutSeconds))
      ->capture_default_str();
  sub->callback([&chosen, path, writeTimeout, reset] {
    // FILE is not marked required, so that --reset can go without it; this line demands it
    // otherwise.
    if (!*reset && path->empty()) throw CLI::RequiredError("FILE (or --reset)");
    chosen = std::make_unique<FirmwareCommand>(*reset ? Mode::Reset : Mode::Upload, *path,
                                               *writeTimeout);
  });
}

// The file is checked whole before anything is connected.
void FirmwareCommand::prepare(CtlSession& session) {
  // A reset sends no file, so there is nothing to check. A failure here ends the run with
  // kExitFile before anything is connected.
  if (mode_ == Mode::Reset) return;
  std::string error;
  const auto bytes =
      readFileBytes(path_, FileLimit{FirmwareUpload::kMaxFileBytes, "a firmware file"}, error);
  if (!bytes) {
    session.fail(kExitFile, error);
    return;
  }
  const FirmwareFileCheck check = checkFirmwareFile(*bytes);
  if (!check.ok())
    session.fail(kExitFile,
                 format("%s refused, nothing was sent: %s", path_.c_str(), check.problem.c_str()));
}

bool FirmwareCommand::start(CtlSession& session) {
  // run_ owns the Run, so destroying the command disconnects all its subscriptions.
  run_ = std::make_unique<Run>(session, mode_, path_, writeTimeoutSeconds_);
  run_->start();
  return true;
}

}  // namespace vantor
