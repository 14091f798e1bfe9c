// vantorctl: the tool's device operations for scripts.
#include <QCoreApplication>
#include <cstdio>

#include "app/settings_file.h"
#include "base/data_dir.h"
#include "capture/traffic_capture.h"
#include "cli/command_line.h"
#include "cli/ctl_session.h"
#include "platform/default_data_dir.h"
#include "platform/file_size_signal.h"

using namespace vantor;

namespace {

// The host given on the command line, else the one the window stored last.
std::optional<std::string> resolveHost(const CtlOptions& o) {
  if (o.host) return o.host;
  // The stored host is looked for in the settings of the --data-dir directory when one is given,
  // else in the default data directory; a missing settings record and an empty host text both give
  // no host.
  const std::string dir = o.dataDir ? withTrailingSlash(*o.dataDir) : defaultDataDir();
  const auto record = readSettingsFile(settingsPath(dir, kWindowCaption));
  if (!record || record->hostText().empty()) return std::nullopt;
  return record->hostText();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  reportOversizeWritesAsErrors();
  CtlCommandLine line = parseCommandLine(argc, argv);
  if (!line.command) return line.exitCode;
  const bool needsDevice = line.command->needsDevice();
  // A command that needs no device gets an empty host, so the no-address check below can only stop
  // commands that need one.
  const auto host = needsDevice ? resolveHost(line.options) : std::optional<std::string>("");
  if (!host) {
    std::fprintf(stderr,
                 "vantorctl: no device address: pass --host ADDR (no address is stored by the "
                 "window yet)\n");
    return kExitUsage;
  }
  CtlSession session(*host, line.options.timeoutSeconds, line.options.replyTimeoutMs);
  // The trailing slash matters because the journal path below is built by appending "journal.log"
  // straight onto this directory.
  session.dataDir =
      line.options.dataDir ? withTrailingSlash(*line.options.dataDir) : defaultDataDir();
  // Every write of the run goes into the journal; one that cannot be kept is
  // said once and the writes go on.
  session.device().journal.setPath(session.dataDir + "journal.log");
  session.device().journalFeed.source = "command line";
  session.device().journal.onProblem.connect(
      [](const std::string& problem) { std::fprintf(stderr, "vantorctl: %s\n", problem.c_str()); });
  // The trace subscription lives until main returns, so every traffic record of the run is printed
  // to stderr; without --trace nothing is subscribed.
  std::optional<Subscription<const TrafficRecord&>> trace;
  if (line.options.trace)
    trace.emplace(session.device().traffic.onRecord, [](const TrafficRecord& r) {
      std::fprintf(stderr, "%s\n", TrafficLog::line(r).c_str());
    });
  if (line.options.capture) {
    auto capture = std::make_unique<TrafficCapture>(*line.options.capture);
    // A capture whose error is already set when it is built ends the program with kExitFile before
    // the session runs.
    if (!capture->error().empty()) {
      std::fprintf(stderr, "vantorctl: %s\n", capture->error().c_str());
      return kExitFile;
    }
    session.device().capture.record(std::move(capture));
  }
  const int exitCode = session.run(std::move(line.command));
  // An error the capture meets while recording is reported after the run, but the exit code stays
  // the one the run returned.
  if (const TrafficCapture* c = session.device().capture.recording(); c && !c->error().empty())
    std::fprintf(stderr, "vantorctl: %s\n", c->error().c_str());
  return exitCode;
}
