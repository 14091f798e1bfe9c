#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "cli/ctl_session.h"
#include "link/outcome_watch.h"

namespace CLI {
class App;
}

namespace vantor {

// `eeprom read ADDR LEN`: prints the device's status byte, then the LEN
// (1..128) bytes in hex, 16 a line.
// `eeprom write ADDR HEX...`: writes 1..128 bytes, prints the status byte.
// A status other than 0 ends with kExitRefused.
class EepromCommand final : public CtlCommand {
 public:
  EepromCommand(uint32_t address, int length, Bytes data)
      : address_(address), length_(length), data_(std::move(data)) {}

  static void addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen);

  void connected(CtlSession& session) override;
  void replied(CtlSession& session, Cmd code, ByteView frame) override;

 private:
  // Prints the status byte, and the bytes read when `done`; ends the run.
  void ended(CtlSession& session, bool done);

  uint32_t address_;
  int length_;
  Bytes data_;  // a write
  std::optional<OutcomeWatch> outcomes_;
};

}  // namespace vantor
