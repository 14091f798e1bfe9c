#pragma once
#include <memory>
#include <optional>
#include <string>

#include "cli/ctl_session.h"

namespace CLI {
class App;
}

namespace vantor {

// `journal [--since DATE] [--json]`: prints the write journal of the data
// directory (journal.log), each line as it is kept or, with --json, one array
// of its entries; --since keeps the lines from DATE on ("2026-12-14" or
// "2026-12-14 01:40:05"). Speaks to no device.
class JournalCommand final : public CtlCommand {
 public:
  JournalCommand(std::optional<std::string> since, bool json)
      : since_(std::move(since)), json_(json) {}

  static void addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen);

  bool needsDevice() const override { return false; }
  bool start(CtlSession& session) override;
  void replied(CtlSession&, Cmd, ByteView) override {}

 private:
  std::optional<std::string> since_;
  bool json_ = false;
};

}  // namespace vantor
