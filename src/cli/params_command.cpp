/*
 * Registers the `params show`, `save` and `load` subcommands and drives the chosen one through the
 * session's callbacks. prepare reads a load file before any connection, connected starts watching
 * the parameter tables' outcomes, and replied advances phase_ each time a watched read or write
 * ends: from Reading, tablesRead prints, saves or loads; from Writing, the run finishes. load
 * checks the whole file, gives WriteSteps the table names in store order, counts sent write
 * requests through sent_ and starts the save-all sweep. stoppedAt uses steps_ to say how far the
 * writes got when the link ends a load.
 */
#include "cli/params_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "base/file_bytes.h"
#include "base/printable_text.h"
#include "base/text_format.h"
#include "base/value_source.h"
#include "cli/json_output.h"
#include "config/par_file_whole_load.h"
#include "config/par_table_file.h"

namespace vantor {

void ParamsCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* params = app.add_subcommand("params", "The device's parameter tables.");
  params->require_subcommand(1);
  CLI::App* show = params->add_subcommand(
      "show",
      "Print every parameter table: its name, then per parameter name, value, unit, min, max, "
      "default (tab-separated).");
  // The flag and path live in shared_ptrs because CLI11 fills them and runs the callback after
  // addTo has returned, when locals would be gone.
  auto json = std::make_shared<bool>(false);
  show->add_flag("--json", *json,
                 "print one JSON object instead: \"tables\", each with its \"name\" and "
                 "\"parameters\"");
  show->callback([&chosen, json] {
    // Show and ShowJson need no file, so the path stays empty.
    chosen = std::make_unique<ParamsCommand>(*json ? Action::ShowJson : Action::Show, "");
  });
  struct FileAction {
    const char* name;
    Action action;
    const char* help;
  };
  const FileAction fileActions[] = {
      {"save", Action::Save, "Write the parameter tables to FILE as the window's \"Save File\"."},
      {"load", Action::Load,
       "Read FILE with the window's checks, print its messages, write every table to the device "
       "and read them back. A file that cannot be read or is refused writes nothing."},
  };
  for (const FileAction& f : fileActions) {
    CLI::App* sub = params->add_subcommand(f.name, f.help);
    auto path = std::make_shared<std::string>();
    sub->add_option("FILE", *path, "the parameter table file")->required();
    sub->callback([&chosen, path, action = f.action] {
      chosen = std::make_unique<ParamsCommand>(action, *path);
    });
  }
}

void ParamsCommand::prepare(CtlSession& session) {
  if (action_ != Action::Load) return;
  session.device().journalFeed.source = "file " + path_;
  std::string error;
  // Reading before connecting means a missing, too large or empty file fails the run without
  // anything being sent; file_ is filled only on success.
  std::optional<Bytes> bytes = readFileBytes(path_, kParTableFileLimit, error);
  if (bytes) file_ = std::move(*bytes);
  if (!bytes)
    session.fail(kExitFile, error + "; nothing written");
  else if (file_.empty())
    session.fail(kExitFile, path_ + ": the file is empty; nothing written");
}

void ParamsCommand::connected(CtlSession& session) {
  outcomes_.emplace(session.device().parTables.onOutcome);
}

void ParamsCommand::replied(CtlSession& session, Cmd code, ByteView) {
  Device& d = session.device();
  // Each WriteParTable reply during Writing confirms one step; this is counted before the outcome
  // check, so the last table's confirmation is in even when the same reply ends the sweep.
  if (phase_ == Phase::Writing && code == Cmd::WriteParTable) steps_->confirmed();
  ParTables& tables = d.parTables;
  // A device whose version does not name the model is asked for its tables all the same.
  if (code == Cmd::ReadVersion && !d.channel.queue().contains(Cmd::ReadParTableList))
    tables.GetAllParClick();
  // A read or write that stopped ends the run through its request.
  if (!outcomes_ || session.takeDone(*outcomes_) == 0) return;
  if (phase_ == Phase::Reading) {
    tablesRead(session);
  } else if (phase_ == Phase::Writing) {
    phase_ = Phase::Done;
    session.finish(kExitOk);
  }
}

void ParamsCommand::changed(CtlSession& session, Area area) {
  if (area == kParTablesArea) session.progress(session.device().parTables.controls.progress);
}

