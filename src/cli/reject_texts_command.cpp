/*
 * Registers `reject-texts show` and `reject-texts set` and runs them through the device's label
 * printer page. prepare reads the file for a set before any link exists. connected starts a read
 * of the reject block. Each finished outcome then either prints the block, or puts the seven texts
 * in and starts the write, and the write's end finishes the run. stoppedAt reports how far a set
 * got.
 */
#include "cli/reject_texts_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/printable_text.h"
#include "base/text_format.h"
#include "base/value_source.h"

namespace vantor {

void RejectTextsCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* reject =
      app.add_subcommand("reject-texts", "The seven texts the device prints on reject labels.");
  reject->require_subcommand(1);
  reject->add_subcommand("show", "Print the seven reject texts: value, tab, text.")
      ->callback([&chosen] { chosen = std::make_unique<RejectTextsCommand>(false, ""); });
  CLI::App* set = reject->add_subcommand(
      "set", "Write the seven reject texts from a file of seven lines (at most 99 characters).");
  auto path = std::make_shared<std::string>();
  set->add_option("FILE", *path, "seven lines of text")->required();
  set->callback([&chosen, path] { chosen = std::make_unique<RejectTextsCommand>(true, *path); });
}

void RejectTextsCommand::prepare(CtlSession& session) {
  std::string error;
  // Only set reads a file. A bad file fails with kExitFile, so nothing is sent.
  if (set_ && !readRejectTexts(path_, texts_, error)) session.fail(kExitFile, error);
}

void RejectTextsCommand::connected(CtlSession& session) {
  printer_ = &session.device().labelPrinter;
  // The watch subscribes before the click so the read's outcome is counted.
  outcomes_.emplace(printer_->onOutcome);
  printer_->GetErLbClick();
}

void RejectTextsCommand::replied(CtlSession& session, Cmd, ByteView) {
  // A read or write that stopped ends the run through its request or the link.
  if (!outcomes_ || session.takeDone(*outcomes_) == 0) return;
  LabelPrinterControls& c = printer_->controls;
  if (writing_) {
    session.finish(kExitOk);
  } else if (set_) {
    // texts_[0..6] go to slots 1..7; for example, i = 0 fills erLbTexts[1]. Slot 0 keeps what the
    // read brought.
    for (size_t i = 0; i < kRejectSlots; ++i) c.erLbTexts[i + 1] = texts_[i];
    // This flag is set before the write starts, so the next finished outcome is taken as the
    // write's end.
    writing_ = true;
    printer_->SetErLbClick(ValueSource::file(path_, {}));
  } else {
    for (size_t i = 1; i <= kRejectSlots; ++i)
      std::printf("%s\t%s\n", c.erLbValues[i].c_str(), printableText(c.erLbTexts[i]).c_str());
    session.finish(kExitOk);
  }
}

std::string RejectTextsCommand::stoppedAt(RunStop why) const {
  // show has nothing to report when stopped.
  if (!set_) return {};
  // A set that stopped before its write began has changed nothing on the device.
  if (!writing_) return WriteSteps::beforeWriting();
  // The printer's notice once it saw the write stop, else where it stands now.
  const std::string& notice = printer_->controls.rejectNotice;
  return notice.empty() ? printer_->rejectStopText(why) : notice;
}

}  // namespace vantor
