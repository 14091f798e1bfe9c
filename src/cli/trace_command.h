#pragma once
#include <QTimer>
#include <memory>
#include <string>

#include "cli/ctl_session.h"

namespace CLI {
class App;
}

namespace vantor {

// `trace record FILE --seconds N`: reads the system block (52) after the
// status (51) the connect asks for, then records N seconds of the weight trace
// (N x 1000 samples, the device's rate) exactly as the window's SavePeso does
// (command 14 every 250 ms), trailer included, and prints the number of
// samples recorded on stdout. The file replaces the old one only when it is
// complete. A file that cannot be created ends the run with kExitFile before
// anything is connected; a write error while recording ends it with kExitFile
// as well. A device that answers no trace poll in N s ends it with
// kExitNoReply, naming what came instead of the reply, if anything; one that
// sends too few samples ends it so one --timeout later.
class TraceCommand final : public CtlCommand {
 public:
  static constexpr double kMaxSeconds = 24 * 3600;
  static constexpr double kSamplesPerSecond = 1000;

  TraceCommand(std::string path, double seconds) : path_(std::move(path)), seconds_(seconds) {}

  // Adds `trace record FILE --seconds N`; when it is given, `chosen` becomes this command.
  static void addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen);

  void prepare(CtlSession& session) override;
  void connected(CtlSession& session) override;
  void replied(CtlSession& session, Cmd code, ByteView frame) override;

 private:
  void startRecording(CtlSession& session);
  void timeUp(CtlSession& session);
  uint64_t samplesWanted() const;

  std::string path_;
  double seconds_;
  bool haveStatus_ = false;
  bool started_ = false;
  size_t traceReplies_ = 0;  // replies to the trace poll while recording
  bool overtime_ = false;    // N s have passed; waiting for the last samples
  QTimer end_;
};

}  // namespace vantor
