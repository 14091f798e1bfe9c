/*
 * Registers `users show` and `users set` and drives either run through the device's user logins.
 * `show` reads the accounts once and prints them as tab-separated lines or as a JSON array. `set`
 * loads the file before connecting, reads the accounts, writes the file's accounts, reads them
 * back and compares them row by row. step_ records how far a set run has come, and it advances
 * each time the outcome watch reports an ended login operation. stoppedAt turns the step reached
 * into the text that says what may have been written.
 */
#include "cli/users_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/printable_text.h"
#include "base/text_format.h"
#include "base/value_source.h"
#include "base/write_steps.h"
#include "cli/json_output.h"
#include "config/user_list_file.h"

namespace vantor {

void UsersCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* users = app.add_subcommand("users", "The device's ten user accounts.");
  users->require_subcommand(1);

  CLI::App* show = users->add_subcommand(
      "show", "Print the ten accounts, one a line: \"N<TAB>login<TAB>name\", N = 1 .. 10.");
  // The options are held by a shared pointer so that the flag bindings and the callback, which
  // runs after parsing and after addTo has returned, both use one object.
  auto showOptions = std::make_shared<Options>();
  show->add_flag("--show-passwords", showOptions->showPasswords,
                 "print the passwords too: \"N<TAB>login<TAB>password<TAB>name\"");
  show->add_flag("--json", showOptions->json,
                 "print one JSON array of ten objects {slot, login, name} (and password with "
                 "--show-passwords)");
  show->callback([&chosen, showOptions] { chosen = std::make_unique<UsersCommand>(*showOptions); });

  CLI::App* set = users->add_subcommand(
      "set",
      "Write the ten accounts of a file, \"login<TAB>password<TAB>name\" a line (login at most 5 "
      "characters, password 12, name 20), and read them back. A file that is refused writes "
      "nothing.");
  auto setOptions = std::make_shared<Options>();
  // Only this flag tells prepare, replied and stoppedAt apart for the two subcommands.
  setOptions->set = true;
  set->add_option("FILE", setOptions->path, "the user list file")->required();
  set->callback([&chosen, setOptions] { chosen = std::make_unique<UsersCommand>(*setOptions); });
}

void UsersCommand::prepare(CtlSession& session) {
  if (!o_.set) return;
  // The journal names the file as the source of the values that this run writes.
  session.device().journalFeed.source = "file " + o_.path;
  std::string error;
  // A file that fails to load ends the run here, before any connection, so nothing reaches the
  // device.
  if (!readUserList(o_.path, wanted_, error))
    session.fail(kExitFile, error + "\nnothing written to the device");
}

void UsersCommand::connected(CtlSession& session) {
  session.progress("Reading the user accounts");
  // The watch is attached before the first read is queued, so that read's end is counted.
  outcomes_.emplace(session.device().userLogins.onOutcome);
  session.device().userLogins.readAccounts();
}

// Each step is one operation of the logins; one that stopped ends the run
// through its request.
void UsersCommand::replied(CtlSession& session, Cmd, ByteView) {
  UserLogins& logins = session.device().userLogins;
  // A reply that ends no watched operation (takeDone gives zero) leaves the step unchanged.
  if (!outcomes_ || session.takeDone(*outcomes_) == 0) return;
  if (!o_.set) {
    show(logins.accounts());
    session.finish(kExitOk);
  } else if (step_ == Step::Read) {
    step_ = Step::Write;
    session.progress("Writing the user accounts");
    logins.setAccounts(wanted_, o_.path);
    // Marks whether the write request actually left, so that stoppedAt can tell "not written" from
    // "may be written".
    sent_.emplace(session.device().channel.onRequestSent, [this](Cmd code, ByteView) {
      if (code == Cmd::WriteUserLogins) writeSent_ = true;
    });
    logins.writeAccounts();
  } else if (step_ == Step::Write) {
    step_ = Step::ReadBack;
    session.progress("Reading the user accounts back");
    logins.readAccounts();
  } else {
    const UserAccounts back = logins.accounts();
    std::string differences;
    for (size_t i = 0; i < kUserCount; ++i)
      if (!(back[i] == wanted_[i])) differences += format(" %zu", i + 1);
    if (differences.empty())
      session.finish(kExitOk);
    else
      session.fail(kExitNoReply,
                   "the device kept other accounts than were written, in row(s)" + differences);
  }
}

std::string UsersCommand::stoppedAt(RunStop why) const {
  if (!o_.set) return {};
  // A stop during the first read has written nothing. A stop during the read-back comes after the
  // write was confirmed, so no write text applies.
  if (step_ == Step::Read) return WriteSteps::beforeWriting();
  if (step_ == Step::ReadBack) return {};
  return UserLogins::writeStoppedText(why, writeSent_, ValueSource::file(o_.path, {}).values());
}

void UsersCommand::show(const UserAccounts& accounts) const {
  if (o_.json) {
    // ordered_json keeps the keys in the order they are inserted: slot, login, password, name.
    nlohmann::ordered_json document = nlohmann::ordered_json::array();
    for (size_t i = 0; i < kUserCount; ++i) {
      nlohmann::ordered_json entry = nlohmann::ordered_json::object();
      entry["slot"] = i + 1;
      entry["login"] = deviceJson(accounts[i].login);
      if (o_.showPasswords) entry["password"] = deviceJson(accounts[i].password);
      entry["name"] = deviceJson(accounts[i].name);
      document.push_back(std::move(entry));
    }
    printJson(document);
    return;
  }
  for (size_t i = 0; i < kUserCount; ++i) {
    const UserAccount& a = accounts[i];
    // The device's bytes pass through printableText before they are printed, in the tab form as in
    // the JSON form.
    const std::string login = printableText(a.login), name = printableText(a.name);
    if (o_.showPasswords)
      std::printf("%zu\t%s\t%s\t%s\n", i + 1, login.c_str(), printableText(a.password).c_str(),
                  name.c_str());
    else
      std::printf("%zu\t%s\t%s\n", i + 1, login.c_str(), name.c_str());
  }
  std::fflush(stdout);
}

}  // namespace vantor
