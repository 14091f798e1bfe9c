/*
 * Registers the inject subcommands, and at connection turns the chosen barcode or weight into the
 * line simulator's controls and click. prepare refuses a barcode longer than
 * LineSimulator::kMaxBarcode with kExitUsage before connecting. The run ends with kExitOk on the
 * first reply whose command matches the injection.
 */
#include "cli/inject_command.h"

#include <CLI/CLI.hpp>

#include "base/text_format.h"

namespace vantor {

void InjectCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* inject = app.add_subcommand(
      "inject", "Inject a barcode or a weight as if the line had read or weighed it.");
  inject->require_subcommand(1);

  CLI::App* barcode = inject->add_subcommand(
      "barcode",
      "Inject a barcode: as a line of one reader reads it, or with --reader from that "
      "reader of a line of two.");
  auto text = std::make_shared<std::string>();
  auto reader = std::make_shared<int>(0);
  barcode->add_option("TEXT", *text, "the barcode's characters")->required();
  CLI::Option* readerOption =
      barcode->add_option("--reader", *reader, "the reader, 0 or 1")->check(CLI::IsMember({0, 1}));
  // The option's count, not its value, tells whether --reader was given, so "--reader 0" differs
  // from no --reader.
  barcode->callback([&chosen, text, reader, readerOption] {
    Barcode code{*text, std::nullopt};
    if (readerOption->count() > 0) code.reader = *reader;
    chosen = std::make_unique<InjectCommand>(std::move(code));
  });

  CLI::App* weight =
      inject->add_subcommand("weight", "Inject the weight of the next box on the scale.");
  auto grams = std::make_shared<int>(0);
  weight->add_option("GRAMS", *grams, "the weight in grams, 0 to 20000")
      ->required()
      ->check(CLI::Range(0, LineSimulator::kMaxPeso));
  weight->callback([&chosen, grams] { chosen = std::make_unique<InjectCommand>(*grams); });
}

void InjectCommand::prepare(CtlSession& session) {
  if (barcode_ && barcode_->text.size() > static_cast<size_t>(LineSimulator::kMaxBarcode))
    session.fail(kExitUsage, format("the barcode has %zu characters; at most %d can be sent",
                                    barcode_->text.size(), LineSimulator::kMaxBarcode));
}

void InjectCommand::connected(CtlSession& session) {
  LineSimulator& sim = session.device().lineSimulator;
  if (!barcode_) {
    sim.controls.pesoSet = grams_;
    sim.SetPesoClick();
    return;
  }
  // checkBox1 is set only when a reader was named. Reader 1 goes through barCode1; reader 0, or no
  // reader, goes through barCode0.
  sim.controls.seqSer = false;
  sim.controls.checkBox1 = barcode_->reader.has_value();
  if (barcode_->reader.value_or(0) == 1) {
    sim.controls.barCode1 = barcode_->text;
    sim.SetBar1Click();
  } else {
    sim.controls.barCode0 = barcode_->text;
    sim.SetBar0Click();
  }
}

void InjectCommand::replied(CtlSession& session, Cmd code, ByteView frame) {
  (void)frame;
  // Any reply other than the one for this injection is ignored.
  if (code == (barcode_ ? Cmd::SendSimulatedBarcode : Cmd::SetSimulatedWeight))
    session.finish(kExitOk);
}

}  // namespace vantor
