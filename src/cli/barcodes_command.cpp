/*
 * Adds the barcodes subcommand. Once connected it asks the device for its barcode buffer; on that
 * reply it prints the buffer's lines and ends the session with success.
 */
#include "cli/barcodes_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/printable_text.h"
#include "link/frame.h"
#include "monitor/memory_access.h"

namespace vantor {

void BarcodesCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* barcodes = app.add_subcommand(
      "barcodes",
      "Print the device's 640-byte barcode buffer, one byte a line, as the window "
      "shows it.");
  barcodes->callback([&chosen] { chosen = std::make_unique<BarcodesCommand>(); });
}

void BarcodesCommand::connected(CtlSession& session) {
  session.device().memoryAccess.GetBarCodeClick();
}

void BarcodesCommand::replied(CtlSession& session, Cmd code, ByteView frame) {
  // Any other reply is ignored, and only the barcode buffer's reply ends the command.
  if (code != Cmd::ReadBarcodeBuffer) return;
  const ByteView payload = frame::replyPayload(frame);
  for (const std::string& line : barcodeDumpLines(payload))
    std::printf("%s\n", printableText(line).c_str());
  std::fflush(stdout);
  session.finish(kExitOk);
}

}  // namespace vantor
