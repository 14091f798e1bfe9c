/*
 * Registers `ram read` and `ram write` and runs one word access through the device's memory access
 * page. addTo checks ADDR and VALUE as 32-bit words and builds the command. connected fills the
 * page's address and data controls and clicks read or write. replied waits for the watched outcome
 * to end, prints the word for a read and finishes the run.
 */
#include "cli/ram_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/text_format.h"
#include "monitor/memory_access.h"

namespace vantor {

// The CLI11 convention is followed: an empty string accepts the word, and any other string is the
// error shown for it.
std::string checkWord32(std::string& word) {
  if (parseWord32(word)) return "";
  return format("'%s' is not a 32-bit number (decimal, signed or unsigned, or 0x hex)",
                word.c_str());
}

void RamCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* ram = app.add_subcommand("ram", "Read or write one 32-bit word of the device's RAM.");
  ram->require_subcommand(1);
  const CLI::Validator word(checkWord32, "WORD");

  CLI::App* read = ram->add_subcommand(
      "read", "Print the word at ADDR as unsigned decimal and as 8 hex digits.");
  // The string is held by shared_ptr so it outlives addTo; CLI11 fills it during parsing and the
  // callback reads it afterwards.
  auto readAddr = std::make_shared<std::string>();
  read->add_option("ADDR", *readAddr, "the address, decimal or 0x hex")->required()->check(word);
  read->callback([&chosen, readAddr] {
    // The dereference relies on the validator: the callback only runs once checkWord32 has
    // accepted ADDR.
    chosen = std::make_unique<RamCommand>(*parseWord32(*readAddr), std::nullopt);
  });

  CLI::App* write = ram->add_subcommand(
      "write", "Write VALUE to the word at ADDR (the device does not confirm a write).");
  auto writeAddr = std::make_shared<std::string>();
  auto value = std::make_shared<std::string>();
  write->add_option("ADDR", *writeAddr, "the address, decimal or 0x hex")->required()->check(word);
  write->add_option("VALUE", *value, "the value, signed or unsigned decimal, or 0x hex")
      ->required()
      ->check(word);
  write->callback([&chosen, writeAddr, value] {
    chosen = std::make_unique<RamCommand>(*parseWord32(*writeAddr), parseWord32(*value));
  });
}

// The address goes in as the page's AddRAM and HiAdd would make it.
void RamCommand::connected(CtlSession& session) {
  MemoryAccess& m = session.device().memoryAccess;
  outcomes_.emplace(m.onOutcome);
  // The address is split into the low 31 bits and a top-bit flag. For example, 0x80001000 gives
  // addRAM 0x1000 and hiAdd true.
  m.controls.addRAM = address_ & 0x7FFFFFFFu;
  m.controls.hiAdd = (address_ & 0x80000000u) != 0;
  // This is called only after both fields are set, so the change handler sees the whole address.
  m.AddRAMChange();
  if (value_) {
    // %u writes the value as unsigned decimal, whatever form it was typed in.
    m.controls.dataRAM = format("%u", *value_);
    m.WR_RAMClick();
  } else {
    m.RD_RAMClick();
  }
}

// The read or write ends with its outcome; one that stopped ends the run
// through its request.
void RamCommand::replied(CtlSession& session, Cmd, ByteView) {
  // The method returns while the session is already done, before connected has set the watch, or
  // while no outcome has ended yet. Only a finished read or write goes on.
  if (session.done() || !outcomes_ || session.takeDone(*outcomes_) == 0) return;
  if (!value_) {
    const MemoryAccess& m = session.device().memoryAccess;
    // The read word is printed as the page holds it: the decimal text, then the hex text.
    std::printf("%s %s\n", m.controls.dataRAM.c_str(), m.controls.dataX.c_str());
    std::fflush(stdout);
  }
  session.finish(kExitOk);
}

}  // namespace vantor
