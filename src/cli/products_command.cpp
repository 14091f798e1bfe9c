/*
 * Registers the `products show`, `export` and `import` subcommands and drives the chosen one
 * through the session's callbacks. prepare reads an import file before connecting, and connected
 * starts the first read with the outcome watch already in place. Each time a watched operation
 * ends, replied moves phase_ along Reading, Writing, Verifying and Done: productsRead prints,
 * exports or imports; the end of the write sweep starts a read-back; verify compares that
 * read-back with written_, the snapshot import took of the store before writing. changed shows
 * progress and catches a write that cannot be built, which ends the sweep with no reply. stoppedAt
 * uses steps_ to say how far an import's writes got.
 */
#include "cli/products_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/file_bytes.h"
#include "base/printable_text.h"
#include "base/text_format.h"
#include "base/value_source.h"
#include "cli/json_output.h"
#include "config/prod_table_file.h"

namespace vantor {

namespace {
// The first field in which two products differ, described; empty when none.
std::string difference(const ProdStore& store, size_t n, const ProdRecord& wrote) {
  const ProdStructure& s = store.structure();
  // The store numbers integer fields from 1 while the record's ints start at 0, so k = 1 is
  // compared with ints[0]; integer fields are checked before texts and the first mismatch is
  // returned.
  for (size_t k = 1; k <= s.intFieldCount(); ++k)
    if (store.intField(n, k) != wrote.ints[k - 1])
      return format("product %zu, %s: wrote %d, reads %d", n, store.descriptor(k).name.c_str(),
                    static_cast<int32_t>(wrote.ints[k - 1]),
                    static_cast<int32_t>(store.intField(n, k)));
  for (size_t f = 0; f < s.textCount(); ++f)
    if (store.textField(n, f) != wrote.texts[f])
      return format("product %zu, %s: wrote \"%s\", reads \"%s\"", n,
                    store.descriptor(s.intCount + f).name.c_str(), wrote.texts[f].c_str(),
                    store.textField(n, f).c_str());
  return {};
}
}  // namespace

void ProductsCommand::addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen) {
  CLI::App* products = app.add_subcommand("products", "The device's products.");
  products->require_subcommand(1);
  CLI::App* show = products->add_subcommand(
      "show",
      "Print a header line of the field names, then per product its number, its integer "
      "fields (signed decimal) and its texts (tab-separated).");
  // The flag and path live in shared_ptrs because CLI11 fills them and runs the callback after
  // addTo has returned.
  auto json = std::make_shared<bool>(false);
  show->add_flag("--json", *json,
                 "print one JSON document: the field names and per product its fields by name");
  show->callback(
      [&chosen, json] { chosen = std::make_unique<ProductsCommand>(Action::Show, "", *json); });
  struct FileAction {
    const char* name;
    Action action;
    const char* help;
  };
  const FileAction fileActions[] = {
      {"export", Action::Export, "Write the products to FILE as the window's \"Save Product\"."},
      {"import", Action::Import,
       "Read FILE with the window's checks, print its messages, write every product to the "
       "device, read them back and compare. A file that cannot be read, or that has any line "
       "the window would report, writes nothing."},
  };
  for (const FileAction& f : fileActions) {
    CLI::App* sub = products->add_subcommand(f.name, f.help);
    auto path = std::make_shared<std::string>();
    sub->add_option("FILE", *path, "the product file")->required();
    sub->callback([&chosen, path, action = f.action] {
      chosen = std::make_unique<ProductsCommand>(action, *path);
    });
  }
}

void ProductsCommand::prepare(CtlSession& session) {
  if (action_ != Action::Import) return;
  session.device().journalFeed.source = "file " + path_;
  std::string error;
  // Reading before connecting means a missing, too large or empty file fails the run without
  // anything being sent; file_ is filled only on success.
  std::optional<Bytes> bytes = readFileBytes(path_, kProdTableFileLimit, error);
  if (bytes) file_ = std::move(*bytes);
  if (!bytes)
    session.fail(kExitFile, error + "; nothing written");
  else if (file_.empty())
    session.fail(kExitFile, path_ + ": the file is empty; nothing written");
}

