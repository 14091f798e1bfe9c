/*
 * Registers `serial send` and `serial read` and drives the device's clock serial page. addTo
 * range-checks the port and the end character. prepare refuses an over-long text before
 * connecting. connected writes the port, end character and text into the page's controls and
 * clicks send or read. replied waits for the reply of that request, prints the receive buffer for
 * a read and finishes.
 */
#include "cli/serial_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/printable_text.h"
#include "base/text_format.h"

namespace vantor {

void SerialCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* serial = app.add_subcommand("serial", "The device's serial ports.");
  serial->require_subcommand(1);

  CLI::App* send = serial->add_subcommand(
      "send", format("Send TEXT (at most %zu characters) and an end character out of a serial "
                     "port of the device.",
                     ClockSerial::kTextMax));
  // The default of 2 is never used, because PORT is required.
  auto port = std::make_shared<int>(2);
  auto text = std::make_shared<std::string>();
  // capture_default_str shows this 13 in the help as the --end default.
  auto end = std::make_shared<int>(13);
  send->add_option("PORT", *port, "the port, 0 to 3")
      ->required()
      ->check(CLI::Range(ClockSerial::kPortMin, ClockSerial::kPortMax));
  send->add_option("TEXT", *text, "the text")->required();
  send->add_option("--end", *end, "the end character's code, 1 to 127")
      ->check(CLI::Range(ClockSerial::kEndMin, ClockSerial::kEndMax))
      ->capture_default_str();
  send->callback([&chosen, port, text, end] {
    chosen = std::make_unique<SerialCommand>(true, *port, *text, *end);
  });

  CLI::App* read = serial->add_subcommand(
      "read", "Print a serial port's receive buffer: its text, an empty line, 16 hex lines.");
  auto readPort = std::make_shared<int>(2);
  read->add_option("PORT", *readPort, "the port, 0 to 3")
      ->required()
      ->check(CLI::Range(ClockSerial::kPortMin, ClockSerial::kPortMax));
  read->callback([&chosen, readPort] {
    // A read carries no text. connected still writes the end value 13 into the page.
    chosen = std::make_unique<SerialCommand>(false, *readPort, std::string(), 13);
  });
}

// A text the device could not be sent is refused before connecting.
void SerialCommand::prepare(CtlSession& session) {
  // The check runs in prepare, so a text longer than kTextMax fails with kExitUsage and no link is
  // opened.
  if (send_ && text_.size() > ClockSerial::kTextMax)
    session.fail(kExitUsage, format("the text has %zu characters; at most %zu can be sent",
                                    text_.size(), ClockSerial::kTextMax));
}

void SerialCommand::connected(CtlSession& session) {
  ClockSerial& serial = session.device().clockSerial;
  // The controls are set before the click, because the click acts on what the page holds.
  serial.controls.portSel = port_;
  serial.controls.endCh = end_;
  if (send_) {
    serial.controls.strDataSend = text_;
    serial.SetStrClick();
  } else {
    serial.GetRxClick();
  }
}

void SerialCommand::replied(CtlSession& session, Cmd code, ByteView) {
  // Only the reply to this command's own request counts; replies from the connect exchange are
  // skipped.
  if (code != (send_ ? Cmd::SendSerialString : Cmd::ReadSerialRx)) return;
  if (!send_) {
    // memo3 holds the buffer as the page shows it: text, an empty line, then 16 hex lines. Each
    // line goes through printableText.
    for (const std::string& line : session.device().clockSerial.controls.memo3)
      std::printf("%s\n", printableText(line).c_str());
    std::fflush(stdout);
  }
  session.finish(kExitOk);
}

}  // namespace vantor
