/*
 * Handles the label subcommands. An upload loads the file and sets the position and identifier in
 * prepare, before connecting. It sends on connection and ends on the printer's outcome. The
 * validity request ends on the ReadLabelValidity reply by printing the table. stoppedAt explains
 * where an interrupted upload stood.
 */
#include "cli/label_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/text_format.h"

namespace vantor {

void LabelCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* label = app.add_subcommand("label", "Label templates in the device's label memory.");
  label->require_subcommand(1);

  CLI::App* upload = label->add_subcommand(
      "upload",
      "Upload a label file (under 65536 bytes) to a label memory position over the main port "
      "and wait for the device's verdict: Sent (exit 0) or Error (exit 5).");
  auto path = std::make_shared<std::string>();
  auto pos = std::make_shared<int>(0);
  auto id = std::make_shared<int>(1);
  upload->add_option("FILE", *path, "the label template file")->required();
  // Positions run from 0 to kLabelPositions - 1.
  upload->add_option("--pos", *pos, "label memory position (POS MEM)")
      ->check(CLI::Range(0, LabelPrinter::kLabelPositions - 1))
      ->capture_default_str();
  upload->add_option("--id", *id, "label identifier (ID Etiqueta)")
      ->check(CLI::Range(1, 100))
      ->capture_default_str();
  upload->callback([&chosen, path, pos, id] {
    chosen = std::make_unique<LabelCommand>(Action::Upload, *path, *pos, *id);
  });

  CLI::App* validity = label->add_subcommand(
      "validity", "Print the label validity table: nine lines (positions) of four values.");
  // Validity takes no options, so the file, position and identifier are fixed placeholders.
  validity->callback(
      [&chosen] { chosen = std::make_unique<LabelCommand>(Action::Validity, "", 0, 1); });
}

void LabelCommand::prepare(CtlSession& session) {
  if (action_ != Action::Upload) return;
  LabelPrinter& printer = session.device().labelPrinter;
  if (!printer.SetPrintClick(path_)) {
    session.fail(kExitFile, printer.controls.memo5.back());
    return;
  }
  // The position goes to labelId and the identifier to labelIdProd.
  printer.controls.labelId = position_;
  printer.controls.labelIdProd = identifier_;
}

void LabelCommand::connected(CtlSession& session) {
  printer_ = &session.device().labelPrinter;
  if (action_ == Action::Upload) {
    // The outcome watch is set up before SendPrtClick, so the outcome of this send is caught.
    outcomes_.emplace(printer_->onOutcome);
    printer_->SendPrtClick();
  } else {
    printer_->GetPrValidClick();
  }
}

void LabelCommand::changed(CtlSession& session, Area area) {
  // Progress is shown only for changes in the printer area during an upload.
  if (action_ == Action::Upload && area == kPrinterArea)
    session.progress(session.device().labelPrinter.controls.progress);
}

void LabelCommand::replied(CtlSession& session, Cmd code, ByteView) {
  const LabelPrinterControls& c = printer_->controls;
  if (action_ == Action::Upload && outcomes_) {
    // The outcomes are drained on every reply. The first one that is done, or that has no step,
    // decides the run and prints Sent or Error.
    for (const OperationOutcome& o : outcomes_->take()) {
      // A chunk not taken ends the run through its request or the link; the
      // device's verdict on the label has no step.
      if (!o.done() && !o.step.empty()) continue;
      std::printf("%s\n", o.done() ? "Sent" : "Error");
      if (o.done())
        session.finish(kExitOk);
      else
        session.fail(kExitRefused, o.text());
      break;
    }
  } else if (action_ == Action::Validity && code == Cmd::ReadLabelValidity) {
    // The table is flat and row-major: row 2, column 1 reads validity[kValidityColumns * 2 + 1].
    for (size_t r = 0; r < kValidityRows; ++r) {
      for (size_t col = 0; col < kValidityColumns; ++col)
        std::printf("%s%u", col ? "\t" : "", c.validity[kValidityColumns * r + col]);
      std::printf("\n");
    }
    session.finish(kExitOk);
  }
}

std::string LabelCommand::stoppedAt(RunStop why) const {
  // Validity runs, and runs that never connected (printer_ still null), have nothing to add.
  if (action_ != Action::Upload || !printer_) return {};
  // The printer's notice once it saw the upload stop, else where it stands now.
  const std::string& notice = printer_->controls.uploadNotice;
  return notice.empty() ? printer_->uploadStopText(why) : notice;
}

}  // namespace vantor
