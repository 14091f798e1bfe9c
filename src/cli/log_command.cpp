#include "cli/log_command.h"

#include <CLI/CLI.hpp>
#include <QTimer>
#include <cstdio>

#include "base/text_format.h"

namespace vantor {

void LogCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* log = app.add_subcommand(
      "log",
      "Download the device's event log and write it as a decoded text file; prints the file's "
      "path and the event count.");
  auto path = std::make_shared<std::string>();
  log->add_option("FILE", *path,
                  "the log file; by default the window's log file in the data directory");
  log->callback([&chosen, path] {
    chosen = std::make_unique<LogCommand>(path->empty() ? std::nullopt
                                                        : std::optional<std::string>(*path));
  });
}

void LogCommand::connected(CtlSession& session) {
  EventLog& log = session.device().eventLog;
  log.setDataDir(session.dataDir);
  if (path_) log.setFilePath(*path_);
  done_ = std::make_unique<Subscription<const OperationOutcome&>>(
      log.onOutcome, [&session, &log](const OperationOutcome& outcome) {
        if (outcome.stop == OperationStop::FileProblem) {
          session.fail(kExitFile, outcome.detail);  // the file could not be written
          return;
        }
        if (!outcome.done()) {
          // The download stopped on the link: the session ends the run with the
          // link's own exit code (refused, no reply, short reply, lost), which it
          // learns in this same event; what none of them covers is a protocol error.
          QTimer::singleShot(0,
                             [&session, why = outcome.text()] { session.fail(kExitNoReply, why); });
          return;
        }
        std::printf("%s\n%d events\n", log.filePath().c_str(), log.lastCount().used);
        std::fflush(stdout);
        session.finish(kExitOk);
      });
  log.GetLogClick();
}

void LogCommand::changed(CtlSession& session, Area area) {
  const EventLog& log = session.device().eventLog;
  if (area == kEventLogArea && log.controls.downloading)
    session.progress(format("block %u of %u", log.blocksReceived() + 1, kLogBlocks));
}

void LogCommand::replied(CtlSession&, Cmd, ByteView) {}

}  // namespace vantor
