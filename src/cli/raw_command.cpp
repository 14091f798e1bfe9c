/*
 * Registers `raw` and sends one request carrying the user's parameter bytes through the device's
 * command queue. addTo checks the code and the bytes as text and converts them in its callback.
 * connected installs a request override that writes the bytes into the first request of that code,
 * then queues it. replied prints the matching reply frame, hiding the account payload unless
 * asked, removes the override and finishes.
 */
#include "cli/raw_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/traffic_log.h"

namespace vantor {

namespace {

// Leading signs and spaces are refused here because strtol would skip or accept them. Trailing
// text and values above 255 are refused too: "256" and "1a" in base 10 both fail.
std::optional<long> number(const std::string& word, int base) {
  if (word.empty() || word[0] == '+' || word[0] == '-' || word[0] == ' ') return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, base);
  if (*end != '\0' || value > 255) return std::nullopt;
  return value;
}

// The code in plain decimal: a leading zero does not make it octal.
const CLI::Validator kDecimalCode(
    [](std::string& word) -> std::string {
      // With base 10 fixed, "010" reads as ten.
      return number(word, 10) ? "" : "'" + word + "' is not a command code from 0 to 255";
    },
    "");

// One or two hex digits, without a 0x.
const CLI::Validator kHexByte(
    [](std::string& word) -> std::string {
      // The size limit keeps it to one byte: "ff" passes and "0ff" fails even though its value
      // fits.
      return word.size() <= 2 && number(word, 16) ? "" : "'" + word + "' is not a hex byte";
    },
    "");

}  // namespace

void RawCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* raw = app.add_subcommand(
      "raw", "Send one request with these parameter bytes and print the reply frame in hex.");
  auto code = std::make_shared<std::string>();
  auto hex = std::make_shared<std::vector<std::string>>();
  raw->add_option("CODE", *code, "the command code, in decimal")
      ->required()
      ->type_name("0..255")
      ->check(kDecimalCode);
  raw->add_option("HEX", *hex, "the request's parameter bytes, in hex")
      ->type_name("00..FF")
      ->check(kHexByte);
  auto showPasswords = std::make_shared<bool>(false);
  raw->add_flag("--show-passwords", *showPasswords,
                "print a user-account reply (38, 39) whole, passwords included");
  raw->callback([&chosen, code, hex, showPasswords] {
    Bytes params;
    for (const std::string& word : *hex)
      params.push_back(static_cast<uint8_t>(std::strtol(word.c_str(), nullptr, 16)));
    chosen = std::make_unique<RawCommand>(static_cast<Cmd>(std::strtol(code->c_str(), nullptr, 10)),
                                          std::move(params), *showPasswords);
  });
}

void RawCommand::connected(CtlSession& session) {
  CommandChannel& channel = session.device().channel;
  // Captures this. It returns false for other codes and after the first use, so only one request
  // of code_ gets params_; every other request is built as usual.
  channel.requestOverride = [this](Cmd code, RequestWriter& out) {
    if (sent_ || code != code_) return false;
    out.putBytes(params_);
    sent_ = true;
    return true;
  };
  // Queues only the code; the override supplies the bytes when the request is written.
  channel.queueCmd(code_);
}

void RawCommand::replied(CtlSession& session, Cmd code, ByteView frame) {
  // Replies from the connect exchange, or any that come before our request went out, are ignored.
  if (!sent_ || code != code_) return;
  const ShownFrame shown =
      showPasswords_ ? ShownFrame{Bytes(frame.begin(), frame.end()), 0} : shownFrame(false, frame);
  std::printf("%s\n", shownFrameText(shown.shown, shown.hidden).c_str());
  std::fflush(stdout);
  // The override is cleared before finishing, since its lambda points at this command.
  session.device().channel.requestOverride = nullptr;
  session.finish(kExitOk);
}

}  // namespace vantor
