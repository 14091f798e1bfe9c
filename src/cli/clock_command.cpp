/*
 * Adds the clock subcommands, each choosing a ClockCommand. Once the main link connects, the
 * command sends one clock request and ends the run at that request's reply; `get` prints the
 * clock's date text first.
 */
#include "cli/clock_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/printable_text.h"

namespace vantor {

void ClockCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* clock = app.add_subcommand("clock", "The device's real-time clock.");
  clock->require_subcommand(1);
  clock->add_subcommand("get", "Print the device clock as HH:MM:SS DD-MM-YYYY.")
      ->callback([&chosen] { chosen = std::make_unique<ClockCommand>(false); });
  clock->add_subcommand("set", "Set the device clock to this PC's local date and time.")
      ->callback([&chosen] { chosen = std::make_unique<ClockCommand>(true); });
}

void ClockCommand::connected(CtlSession& session) {
  ClockSerial& clock = session.device().clockSerial;
  if (set_)
    clock.SetTimeClick();
  else
    clock.GetTimeClick();
}

void ClockCommand::replied(CtlSession& session, Cmd code, ByteView) {
  // Other replies are ignored, such as those to the version and status requests queued at connect.
  if (code != (set_ ? Cmd::SetClock : Cmd::ReadClock)) return;
  if (!set_) {
    std::printf("%s\n", printableText(session.device().clockSerial.controls.dateStr).c_str());
    std::fflush(stdout);
  }
  session.finish(kExitOk);
}

}  // namespace vantor
