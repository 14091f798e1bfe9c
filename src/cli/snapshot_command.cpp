/*
 * Registers `snapshot save`, `restore` and `diff` and runs them through a SnapshotJob. prepare
 * builds the job and has it read or check the files before connecting. A diff against a second
 * folder is answered at once, with no device. Otherwise the job is started by the version reply
 * and advanced by every later reply, its lines are printed as they come, and finished turns its
 * result into output and an exit code. stoppedAt reports where a stopped run was.
 */
#include "cli/snapshot_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/printable_text.h"
#include "base/text_format.h"
#include "cli/json_output.h"
#include "snapshot/snapshot_parts.h"

namespace vantor {

namespace {
// Joins the part names with ", ". For example, names a, b and c give "a, b, c".
std::string partList() {
  std::string list;
  for (const std::string& name : snapshotPartNames()) list += (list.empty() ? "" : ", ") + name;
  return list;
}
}  // namespace

SnapshotCommand::SnapshotCommand(Action action, Options options)
    : action_(action), options_(std::move(options)) {}

void SnapshotCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* snapshot =
      app.add_subcommand("snapshot", "The whole device in one folder: " + partList() + ".");
  snapshot->require_subcommand(1);
  struct Sub {
    const char* name;
    Action action;
    const char* help;
  };
  // The table lets the three subcommands share the DIR option and the callback, with extras added
  // per action below.
  const Sub subs[] = {
      {"save", Action::Save,
       "Read every part of the device into DIR (a new folder) with the manifest snapshot.json."},
      {"restore", Action::Restore,
       "Check every file of the snapshot DIR, then write each part to the device, read it back "
       "and compare. Any refused file writes nothing."},
      {"diff", Action::Diff,
       "Print every value where the device, or the snapshot DIR2, and the snapshot DIR differ "
       "(exit 6 if any)."},
  };
  for (const Sub& s : subs) {
    CLI::App* sub = snapshot->add_subcommand(s.name, s.help);
    // Each subcommand gets its own Options, filled by CLI11 and copied into the command by its
    // callback.
    auto options = std::make_shared<Options>();
    sub->add_option("DIR", options->dir, "the snapshot folder")->required();
    if (s.action == Action::Save)
      sub->add_flag("--with-passwords", options->withPasswords,
                    "keep the user accounts' passwords in the snapshot (without, a restore "
                    "leaves the device's passwords as they are)");
    if (s.action == Action::Diff) {
      sub->add_option("DIR2", options->secondDir,
                      "a second snapshot folder, compared in place of the device");
      sub->add_flag("--json", options->json, "print one JSON document");
    }
    // restore and diff take --only. The value is split at commas, and each name must be a known
    // part.
    if (s.action != Action::Save)
      sub->add_option("--only", options->only,
                      "only these parts: " + partList() + " (comma-separated)")
          ->delimiter(',')
          ->check(CLI::IsMember(snapshotPartNames()))
          ->type_name("PARTS");
    // action is captured by value, because s goes out of scope when the loop ends.
    sub->callback([&chosen, options, action = s.action] {
      chosen = std::make_unique<SnapshotCommand>(action, *options);
    });
  }
}

