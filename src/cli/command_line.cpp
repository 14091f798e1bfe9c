/*
 * Builds the vantorctl command line with CLI11. The global options are bound into a CtlOptions,
 * and every command adds its subcommands through its addTo; a subcommand's callback stores the
 * chosen command in the result when that subcommand is parsed. A parse yields either a command
 * with its options, or no command and an exit code once help, the version or a usage error has
 * been printed. Every usage error goes through failureText, so all of them share one form and end
 * with a pointer to --help.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "base/text_format.h"
#include "cli/barcodes_command.h"
#include "cli/blocks_command.h"
#include "cli/clock_command.h"
#include "cli/command_suggestion.h"
#include "cli/eeprom_command.h"
#include "cli/firmware_command.h"
#include "cli/inject_command.h"
#include "cli/integrator_command.h"
#include "cli/journal_command.h"
#include "cli/kill_command.h"
#include "cli/label_command.h"
#include "cli/log_command.h"
#include "cli/params_command.h"
#include "cli/products_command.h"
#include "cli/qx3_command.h"
#include "cli/ram_command.h"
#include "cli/raw_command.h"
#include "cli/reject_texts_command.h"
#include "cli/serial_command.h"
#include "cli/snapshot_command.h"
#include "cli/status_command.h"
#include "cli/terminal_command.h"
#include "cli/trace_command.h"
#include "cli/users_command.h"

namespace vantor {

namespace {

// The deadline goes to a timer in int milliseconds, which ends near 24.8 days;
// a day is more than any command needs and keeps well clear of that end.
const CLI::Validator kTimeout(
    [](std::string& word) -> std::string {
      char* end = nullptr;
      const double seconds = std::strtod(word.c_str(), &end);
      // strtod must use up the whole word. An end at the start means no number at all, and a
      // leftover letter as in '5s' rejects the word. NaN and infinity fail isfinite, and 0 or a
      // negative value fails the lower bound; '1e3' passes as 1000 seconds.
      if (end == word.c_str() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 ||
          seconds > kMaxTimeoutSeconds)
        return format("'%s' is not a number of seconds above 0 and up to %g", word.c_str(),
                      kMaxTimeoutSeconds);
      // CLI11 takes an empty string as a valid value.
      return "";
    },
    "");

const CLI::Validator kReplyTimeout(
    [](std::string& word) -> std::string {
      char* end = nullptr;
      const long ms = std::strtol(word.c_str(), &end, 10);
      // Base 10 only, so '0x20' fails on its leftover letters, as does '250ms'. An out-of-range
      // value makes strtol clamp to LONG_MAX or LONG_MIN, which then fails the bounds.
      if (end == word.c_str() || *end != '\0' || ms < kMinReplyTimeoutMs || ms > kMaxReplyTimeoutMs)
        return format("'%s' is not a whole number of milliseconds from %d to %d", word.c_str(),
                      kMinReplyTimeoutMs, kMaxReplyTimeoutMs);
      return "";
    },
    "");

std::string footer() {
  std::string text = "Exit codes:";
  // Each entry of kCtlExitMeanings gets an indented line of its own under the heading; the help
  // prints this after the options.
  for (const CtlExitMeaning& m : kCtlExitMeanings) text += format("\n  %d  %s", m.code, m.text);
  return text;
}

std::string failureText(const char* what) {
  return format("vantorctl: %s\nRun vantorctl --help or vantorctl COMMAND --help for the usage.\n",
                what);
}

// The signature CLI11 wants for failure_message. The App is not looked at, so errors at every
// subcommand depth read the same.
std::string failureMessage(const CLI::App*, const CLI::Error& e) { return failureText(e.what()); }

}  // namespace

CtlCommandLine parseCommandLine(int argc, const char* const* argv) {
  CLI::App app("The RW4000 service tool's device operations, for scripts.", "vantorctl");
  // VANTOR_VERSION must expand to a string literal, which the compiler joins to "vantorctl ".
  app.set_version_flag("--version", "vantorctl " VANTOR_VERSION);
  app.failure_message(failureMessage);
  app.footer(footer());
  // Global options may also follow the command.
  app.fallthrough();

  CtlCommandLine line;
  CtlOptions& o = line.options;
  // Parsed into plain strings first. They become set optionals below only when their option
  // appeared, so a missing option leaves the optional empty.
  std::string host, dataDir;
  CLI::Option* hostOption =
      app.add_option("--host", host,
                     "the device's address; without it, the address the window stored last")
          ->type_name("ADDR");
  app.add_option("--timeout", o.timeoutSeconds,
                 format("seconds the connect may take, and the longest silence between two "
                        "replies, above 0 and up to %g",
                        kMaxTimeoutSeconds))
      ->type_name("SECONDS")
      ->check(kTimeout)
      ->capture_default_str();
  app.add_option("--reply-timeout", o.replyTimeoutMs,
                 format("milliseconds to wait for each reply before the request is sent once "
                        "more; a second silence ends the command; %d to %d",
                        kMinReplyTimeoutMs, kMaxReplyTimeoutMs))
      ->type_name("MS")
      ->check(kReplyTimeout)
      ->capture_default_str();
  CLI::Option* dataDirOption =
      app.add_option("--data-dir", dataDir, "the folder of the window's settings file")
          ->type_name("DIR");

  app.add_flag("--trace", o.trace,
               "print every frame written to or received from the main port on stderr, one a "
               "line with the time, direction, command code and hex (user-account payloads are "
               "not shown)");

  app.add_option("--capture", o.capture,
                 "write every byte exchanged on every link, both ways, to FILE as a pcapng "
                 "capture that Wireshark opens (the dissector: tools/wireshark/rw4000.lua)")
      ->type_name("FILE");

  // Exactly one command must be given; none makes the parse throw, and the usage-error path below
  // reports it.
  app.require_subcommand(1);
  // Each callback holds line.command by reference; this is valid because line outlives the parse
  // within this function.
  StatusCommand::addTo(app, line.command);
  RawCommand::addTo(app, line.command);
  ParamsCommand::addTo(app, line.command);
  BlocksCommand::addTo(app, line.command);
  SnapshotCommand::addTo(app, line.command);
  TerminalCommand::addTo(app, line.command);
  ClockCommand::addTo(app, line.command);
  SerialCommand::addTo(app, line.command);
  Qx3Command::addTo(app, line.command);
  LogCommand::addTo(app, line.command);
  RamCommand::addTo(app, line.command);
  EepromCommand::addTo(app, line.command);
  BarcodesCommand::addTo(app, line.command);
  KillCommand::addTo(app, line.command);
  LabelCommand::addTo(app, line.command);
  RejectTextsCommand::addTo(app, line.command);
  IntegratorCommand::addTo(app, line.command);
  ProductsCommand::addTo(app, line.command);
  FirmwareCommand::addTo(app, line.command);
  TraceCommand::addTo(app, line.command);
  InjectCommand::addTo(app, line.command);
  UsersCommand::addTo(app, line.command);
  JournalCommand::addTo(app, line.command);

  try {
    // The parse runs the chosen subcommand's callback. --help and --version also end here as a
    // ParseError.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A callback may already have built a command before a later error, so an error always leaves
    // no command.
    line.command.reset();
    // A mistyped command is named as such, not as a command missing.
    if (const std::optional<std::string> unknown = unknownCommandMessage(app)) {
      std::cerr << failureText(unknown->c_str());
      line.exitCode = kExitUsage;
      return line;
    }
    // app.exit prints the help or version on stdout, or the error through failureMessage on
    // stderr. Its Success code (help, version) becomes kExitOk; every other code becomes
    // kExitUsage.
    const int code = app.exit(e, std::cout, std::cerr);
    line.exitCode = code == static_cast<int>(CLI::ExitCodes::Success) ? kExitOk : kExitUsage;
    return line;
  }
  // count() tells whether --host appeared at all, so a host given as empty still sets the
  // optional.
  if (hostOption->count() > 0) o.host = host;
  if (dataDirOption->count() > 0) o.dataDir = dataDir;
  return line;
}

}  // namespace vantor