void ProductsCommand::connected(CtlSession& session) {
  // The watch is set before the read starts so that read's end reaches replied.
  outcomes_.emplace(session.device().products.onOutcome);
  session.device().products.GetHDProdClick();
}

void ProductsCommand::replied(CtlSession& session, Cmd code, ByteView) {
  // Each WriteProduct reply during Writing confirms one step, counted before the outcome check so
  // the last confirmation is in before the phase changes.
  if (phase_ == Phase::Writing && code == Cmd::WriteProduct) steps_->confirmed();
  // A sweep that stopped for its request ends the run through it.
  if (!outcomes_ || session.takeDone(*outcomes_) == 0) return;
  switch (phase_) {
    case Phase::Reading:
      productsRead(session);
      break;
    case Phase::Writing:
      // The sweep ended: read everything back.
      phase_ = Phase::Verifying;
      session.device().products.GetProgClick();
      break;
    case Phase::Verifying:
      verify(session);
      break;
    // Once Done, further ends of watched operations are ignored.
    case Phase::Done:
      break;
  }
}

void ProductsCommand::changed(CtlSession& session, Area area) {
  if (area != kProductsArea) return;
  const Products& products = session.device().products;
  session.progress(products.controls.progress);
  // A write that cannot be built ends the sweep without a reply.
  if (phase_ == Phase::Writing && products.lastOutcome().stop == OperationStop::NotBuilt) {
    const std::string stopped = stoppedAt(RunStop::Refused);
    phase_ = Phase::Done;
    session.fail(kExitRefused, products.lastOutcome().text() + "\nvantorctl: " + stopped);
  }
}

void ProductsCommand::productsRead(CtlSession& session) {
  Device& d = session.device();
  switch (action_) {
    case Action::Show:
      show(d.products.store());
      phase_ = Phase::Done;
      session.finish(kExitOk);
      break;
    case Action::Export:
      phase_ = Phase::Done;
      if (d.prodFile.ExpProdClick(path_))
        session.finish(kExitOk);
      else
        session.fail(kExitFile, d.prodFile.controls.memo9.back());
      break;
    case Action::Import:
      import(session);
      break;
  }
}

void ProductsCommand::show(const ProdStore& store) const {
  const ProdStructure& s = store.structure();
  if (json_) {
    // list is copied from fields while both are still empty, so both start as empty arrays.
    nlohmann::ordered_json fields = nlohmann::ordered_json::array(), list = fields;
    for (size_t f = 0; f < s.fieldCount(); ++f)
      fields.push_back(deviceJson(store.descriptor(f).name));
    for (size_t n = 0; n < store.count(); ++n) {
      // Descriptor 0 names the product number, so each object begins with that name mapped to the
      // index n.
      nlohmann::ordered_json product = {{deviceJson(store.descriptor(0).name), n}};
      for (size_t k = 1; k <= s.intFieldCount(); ++k)
        product[deviceJson(store.descriptor(k).name)] = static_cast<int32_t>(store.intField(n, k));
      for (size_t f = 0; f < s.textCount(); ++f)
        product[deviceJson(store.descriptor(s.intCount + f).name)] =
            deviceJson(store.textField(n, f));
      list.push_back(std::move(product));
    }
    printJson({{"fields", std::move(fields)}, {"products", std::move(list)}});
    return;
  }
  for (size_t f = 0; f < s.fieldCount(); ++f)
    std::printf("%s%s", f ? "\t" : "", printableText(store.descriptor(f).name).c_str());
  std::printf("\n");
  for (size_t n = 0; n < store.count(); ++n) {
    // Each text line starts with the product's index, then the integer fields and texts, all
    // tab-separated.
    std::printf("%zu", n);
    for (size_t k = 1; k <= s.intFieldCount(); ++k)
      std::printf("\t%d", static_cast<int32_t>(store.intField(n, k)));
    for (size_t f = 0; f < s.textCount(); ++f)
      std::printf("\t%s", printableText(store.textField(n, f)).c_str());
    std::printf("\n");
  }
  std::fflush(stdout);
}