void ParamsCommand::tablesRead(CtlSession& session) {
  Device& d = session.device();
  switch (action_) {
    case Action::Show:
    case Action::ShowJson:
      show(d.parTables);
      // phase_ becomes Done before finishing, so an outcome that ends later matches neither branch
      // in replied and does nothing.
      phase_ = Phase::Done;
      session.finish(kExitOk);
      break;
    case Action::Save:
      phase_ = Phase::Done;
      if (d.parTableFile.SaveFileAllClick(path_))
        session.finish(kExitOk);
      else
        session.fail(kExitFile, d.parTableFile.controls.memo7.back());
      break;
    case Action::Load:
      load(session);
      break;
  }
}

void ParamsCommand::show(const ParTables& tables) const {
  const ParTableStore& s = tables.store();
  if (action_ == Action::ShowJson) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t t = 0; t < s.tableCount(); ++t) {
      const ParTable& table = s.table(t);
      nlohmann::ordered_json params = nlohmann::ordered_json::array();
      // Only the first paramCount descriptors of a table are printed.
      for (size_t r = 0; r < table.paramCount; ++r) {
        const ParDescriptor& p = table.params[r];
        params.push_back({{"name", deviceJson(p.name)},
                          {"value", p.value},
                          {"unit", deviceJson(p.unit)},
                          {"min", p.min},
                          {"max", p.max},
                          {"default", p.def}});
      }
      list.push_back({{"name", deviceJson(table.name)}, {"parameters", std::move(params)}});
    }
    printJson({{"tables", std::move(list)}});
    return;
  }
  for (size_t t = 0; t < s.tableCount(); ++t) {
    const ParTable& table = s.table(t);
    std::printf("%s\n", printableText(table.name).c_str());
    for (size_t r = 0; r < table.paramCount; ++r) {
      const ParDescriptor& p = table.params[r];
      // The text form is one line with the table name, then one line per parameter that starts
      // with a tab, for example "\tNAME\t5\tunit\t0\t10\t1".
      std::printf("\t%s\t%u\t%s\t%u\t%u\t%u\n", printableText(p.name).c_str(), p.value,
                  printableText(p.unit).c_str(), p.min, p.max, p.def);
    }
  }
  std::fflush(stdout);
}

void ParamsCommand::load(CtlSession& session) {
  Device& d = session.device();
  ParTableFileGroup& file = d.parTableFile;
  // The window loads what it can of a file; a script gets all of it or none.
  const WholeParFileLoad taken = loadParFileWhole(file, file_, path_);
  for (const std::string& line : taken.messages) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  // A refused file leaves phase_ Done, so stoppedAt reports that nothing was written.
  if (!taken.loaded) {
    phase_ = Phase::Done;
    session.fail(kExitFile, path_ + ": " + taken.refusal + "; nothing written");
    return;
  }
  // The save-all sweep writes the tables in their order, one request each.
  std::vector<std::string> names;
  const ParTableStore& store = d.parTables.store();
  for (size_t t = 0; t < store.tableCount(); ++t) names.push_back(store.table(t).name);
  steps_.emplace("table", std::move(names));
  // The send counter is subscribed before the sweep starts and counts only WriteParTable requests
  // sent while phase_ is Writing.
  sent_.emplace(d.channel.onRequestSent, [this](Cmd code, ByteView) {
    if (phase_ == Phase::Writing && code == Cmd::WriteParTable) steps_->sent();
  });
  try {
    // An exception from starting the sweep is reported as a file failure with its message.
    file.SaveAllParClick();
  } catch (const std::exception& e) {
    phase_ = Phase::Done;
    session.fail(kExitFile, e.what());
    return;
  }
  // Writing is entered only once the sweep has started without throwing.
  phase_ = Phase::Writing;
}

std::string ParamsCommand::stoppedAt(RunStop why) const {
  if (action_ != Action::Load) return {};
  // During Writing the stop text comes from steps_ with the file's values; before that, and for
  // every other action, nothing or the before-writing text is given.
  return phase_ == Phase::Writing ? steps_->stopText(why, ValueSource::file(path_, {}).values())
                                  : WriteSteps::beforeWriting();
}

}  // namespace vantor