void SnapshotCommand::prepare(CtlSession& session) {
  const SnapshotRun::Goal goal = action_ == Action::Save      ? SnapshotRun::Goal::Save
                                 : action_ == Action::Restore ? SnapshotRun::Goal::Restore
                                                              : SnapshotRun::Goal::Diff;
  // The job is built in prepare, before any link. Its own prepare reads and checks the snapshot
  // files.
  job_ = std::make_unique<SnapshotJob>(
      session.device(), goal,
      SnapshotJob::Options{options_.dir, options_.only, options_.withPasswords,
                           "vantorctl " VANTOR_VERSION});
  std::string error;
  if (!job_->prepare(error)) return session.fail(kExitFile, error);
  // With DIR2 the comparison finishes the session inside prepare, so no reply ever reaches the
  // job.
  if (!options_.secondDir.empty()) return compareSnapshots(session);
  // Each line the run reports is printed and flushed at once, so per-part progress shows while the
  // run goes on.
  lines_.emplace(job_->run().onLine, [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
}

// Two snapshots compared file by file; the device is not connected.
void SnapshotCommand::compareSnapshots(CtlSession& session) {
  std::string error;
  // The parts and both file lists are index-aligned: files()[i] and second->files[i] belong to
  // parts[i].
  const std::vector<SnapshotPart*>& parts = job_->parts();
  const std::optional<SnapshotFiles> second = readSnapshotFiles(options_.secondDir, parts, error);
  if (!second) return session.fail(kExitFile, error);
  std::vector<CellDifference> differences;
  for (size_t i = 0; i < parts.size(); ++i) {
    const SnapshotPart& part = *parts[i];
    const std::optional<NamedCells> first = part.fileCells(job_->run().files()[i], error);
    // Each error is prefixed with its folder, so it is clear which snapshot held the bad file.
    if (!first) return session.fail(kExitFile, options_.dir + ": " + error);
    const std::optional<NamedCells> other = part.fileCells(second->files[i], error);
    if (!other) return session.fail(kExitFile, options_.secondDir + ": " + error);
    // Differences are collected over all parts and printed once at the end.
    for (CellDifference& d : cellDifferences(part.name(), *first, *other))
      differences.push_back(std::move(d));
  }
  printDifferences(differences, {options_.dir, options_.secondDir});
  session.finish(differences.empty() ? kExitOk : kExitDifferent);
}

void SnapshotCommand::printDifferences(const std::vector<CellDifference>& differences,
                                       const DiffSides& sides) const {
  if (!options_.json) {
    for (const CellDifference& d : differences) {
      // A copy is taken so the originals keep the device's raw texts and only the printed text is
      // made printable.
      CellDifference shown = d;  // the names and values are the device's texts
      shown.name = printableText(d.name);
      shown.first = printableText(d.first);
      shown.second = printableText(d.second);
      std::printf("%s\n", shown.text(sides).c_str());
    }
    std::fflush(stdout);
    return;
  }
  // ordered_json keeps the keys in the order they are written.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CellDifference& d : differences)
    list.push_back({{"part", d.part},
                    {"name", deviceJson(d.name)},
                    {"first", deviceJson(d.first)},
                    {"second", deviceJson(d.second)}});
  printJson({{"first", sides.first},
             {"second", sides.second},
             {"equal", differences.empty()},
             {"differences", std::move(list)}});
}

void SnapshotCommand::replied(CtlSession& session, Cmd code, ByteView) {
  if (!job_) return;
  // The connect exchange's version reply starts the job, and every other reply advances it. job_
  // is null only if prepare never built it.
  if (code == Cmd::ReadVersion)
    job_->start();
  else
    job_->replied(code);
  // Progress is reported after every reply, then the job is checked for completion.
  session.progress(job_->run().progress());
  if (job_->done()) finished(session);
}

std::string SnapshotCommand::stoppedAt(RunStop) const {
  if (!job_) return "";
  const SnapshotRun& run = job_->run();
  // A restore, or any run that lost the link, uses the run's full stop text. Otherwise the text is
  // "stopped " plus where the run was reading, or empty if it was nowhere.
  if (action_ == Action::Restore || run.lostLink()) return run.stoppedText();
  const std::string where = run.whereText();
  return where.empty() ? "" : "stopped " + where;
}

void SnapshotCommand::finished(CtlSession& session) {
  // A failed job ends with kExitFile and the job's error, whatever the action.
  if (job_->failed()) return session.fail(kExitFile, job_->error());
  const SnapshotRun& run = job_->run();
  switch (action_) {
    case Action::Diff:
      // The default DiffSides is used here, as the comparison is between the device and DIR.
      printDifferences(run.differences(), DiffSides{});
      return session.finish(run.differences().empty() ? kExitOk : kExitDifferent);
    case Action::Restore:
      printDifferences(run.differences(), DiffSides{});
      // The differences are printed first, then a read-back mismatch turns the exit into
      // kExitNoReply.
      if (run.readBackDiffers())
        return session.fail(kExitNoReply, "the device holds other values than it was sent");
      return session.finish(kExitOk);
    case Action::Save:
      return session.finish(kExitOk);
  }
}

}  // namespace vantor