void ProductsCommand::import(CtlSession& session) {
  Device& d = session.device();
  ProdFileGroup& file = d.prodFile;
  // The Memo9 size before the read marks where this file's lines start: only those are printed,
  // and memo9[before] is the first of them, quoted when a line fails.
  const size_t before = file.controls.memo9.size();
  const ProdFileRead result = file.InpProdBytes(file_, path_);
  for (size_t i = before; i < file.controls.memo9.size(); ++i)
    std::printf("%s\n", file.controls.memo9[i].c_str());
  std::fflush(stdout);
  // phase_ is Done until writing starts, so a refusal below makes stoppedAt report that nothing
  // was written.
  phase_ = Phase::Done;
  if (!result.read) {
    session.fail(kExitFile, path_ + ": " + file.controls.memo9.back() + "; nothing written");
    return;
  }
  // The window loads what it can of a file; a script gets all of it or none.
  if (!result.gaps.empty()) {
    session.fail(kExitFile, path_ + ": the file is incomplete: " + joinTexts(result.gaps, "; ") +
                                "; nothing written");
    return;
  }
  if (result.problems > 0) {
    // The wording follows the count: 1 gives "1 line of the file would not load as it stands", 3
    // gives "3 lines ... as they stand".
    session.fail(kExitFile, format("%s: %zu line%s of the file would not load as %s; the first: "
                                   "%s; nothing written",
                                   path_.c_str(), result.problems, result.problems == 1 ? "" : "s",
                                   result.problems == 1 ? "it stands" : "they stand",
                                   file.controls.memo9[before].c_str()));
    return;
  }
  const ProdStore& store = d.products.store();
  written_.clear();
  // written_ is the store as the file left it, kept for the comparison in verify.
  for (size_t n = 0; n < store.count(); ++n) written_.push_back(store.record(n));
  // A file that leaves no products has nothing to write, so the run ends at once with success.
  if (written_.empty()) {
    session.finish(kExitOk);
    return;
  }
  // The sweep writes the products in their order, one request each.
  steps_.emplace("product", written_.size(), 0);
  // The send counter is subscribed before the sweep starts and counts only WriteProduct requests
  // sent while phase_ is Writing.
  sent_.emplace(d.channel.onRequestSent, [this](Cmd sent, ByteView) {
    if (phase_ == Phase::Writing && sent == Cmd::WriteProduct) steps_->sent();
  });
  phase_ = Phase::Writing;
  d.products.SetAutoClick();
}

std::string ProductsCommand::stoppedAt(RunStop why) const {
  if (action_ != Action::Import) return {};
  // Verifying also counts as after writing, so a link lost during the read-back still reports the
  // written products.
  return phase_ == Phase::Writing || phase_ == Phase::Verifying
             ? steps_->stopText(why, ValueSource::file(path_, {}).values())
             : WriteSteps::beforeWriting();
}

void ProductsCommand::verify(CtlSession& session) {
  const ProdStore& store = session.device().products.store();
  phase_ = Phase::Done;
  // A device holding fewer products than were written fails at once; one holding more is compared
  // only over the written ones.
  if (store.count() < written_.size()) {
    session.fail(kExitNoReply, format("read-back differs: the device counts %zu products of the "
                                      "%zu written",
                                      store.count(), written_.size()));
    return;
  }
  for (size_t n = 0; n < written_.size(); ++n) {
    const std::string diff = difference(store, n, written_[n]);
    if (!diff.empty()) {
      session.fail(kExitNoReply, "read-back differs: " + diff);
      return;
    }
  }
  // For example, three products that all read back as written print "3 products written and read
  // back".
  std::printf("%zu products written and read back\n", written_.size());
  std::fflush(stdout);
  session.finish(kExitOk);
}

}  // namespace vantor
