#include "cli/trace_command.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>

#include "base/text_format.h"
#include "monitor/trace_record_file.h"

namespace vantor {

void TraceCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* trace = app.add_subcommand("trace", "The weight trace.");
  trace->require_subcommand(1);
  CLI::App* record = trace->add_subcommand(
      "record",
      "Record the weight trace to a text file, as the window's SavePeso does: one line per "
      "sample, then the trailer with the weighing time and the system parameters. Prints the "
      "number of samples recorded.");
  auto path = std::make_shared<std::string>();
  auto seconds = std::make_shared<double>(10);
  record
      ->add_option("FILE", *path,
                   "the record file (created, or replaced once the recording is complete)")
      ->required();
  record->add_option("--seconds", *seconds, "how long to record")
      ->type_name("N")
      ->check(CLI::Range(0.25, kMaxSeconds))
      ->capture_default_str();
  record->callback(
      [&chosen, path, seconds] { chosen = std::make_unique<TraceCommand>(*path, *seconds); });
}

void TraceCommand::prepare(CtlSession& session) {
  // The file must be creatable before anything is connected; the probe leaves
  // the old file as it is.
  TraceRecordFile probe;
  std::string error;
  if (!probe.open(path_, error)) session.fail(kExitFile, error);
}

void TraceCommand::connected(CtlSession& session) {
  session.device().configBlocks.GetClick(BlockId::Sys);  // the trailer's parameters
  session.progress("Reading the weighing settings");
}

void TraceCommand::replied(CtlSession& session, Cmd code, ByteView) {
  if (code == Cmd::StatusPoll) haveStatus_ = true;
  if (code == Cmd::WeightTrace && started_) ++traceReplies_;
  if (code == Cmd::ReadSystemBlock && haveStatus_ && !started_) startRecording(session);
  WeightTrace& trace = session.device().weightTrace;
  if (!started_ || trace.recording()) return;
  // The recording ended on its own: it holds its samples, or the disk refused a write.
  if (!trace.recordError().empty()) {
    session.fail(kExitFile, trace.recordError());
    return;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(trace.samplesRecorded()));
  std::fflush(stdout);
  session.finish(kExitOk);
}

uint64_t TraceCommand::samplesWanted() const {
  return static_cast<uint64_t>(std::llround(seconds_ * kSamplesPerSecond));
}

void TraceCommand::startRecording(CtlSession& session) {
  started_ = true;
  WeightTrace& trace = session.device().weightTrace;
  trace.SavePesoClick(true, path_);
  if (!trace.recording()) {
    session.fail(kExitFile, trace.controls.message);
    return;
  }
  trace.limitRecording(samplesWanted());
  session.progress(format("Recording the trace for %g s", seconds_));
  end_.setSingleShot(true);
  end_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&end_, &QTimer::timeout, [this, &session] { timeUp(session); });
  end_.start(static_cast<int>(seconds_ * 1000));
}

// At N s the recording has most of its samples: the rest come with the polls
// in flight, unless no poll was answered at all. A device that sends fewer
// samples than it should is given one more silence (--timeout) to make them up.
void TraceCommand::timeUp(CtlSession& session) {
  if (session.done()) return;
  // A recording shorter than the channel's two reply timeouts ends before the
  // channel gives a silent poll up: a device that answered no poll at all has
  // recorded nothing, which is no trace.
  if (traceReplies_ == 0) {
    session.device().weightTrace.SavePesoClick(false);
    const std::string instead = session.device().channel.awaitedInstead();
    session.fail(kExitNoReply,
                 format("no trace recorded in %g s: %s", seconds_,
                        instead.empty()
                            ? format("no reply to command %d", codeNumber(Cmd::WeightTrace)).c_str()
                            : instead.c_str()));
    return;
  }
  if (!overtime_) {
    overtime_ = true;
    end_.start(static_cast<int>(std::ceil(session.timeoutSeconds() * 1000)));
    return;
  }
  WeightTrace& trace = session.device().weightTrace;
  trace.SavePesoClick(false);
  if (!trace.recordError().empty()) {
    session.fail(kExitFile, trace.recordError());
    return;
  }
  session.fail(kExitNoReply,
               format("the device sent %llu of the %llu samples of %g s (written to %s)",
                      static_cast<unsigned long long>(trace.samplesRecorded()),
                      static_cast<unsigned long long>(samplesWanted()), seconds_, path_.c_str()));
}

}  // namespace vantor
