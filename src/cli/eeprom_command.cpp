/*
 * Adds `eeprom read` and `eeprom write`, which check an address and a length, or up to
 * kEepPageBytes hex bytes, and choose an EepromCommand. Once connected, the command fills the
 * memory-access feature's controls and clicks its read or write, while watching that feature's
 * outcomes. At the first outcome seen on a reply, it prints the status byte, plus the bytes read
 * when done, and ends the run.
 */
#include "cli/eeprom_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>

#include "base/text_format.h"
#include "cli/ram_command.h"
#include "monitor/memory_access.h"

namespace vantor {

namespace {

constexpr uint32_t kEepromEnd = 16777215;  // AddEEP's highest value

const CLI::Validator kEepAddress(
    [](std::string& word) -> std::string {
      const std::optional<uint32_t> v = parseWord32(word);
      // Any word with a '-' is rejected, whatever parseWord32 makes of it.
      if (v && *v <= kEepromEnd && word.find('-') == std::string::npos) return "";
      return format("'%s' is not an EEPROM address from 0 to 16777215 (decimal or 0x hex)",
                    word.c_str());
    },
    "ADDR");

std::optional<uint8_t> hexByte(const std::string& word) {
  // One or two hex digits only: 'F' gives 15 and 'ff' gives 255, while '100' fails on its length
  // before parsing.
  if (word.empty() || word.size() > 2) return std::nullopt;
  const std::optional<uint32_t> v = parseWord32("0x" + word);
  if (!v) return std::nullopt;
  return static_cast<uint8_t>(*v);
}

}  // namespace

void EepromCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* eeprom =
      app.add_subcommand("eeprom", "Read or write up to 128 bytes of the device's EEPROM.");
  eeprom->require_subcommand(1);

  CLI::App* read = eeprom->add_subcommand(
      "read",
      "Print the device's status byte, then LEN bytes from ADDR in hex, 16 a line; a status "
      "byte that is not 0 means the read failed: no bytes are printed and the exit code is 5.");
  // Shared so the values outlive addTo. The options write into them during the parse, and the
  // callback reads them afterwards.
  auto readAddr = std::make_shared<std::string>();
  auto length = std::make_shared<int>(0);
  read->add_option("ADDR", *readAddr, "the address, 0 to 16777215, decimal or 0x hex")
      ->required()
      ->check(kEepAddress);
  read->add_option("LEN", *length, "how many bytes, 1 to 128")
      ->required()
      ->check(CLI::Range(1, 128));
  read->callback([&chosen, readAddr, length] {
    // parseWord32 already accepted this word in kEepAddress. Empty data marks a read.
    chosen = std::make_unique<EepromCommand>(*parseWord32(*readAddr), *length, Bytes{});
  });

  CLI::App* write = eeprom->add_subcommand(
      "write", "Write the bytes given in hex (1 to 128) from ADDR; prints the status byte.");
  auto writeAddr = std::make_shared<std::string>();
  auto data = std::make_shared<std::vector<std::string>>();
  write->add_option("ADDR", *writeAddr, "the address, 0 to 16777215, decimal or 0x hex")
      ->required()
      ->check(kEepAddress);
  write->add_option("HEX", *data, "the bytes, two hex digits each")
      ->required()
      ->check(CLI::Validator(
          [](std::string& w) -> std::string {
            return hexByte(w) ? "" : format("'%s' is not a byte in hex (00 to FF)", w.c_str());
          },
          "HEX"));
  write->callback([&chosen, writeAddr, data] {
    // The limit is on the whole list, so it is checked here rather than per value.
    if (data->size() > kEepPageBytes)
      throw CLI::ValidationError("HEX", format("at most %zu bytes are written at once, not %zu",
                                               kEepPageBytes, data->size()));
    Bytes bytes;
    for (const std::string& w : *data) bytes.push_back(*hexByte(w));
    // The length is the byte count: three bytes given write three.
    chosen = std::make_unique<EepromCommand>(*parseWord32(*writeAddr),
                                             static_cast<int>(bytes.size()), bytes);
  });
}

// The bytes go in as the page's cells would hold them.
void EepromCommand::connected(CtlSession& session) {
  MemoryAccess& m = session.device().memoryAccess;
  // The watch starts before the click, so the outcome the click raises is caught.
  outcomes_.emplace(m.onOutcome);
  m.controls.addEEP = address_;
  m.controls.numBPg = length_;
  if (data_.empty()) {
    m.RD_EEPClick();
    return;
  }
  // Each byte goes into its cell as decimal text, from cell 0: 0xAB as "171".
  for (size_t i = 0; i < data_.size(); ++i) m.controls.memEEpPag[i] = format("%u", data_[i]);
  m.VR_EEPClick();
}

// The read or write ends with its outcome: done, or refused by the status
// byte of its reply. Any other stop ends the run through its request.
void EepromCommand::replied(CtlSession& session, Cmd, ByteView) {
  // Replies before connected set up the watch find no watch and pass, such as those to version and
  // status.
  if (session.done() || !outcomes_) return;
  for (const OperationOutcome& outcome : outcomes_->take()) {
    if (outcome.stop == OperationStop::None)
      ended(session, true);
    else if (outcome.stop == OperationStop::Request && outcome.request == RequestEnd::Refused)
      ended(session, false);
    else
      session.fail(kExitNoReply, outcome.text());
    // Only the first outcome is acted on; by then the run has ended.
    return;
  }
}

void EepromCommand::ended(CtlSession& session, bool done) {
  const Bytes& got = session.device().memoryAccess.lastEepRead();
  // The status is the first byte of lastEepRead; with nothing read, 0 is printed.
  const uint8_t status = got.empty() ? 0 : got[0];
  std::printf("status %u\n", status);
  // A read whose status says it failed brought no bytes worth showing.
  if (done) {
    // Data starts after the status byte: 33 bytes (status plus 32) print as two lines of 16, at i
    // = 1 and i = 17.
    for (size_t i = 1; i < got.size(); i += 16) {
      const size_t n = std::min<size_t>(16, got.size() - i);
      std::printf("%s\n", hexSpaced(ByteView(got.data() + i, n)).c_str());
    }
  }
  std::fflush(stdout);
  // A refusal exits with kExitRefused; the message names a read or a write by whether data was
  // given.
  if (done)
    session.finish(kExitOk);
  else if (data_.empty())
    session.fail(kExitRefused,
                 format("the EEPROM read failed (status byte %u): no bytes were read", status));
  else
    session.fail(kExitRefused, format("the EEPROM write failed (status byte %u)", status));
}

}  // namespace vantor
