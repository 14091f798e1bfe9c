/*
 * Registers `status` and prints the device's version and live status fields once the connect
 * exchange has delivered them. replied notes the version reply and acts on the first status poll
 * reply after it. It prints either "NAME: value" lines of the page's text fields, or one JSON
 * object whose values are the device's numbers.
 */
#include "cli/status_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/printable_text.h"
#include "cli/json_output.h"

namespace vantor {

namespace {

// The stable shape of `status --json`: the text output's names, each holding
// the device's numbers as JSON numbers.
nlohmann::ordered_json statusDocument(const LiveStatus& live) {
  const LiveStatusFields& f = live.fields();
  const LiveStatusNumbers& n = f.numbers;
  const std::string& version = live.version();
  // Leading spaces are trimmed from the version: "  1.2" becomes "1.2". If the version is all
  // spaces, npos is clamped to the size, giving an empty string.
  return {{"Version",
           deviceJson(version.substr(std::min(version.find_first_not_of(' '), version.size())))},
          {"Status", {{"Ls", n.ls}, {"T", n.t}, {"Rs", n.rs}, {"St", n.st}}},
          {"ComStat", n.comStat},
          {"Port2", n.port2},
          {"Peso", n.peso},
          {"TimPes", f.lastWeighingTime},
          {"ErrorApp", n.errorApp},
          {"WebDeb", n.webDeb}};
}

}  // namespace

void StatusCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* status =
      app.add_subcommand("status", "Print the device version and its status fields.");
  auto json = std::make_shared<bool>(false);
  status->add_flag("--json", *json, "print one JSON object with the same names instead");
  status->callback([&chosen, json] { chosen = std::make_unique<StatusCommand>(*json); });
}

void StatusCommand::replied(CtlSession& session, Cmd code, ByteView) {
  // The status is printed only on a StatusPoll reply that comes after the version reply.
  if (code == Cmd::ReadVersion) haveVersion_ = true;
  if (code != Cmd::StatusPoll || !haveVersion_) return;
  const LiveStatus& live = session.device().liveStatus;
  // JSON takes the numeric fields, while the text form below takes the field strings.
  if (json_) {
    printJson(statusDocument(live));
    session.finish(kExitOk);
    return;
  }
  const LiveStatusFields& f = live.fields();
  const std::vector<std::pair<const char*, std::string>> lines = {
      {"Version", live.version()},
      {"Status", live.statusLine()},
      {"ComStat", f.comStat},
      {"Port2", f.port2},
      {"Peso", f.peso},
      {"TimPes", f.timPes},
      {"ErrorApp", f.errorApp},
      {"WebDeb", f.webDeb},
  };
  for (const auto& [name, value] : lines)
    std::printf("%s: %s\n", name, printableText(value).c_str());
  std::fflush(stdout);
  session.finish(kExitOk);
}

}  // namespace vantor
