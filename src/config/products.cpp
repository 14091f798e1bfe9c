/*
 * Runs the product page's exchanges with the device and keeps its controls in step with the store.
 * Reading is one chain of replies, each queuing the next request: the structure, each field's
 * descriptor, the count (asked for as product 500) and then every product. The cursors
 * fieldCursor_, readCursor_ and writeCursor_, with the awaited and sweep flags, tell each reply
 * where the chain stands. Writing sends one product or sweeps all of them, with each payload built
 * by ProdStore::writeRecord. A stopped sweep keeps the values it was writing in kept_. The next
 * full read puts them back over the device's values when the layout is unchanged, and any user
 * action drops them.
 */
#include "config/products.h"

#include <algorithm>
#include <optional>

#include "base/printable_text.h"
#include "base/text_format.h"
#include "config/cell_value.h"
#include "link/clock_text.h"

namespace vantor {

namespace {
// Products are numbered 0 .. 499, so a readCursor_ of 500 can only mean the count request.
constexpr size_t kCountRequest = 500;  // the product number that asks for the count
constexpr size_t kCountFormSize = 4;   // ParNum 5: the ACK and four bytes
// A field request carries the device's field number in one byte.
constexpr size_t kMaxFieldRequest = 255;

// Products of one layout can take each other's values.
bool sameLayout(const ProdStructure& a, const ProdStructure& b) {
  // Both the cut and the announced layouts must match; the announced capacity is not compared.
  return a.capacity == b.capacity && a.textWidths == b.textWidths && a.intCount == b.intCount &&
         a.wireTextWidths == b.wireTextWidths && a.wireIntCount == b.wireIntCount;
}
}  // namespace

Products::Products(Shell& shell, CommandChannel& channel, bool& productsLoaded,
                   const bool& tablesLoaded, const ParTableStore& tables, const Clock& clock)
    : shell_(shell),
      channel_(channel),
      productsLoaded_(productsLoaded),
      tablesLoaded_(tablesLoaded),
      tables_(tables),
      clock_(clock) {}

// ---- requests and replies

void Products::buildRequest(Cmd code, RequestWriter& out) {
  if (code == Cmd::ReadProductField) {
    out.put8(0);
    // wireField sends the device's own numbering, so text fields still get the right number when
    // IC was cut.
    out.put8(static_cast<uint8_t>(store_.structure().wireField(fieldCursor_)));
  } else if (code == Cmd::ReadProduct) {
    out.put16(static_cast<uint16_t>(readCursor_));
  } else if (code == Cmd::WriteProduct) {
    // A sweep writes the product at writeCursor_; a single write writes the shown product.
    const size_t n = writeAll_ ? writeCursor_ : static_cast<size_t>(selected_);
    try {
      store_.writeRecord(n, out);
    } catch (const RequestRefused& e) {
      OperationOutcome outcome;
      outcome.operation = operation_;
      outcome.stop = OperationStop::NotBuilt;
      outcome.detail = e.what();
      outcome.written = writtenSoFar(RunStop::Refused);
      writeAll_ = writeAwaited_ = false;
      controls.progress.clear();
      ended(std::move(outcome));
      changed();
      throw;
    }
  }
}

void Products::handleReply(Cmd code, PayloadReader& payload) {
  switch (code) {
    case Cmd::ReadProductStructure:
      structureReply(payload);
      break;
    case Cmd::ReadProductField:
      descriptorReply(payload);
      break;
    case Cmd::ReadProduct:
      productReply(payload);
      break;
    case Cmd::WriteProduct:
      productWritten();
      break;
    default:
      break;
  }
}

void Products::structureReply(PayloadReader& payload) {
  store_.storeStructure(payload);
  structureAwaited_ = false;
  const ProdStructure& s = store_.structure();
  controls.listBoxProdHint = s.title;
  // One empty grid row per field; the names arrive with the descriptors.
  controls.prodGrid.assign(s.fieldCount(), ParGridRow{});
  controls.current = true;
  // Example: 600 products with fields that fit give "The device announces 600 products; the tool
  // holds the first 500".
  controls.message = s.clamped()
                         ? format(
                               "The device announces %u products of %zu text and %u integer rows; "
                               "the tool holds %u of %zu and %u, and writes none",
                               s.wireCapacity, s.wireTextWidths.size(), s.wireIntCount, s.capacity,
                               s.textCount(), s.intCount)
                     : s.wireCapacity != s.capacity
                         ? format("The device announces %u products; the tool holds the first %u",
                                  s.wireCapacity, s.capacity)
                         : std::string();
  // Set as soon as the structure is in, before any descriptor or product arrives.
  productsLoaded_ = true;
  controls.panelProdVisible = true;
  fieldCursor_ = 0;
  readingFields_ = true;
  requestDescriptor();
  changed();
}

// Fields the one-byte request cannot name keep an empty descriptor.
void Products::requestDescriptor() {
  const ProdStructure& s = store_.structure();
  // Fields whose device number is above 255 are skipped and keep an empty descriptor.
  while (fieldCursor_ < s.fieldCount() && s.wireField(fieldCursor_) > kMaxFieldRequest)
    ++fieldCursor_;
  // Past the last field, the chain moves on to the count.
  if (fieldCursor_ >= s.fieldCount()) {
    readingFields_ = false;
    readCursor_ = kCountRequest;
    requestProduct();
    return;
  }
  controls.progress = format("Reading field %zu of %zu", fieldCursor_ + 1, s.fieldCount());
  channel_.queueCmd(Cmd::ReadProductField);
}

void Products::descriptorReply(PayloadReader& payload) {
  const size_t f = fieldCursor_;
  // A descriptor reply outside the field chain, or for no field, changes nothing.
  if (!readingFields_ || f >= store_.structure().fieldCount()) return;
  store_.storeDescriptor(f, payload, tables_.nameWidth(), tables_.helpWidth());
  if (f < controls.prodGrid.size()) controls.prodGrid[f].name = store_.descriptor(f).name;
  ++fieldCursor_;
  requestDescriptor();
  changed();
}

void Products::requestProduct() {
  productAwaited_ = true;
  if (readCursor_ == kCountRequest)
    controls.progress = "Reading the product count";
  else if (readAll_)
    controls.progress = format("Reading product %zu of %zu", readCursor_ + 1, store_.count());
  else
    controls.progress = format("Reading product %zu", readCursor_);
  channel_.queueCmd(Cmd::ReadProduct);
}

void Products::productReply(PayloadReader& payload) {
  // A short count is a short reply: no count is taken from it, and the read
  // stops as after any reply that did not come.
  if (readCursor_ == kCountRequest) payload.require(kCountFormSize);
  productAwaited_ = false;
  // The payload size alone tells a count from a record.
  if (payload.size() == kCountFormSize)
    countReply(payload);
  else
    recordReply(payload);
  changed();
}

void Products::countReply(PayloadReader& payload) {
  const size_t announced = payload.u16(0);
  // setCount keeps at most 500; a larger count survives only in the message.
  store_.setCount(announced);
  if (announced > store_.count())
    controls.message = format("The device counts %zu products; the tool holds the first %zu",
                              announced, store_.count());
  controls.hedProg = format("Nº Prod: %zu", store_.count());
  // The list is rebuilt as products arrive, so entry n stays product n.
  controls.listBoxProd.clear();
  controls.listBoxProdIndex = -1;
  readCursor_ = 0;
  // No product to read: product 0 is not asked for, and not listed.
  readAll_ = store_.count() > 0;
  if (readAll_) {
    requestProduct();
  } else {
    controls.progress.clear();
    controls.prodGridHint.clear();
    // afterFullRead may start the write sweep instead; then the operation goes on and is not
    // ended.
    if (afterFullRead()) ended(doneOutcome(operation_, "no products to read"));
  }
}

void Products::recordReply(PayloadReader& payload) {
  const size_t n = readCursor_;
  // A readCursor_ still at 500 means the count was asked for.
  if (n >= ProdStore::kMaxProducts) {
    // The count was asked for: a product is no answer to that.
    readAll_ = false;
    ended(stoppedReading("Reading the product count", "a product came instead"));
    return;
  }
  store_.storeRecord(n, payload);
  // A single product read replaces only its own list entry.
  if (!readAll_) {
    controls.progress.clear();
    setListEntry(n);
    showProduct(static_cast<int>(n));
    ended(doneOutcome(operation_, format("Product %zu read", n)));
    return;
  }
  controls.listBoxProd.push_back(store_.label(n));
  ++readCursor_;
  if (readCursor_ < store_.count()) {
    requestProduct();
    return;
  }
  readAll_ = false;
  controls.progress.clear();
  controls.listBoxProdIndex = 0;
  selected_ = 0;
  showProduct(0);
  if (afterFullRead()) ended(doneOutcome(operation_, format("%zu products read", store_.count())));
}

bool Products::afterFullRead() {
  // The values just read are marked as from the device at this time, unless kept values replace
  // them below.
  source_ = ValueSource::device(clockMinutes(clock_));
  const bool retry = retryAfterRead_;
  retryAfterRead_ = false;
  if (!kept_) return true;
  // Kept values only fit a store of the same layout; otherwise they are dropped and the notice
  // says so.
  if (!sameLayout(kept_->store.structure(), store_.structure())) {
    controls.notice +=
        "; the device's product layout has changed since, so those values were "
        "dropped";
    kept_.reset();
    return true;
  }
  // The kept store replaces the one just read as a whole, count included, and the list and header
  // are rebuilt from it.
  store_ = kept_->store;
  source_ = kept_->source;
  controls.listBoxProd.clear();
  for (size_t n = 0; n < store_.count(); ++n) controls.listBoxProd.push_back(store_.label(n));
  controls.hedProg = format("Nº Prod: %zu", store_.count());
  showProduct(0);
  // Only SetAutoClick without a structure sets the retry. The sweep then continues the same
  // operation, so false tells the caller not to end it.
  if (!retry) return true;
  startOperation("Save All ->Device");
  startSweep();
  return false;
}

void Products::productWritten() {
  writeAwaited_ = false;
  if (!writeAll_) {
    controls.progress.clear();
    std::string summary = format("Product %d written", selected_);
    if (!writeNote_.empty()) summary += "; " + writeNote_;
    ended(doneOutcome(operation_, std::move(summary)), true);
    changed();
    return;
  }
  if (sweepSteps_) sweepSteps_->confirmed();
  // Example: a count of 12 writes products 0 .. 11, and the sweep ends after the reply for product
  // 11.
  const size_t last = std::min(store_.count(), ProdStore::kMaxProducts);
  ++writeCursor_;
  if (writeCursor_ < last) {
    controls.progress = format("Writing product %zu of %zu", writeCursor_ + 1, last);
    writeAwaited_ = true;
    channel_.queueCmd(Cmd::WriteProduct);
  } else {
    writeAll_ = false;
    controls.progress.clear();
    // A finished sweep has written everything, so any kept values and their notice are dropped.
    kept_.reset();
    controls.notice.clear();
    ended(doneOutcome(operation_, format("%zu products written", last)), true);
  }
  changed();
}

// A request of a sweep ended without its reply: the sweep stops where it is
// and says so.
void Products::requestEnded(Cmd code, RequestEnd end) {
  std::string step;
  if (code == Cmd::ReadProductStructure) {
    step = "Reading the product structure";
  } else if (code == Cmd::ReadProductField) {
    step = format("Reading field %zu of %zu", fieldCursor_ + 1, store_.structure().fieldCount());
  } else if (code == Cmd::ReadProduct) {
    step = readCursor_ == kCountRequest ? "Reading the product count"
           : readAll_ ? format("Reading product %zu of %zu", readCursor_ + 1, store_.count())
                      : format("Reading product %zu", readCursor_);
  } else if (code == Cmd::WriteProduct) {
    step = format("Writing product %zu", writeAll_ ? writeCursor_ : static_cast<size_t>(selected_));
  } else {
    return;
  }
  OperationOutcome outcome = requestStopped(operation_, std::move(step), end);
  // For writes, the request counts as sent and the outcome says what may have been written. A
  // sweep keeps its values before ended() clears the sweep state.
  if (code == Cmd::WriteProduct) {
    if (sweepSteps_) sweepSteps_->sent();
    outcome.written = writtenSoFar(runStopOf(end));
    sweepStopped(runStopOf(end));
  }
  // Every flag of the chains is cleared, whichever request stopped.
  retryAfterRead_ = false;
  structureAwaited_ = readingFields_ = productAwaited_ = readAll_ = writeAll_ = writeAwaited_ =
      false;
  ended(std::move(outcome));
  changed();
}

OperationOutcome Products::stoppedReading(std::string step, std::string detail) {
  OperationOutcome outcome;
  outcome.operation = operation_;
  outcome.stop = OperationStop::UnusableReply;
  outcome.step = std::move(step);
  outcome.detail = std::move(detail);
  return outcome;
}

std::string Products::writtenSoFar(RunStop why) {
  // Sweeps report through sweepSteps_; a single write is reported only while its reply is awaited.
  if (sweepSteps_) return sweepSteps_->writtenText(why);
  if (!writeAwaited_) return {};
  return why == RunStop::Refused
             ? format("product %d not written", selected_)
             : format("product %d sent without a reply, so it may or may not be written",
                      selected_);
}

void Products::ended(OperationOutcome outcome, bool showDone) {
  // A request not built shows in the message and a stop shows in the progress line. A success
  // shows only when showDone asks for it.
  if (outcome.stop == OperationStop::NotBuilt)
    controls.message = outcome.text();
  else if (!outcome.done())
    controls.progress = outcome.text();
  else if (showDone)
    controls.message = outcome.text();
  // sweepSteps_ and writing_ are gone after this, so sweepStopped must run first, as it does in
  // requestEnded.
  sweepSteps_.reset();
  writing_.reset();
  lastOutcome_ = std::move(outcome);
  onOutcome(lastOutcome_);
}

void Products::sweepStopped(RunStop why) {
  if (!sweepSteps_ || !writing_) return;
  // The values being written move to kept_, ready for SetAutoClick to try again.
  controls.notice = sweepSteps_->stopText(why, writing_->source.values());
  kept_ = std::move(writing_);
  writing_.reset();
}

void Products::userActed() {
  // Any new action makes the kept values stale, so they and a pending retry are dropped.
  kept_.reset();
  retryAfterRead_ = false;
  controls.notice.clear();
}

void Products::valuesLoadedFromFile(const std::string& name) {
  userActed();
  source_ = ValueSource::file(name, clockMinutes(clock_));
  changed();
}

void Products::startOperation(const char* name) {
  operation_ = name;
  sweepSteps_.reset();
}

// ---- user actions

// An action asked for while the main link is down cannot start: nothing would
// answer it, and its progress text would stand until the next connection.
bool Products::refusedWhileDisconnected() {
  if (channel_.linkUp()) return false;
  retryAfterRead_ = false;
  structureAwaited_ = readingFields_ = productAwaited_ = readAll_ = writeAll_ = false;
  OperationOutcome outcome;
  outcome.operation = operation_;
  outcome.stop = OperationStop::LinkLost;
  outcome.detail = "not connected";
  ended(std::move(outcome));
  changed();
  return true;
}

void Products::GetHDProdClick() {
  startOperation("Get All Struct");
  if (refusedWhileDisconnected()) return;
  userActed();
  readStructure();
}

void Products::readStructure() {
  // The table list gives the descriptors' widths; it may be on its way already.
  if (!tablesLoaded_ && !channel_.queue().contains(Cmd::ReadParTableList))
    channel_.queueCmd(Cmd::ReadParTableList);
  structureAwaited_ = true;
  readingFields_ = readAll_ = false;
  controls.progress = "Reading the product structure";
  channel_.queueCmd(Cmd::ReadProductStructure);
  changed();
}

// Products are read with the structure of this connection: without it the
// whole chain runs.
void Products::GetProgClick() {
  // Without this connection's structure the whole chain runs, reading the products at its end. The
  // operation is renamed after it starts, so the outcome names "Get All Product".
  if (!productsLoaded_) {
    GetHDProdClick();
    operation_ = "Get All Product";
    return;
  }
  startOperation("Get All Product");
  if (refusedWhileDisconnected()) return;
  userActed();
  readAll_ = false;
  readCursor_ = kCountRequest;
  requestProduct();
  changed();
}

void Products::GetSelProdClick() {
  const int index = controls.listBoxProdIndex;
  if (!productsLoaded_ || index < 0 || static_cast<size_t>(index) >= ProdStore::kMaxProducts)
    return;
  startOperation("Get Sel Prod");
  if (refusedWhileDisconnected()) return;
  userActed();
  readAll_ = false;
  readCursor_ = static_cast<size_t>(index);
  requestProduct();
  changed();
}

void Products::SetSelProdClick() {
  if (!productsLoaded_) return;
  startOperation("Set Sel Prod");
  if (refusedWhileDisconnected()) return;
  userActed();
  const ProdStructure& s = store_.structure();
  std::vector<ParGridRow>& grid = controls.prodGrid;
  const size_t ic = std::min<size_t>(s.intCount, grid.size());
  // Every integer cell must be a number before anything is stored.
  std::vector<uint32_t> values(ic);
  // The first cell that does not parse stops the write: badRow marks it, and nothing is stored or
  // sent.
  for (size_t k = 0; k < ic; ++k) {
    const std::optional<uint32_t> v = parseCell32(grid[k].value);
    if (v) {
      values[k] = *v;
      continue;
    }
    controls.badRow = static_cast<int>(k);
    const CellConversionError error(grid[k].value);
    controls.message =
        format("Not written: %s: %s", printableText(grid[k].name).c_str(), error.what());
    changed();
    throw error;
  }
  // The number of the shown product.
  const size_t limit = store_.capacity();
  // Row 0 holds the product number, read signed, so 4294967295 becomes -1 and is refused. With a
  // capacity of 100, a cell of 100 is refused as outside 0 .. 99.
  const int64_t number = ic > 0 ? static_cast<int32_t>(values[0]) : selected_;
  if (number < 0 || static_cast<size_t>(number) >= limit) {
    controls.badRow = 0;
    controls.message = format("Not written: product number %lld is outside 0 .. %lld",
                              static_cast<long long>(number), static_cast<long long>(limit) - 1);
    changed();
    return;
  }
  const size_t n = static_cast<size_t>(number);
  controls.badRow = -1;
  std::string reverted;
  size_t revertedCount = 0;
  // Row 0 is the number, so the fields start at 1.
  for (size_t k = 1; k < ic; ++k) {
    const ProdFieldDescriptor& d = store_.descriptor(k);
    if (d.accepts(values[k])) {
      store_.setIntField(n, k, values[k]);
      continue;
    }
    // Out of limits: the cell shows the stored value again.
    if (revertedCount++ == 0) {
      // Only the first out-of-range cell is described; the rest are counted.
      controls.badRow = static_cast<int>(k);
      reverted = format("%s: %s is outside %d .. %d; kept %d", printableText(d.name).c_str(),
                        printableText(grid[k].value).c_str(), static_cast<int32_t>(d.min),
                        static_cast<int32_t>(d.max), static_cast<int32_t>(store_.intField(n, k)));
    }
    grid[k].value = cellText(store_.intField(n, k));
  }
  for (size_t f = 0; f < s.textCount() && s.intCount + f < grid.size(); ++f) {
    std::string& cell = grid[s.intCount + f].value;
    // The cell shows the text as stored, cut to its field's limit.
    cell = store_.setTextField(n, f, cell);
  }
  controls.message = revertedCount > 1 ? format("%s (and %zu more cells kept)", reverted.c_str(),
                                                revertedCount - 1)
                                       : reverted;
  // Added to "Product n written" when the reply comes.
  writeNote_ = controls.message;
  selected_ = static_cast<int>(n);
  writeAll_ = false;
  setListEntry(n);
  controls.progress = format("Writing product %zu", n);
  writeAwaited_ = true;
  channel_.queueCmd(Cmd::WriteProduct);
  changed();
}

void Products::MkNewProdClick() {
  if (!productsLoaded_) return;
  const ProdStructure& s = store_.structure();
  // The new product goes in at index count. The count itself is not raised here, only the record
  // and the list.
  const size_t p = store_.count();
  if (p >= store_.capacity()) {
    controls.message = format("No room for a new product: the device holds %zu", store_.capacity());
    changed();
    return;
  }
  // Texts start as their field's name and integers as their descriptor's default.
  for (size_t f = 0; f < s.textCount(); ++f)
    store_.setTextField(p, f, store_.descriptor(s.intCount + f).name);
  for (size_t k = 1; k <= s.intFieldCount(); ++k)
    store_.setIntField(p, k, store_.descriptor(k).def);
  controls.listBoxProd.push_back(s.textCount() > 1 ? store_.textField(p, 1) : std::string());
  controls.listBoxProdIndex = static_cast<int>(p);
  selected_ = static_cast<int>(p);
  showProduct(static_cast<int>(p));
  controls.message = format("Product %zu prepared; \"Set Sel Prod\" writes it", p);
  changed();
}

void Products::SetAutoClick() {
  if (!productsLoaded_ && !kept_) return;
  startOperation("Save All ->Device");
  if (refusedWhileDisconnected()) return;
  // There are kept values but no structure on this connection, so the chain reads first.
  // afterFullRead then puts the values back and starts the sweep.
  if (!productsLoaded_) {
    // The kept values go back over this connection's read, then out again.
    retryAfterRead_ = true;
    operation_ = "Get All Struct";
    readStructure();
    return;
  }
  startSweep();
}

void Products::startSweep() {
  const size_t last = std::min(store_.count(), ProdStore::kMaxProducts);
  // With nothing to write, the outcome is reported directly and no sweep state is touched.
  if (last == 0) {
    controls.message = "No products to write";
    OperationOutcome outcome = doneOutcome(operation_, controls.message);
    lastOutcome_ = outcome;
    onOutcome(lastOutcome_);
    changed();
    return;
  }
  sweepSteps_.emplace("product", last, 0);
  // A copy of the store and its source taken at the start, so a stop can keep exactly what was
  // being written.
  writing_ = SweepValues{store_, source_};
  writeCursor_ = 0;
  writeAll_ = true;
  writeAwaited_ = true;
  controls.progress = format("Writing product 1 of %zu", last);
  channel_.queueCmd(Cmd::WriteProduct);
  changed();
}

void Products::ListBoxProdChange(int index) {
  controls.listBoxProdIndex = index;
  // Only a valid index moves selected_; showProduct ignores the others.
  if (index >= 0 && static_cast<size_t>(index) < ProdStore::kMaxProducts) selected_ = index;
  showProduct(index);
  productChosen(index);
  changed();
}

void Products::ProdGridSelectCell(int row) {
  controls.gridRow = row;
  if (!productsLoaded_) return;
  showHelpAndRange(row);
  changed();
}

// ---- shared operations

void Products::showProduct(int n) {
  if (n < 0 || static_cast<size_t>(n) >= ProdStore::kMaxProducts) return;
  const size_t p = static_cast<size_t>(n);
  const ProdStructure& s = store_.structure();
  controls.prodGridHint = p < controls.listBoxProd.size() ? controls.listBoxProd[p] : "";
  controls.prodGrid.resize(s.fieldCount());
  for (size_t f = 0; f < s.fieldCount(); ++f) {
    std::string& value = controls.prodGrid[f].value;
    // Row 0 shows the product number, not a stored value.
    if (f == 0 && s.intCount > 0)
      value = format("%zu", p);
    else if (f < s.intCount)
      value = cellText(store_.intField(p, f));
    else
      value = store_.textField(p, f - s.intCount);
  }
  controls.badRow = -1;
  // Keeps the chosen row within the fields. With no fields it becomes 0, and the help and range
  // are cleared.
  controls.gridRow =
      std::clamp(controls.gridRow, 0, std::max(0, static_cast<int>(s.fieldCount()) - 1));
  showHelpAndRange(controls.gridRow);
  changed();
}

void Products::showHelpAndRange(int row) {
  if (row < 0 || static_cast<size_t>(row) >= store_.structure().fieldCount()) {
    controls.helpParProd.clear();
    controls.rangeParProd.clear();
    return;
  }
  const ProdFieldDescriptor& d = store_.descriptor(static_cast<size_t>(row));
  controls.helpParProd = d.help;
  controls.rangeParProd = rangeText(d);
}

void Products::setListEntry(size_t n) {
  if (n < controls.listBoxProd.size()) controls.listBoxProd[n] = store_.label(n);
}

void Products::extendTo(size_t n) {
  const ProdStructure& s = store_.structure();
  const size_t target = std::min(n, ProdStore::kMaxProducts);
  // The count is never lowered. Each added product's list entry is its text field 1 if there is
  // one.
  while (store_.count() < target) {
    const size_t p = store_.count();
    controls.listBoxProd.push_back(s.textCount() > 1 ? store_.textField(p, 1) : std::string());
    store_.setCount(p + 1);
  }
  controls.hedProg = format("Nº Prod: %zu", store_.count());
  changed();
}

void Products::mainConnected() {
  if (rewordNotCurrentForALiveLink(controls.message)) changed();
}

void Products::mainDisconnected() {
  // An operation under way ends as lost with the link, naming the step its progress line showed.
  if (busy() || writeAwaited_) {
    // What was under way stopped with the link; the line says "not current".
    OperationOutcome outcome;
    outcome.operation = operation_;
    outcome.stop = OperationStop::LinkLost;
    outcome.step = controls.progress;
    // A write still in the queue never went out.
    if (sweepSteps_ && writeAwaited_ && !channel_.queue().contains(Cmd::WriteProduct))
      sweepSteps_->sent();
    outcome.written = writtenSoFar(RunStop::ConnectionLost);
    sweepStopped(RunStop::ConnectionLost);
    sweepSteps_.reset();
    writing_.reset();
    writeAwaited_ = false;
    lastOutcome_ = std::move(outcome);
    onOutcome(lastOutcome_);
  }
  // The page's values are marked not current whether or not anything was under way.
  controls.current = false;
  controls.message = kNotCurrentText;
  retryAfterRead_ = false;
  structureAwaited_ = readingFields_ = productAwaited_ = readAll_ = writeAll_ = false;
  controls.progress.clear();
  changed();
}

}  // namespace vantor
