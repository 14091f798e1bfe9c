/*
 * Saves the product store to its text file and reads such a file back into the live store. Saving
 * first lists the texts that would not read back, at most kMaxMessages of them plus one "... and N
 * more" line, and then writes the whole table. Both ways of reading refuse to start without a
 * structure, copy the store, and let a ProdTableFileReader write into it directly. Both end in
 * readDone, which puts the copy back when the file could not be read or was refused, and otherwise
 * grows the product count and shows the chosen product. Every note also marks the products area
 * changed.
 */
#include "config/prod_file_group.h"

#include <filesystem>

#include "base/file_bytes.h"
#include "base/text_format.h"
#include "config/prod_table_file.h"

namespace vantor {

ProdFileGroup::ProdFileGroup(Shell& shell, Products& products)
    : shell_(shell), products_(products) {}

void ProdFileGroup::note(std::string line) {
  controls.memo9.push_back(std::move(line));
  shell_.changed(kProductsArea);
}

bool ProdFileGroup::ExpProdClick(const std::string& path) {
  const ProdStore& store = products_.store();
  const std::vector<std::string> warnings = prodTableFileWarnings(store);
  // With 250 warnings, 200 lines are appended and then "... and 50 more".
  const size_t kept = std::min(warnings.size(), ProdTableFileReader::kMaxMessages);
  for (size_t i = 0; i < kept; ++i) controls.memo9.push_back(warnings[i]);
  if (warnings.size() > kept)
    controls.memo9.push_back(format("... and %zu more", warnings.size() - kept));
  std::string error;
  const bool written = writeFileText(path, prodTableFileText(store), error);
  note(written ? format("%zu products written to %s", store.count(), path.c_str()) : error);
  return written;
}

// Without a structure from the device no line of a file has a field to go to.
bool ProdFileGroup::refusedWithoutStructure() {
  if (products_.store().structure().fieldCount() > 0) return false;
  note("No product structure: \"Get All Struct\" reads it from the device first");
  return true;
}

ProdFileRead ProdFileGroup::InpProdClick(const std::string& path) {
  if (refusedWithoutStructure()) return {};
  // A copy of the whole store, taken before the reader writes to it; it is the only way to undo a
  // file read in part.
  const ProdStore before = products_.store();
  ProdTableFileReader reader(products_.store());
  std::string error;
  const bool read = readFileChunks(
      path,
      [&](ByteView chunk) {
        reader.feed(asText(chunk));
        // The callback reports false once the reader has refused, so no further chunk is fed.
        return reader.refusal().empty();
      },
      error, kProdTableFileLimit);
  return readDone(reader, read ? nullptr : &error, before,
                  std::filesystem::path(path).filename().string());
}

ProdFileRead ProdFileGroup::InpProdBytes(ByteView bytes, const std::string& name) {
  if (refusedWithoutStructure()) return {};
  const ProdStore before = products_.store();
  ProdTableFileReader reader(products_.store());
  reader.feed(asText(bytes));
  return readDone(reader, nullptr, before, name);
}

ProdFileRead ProdFileGroup::readDone(ProdTableFileReader& reader, const std::string* readError,
                                     const ProdStore& before, const std::string& name) {
  ProdStore& store = products_.store();
  if (readError) {
    store = before;  // what was read before the failure stays out of the store
    note(*readError);
    return {};
  }
  // Only reached when the read completed: finish() takes in a last line without a line end and may
  // still refuse the file.
  reader.finish();
  for (const std::string& m : reader.messages()) controls.memo9.push_back(m);
  if (reader.messagesNotKept() > 0)
    controls.memo9.push_back(format("... and %zu more", reader.messagesNotKept()));
  if (!reader.refusal().empty()) {
    store = before;
    note(reader.refusal());
    return {};
  }
  controls.memo9.push_back(
      format("Nº Prod Device: %zu Nº Prod File: %zu", store.count(), reader.productsInFile()));
  // The count is never lowered. With a device count of 10 and a file of 15 columns, the count
  // becomes 15; a file of 5 columns leaves it at 10.
  products_.extendTo(std::min(reader.productsInFile(), store.capacity()));
  products_.valuesLoadedFromFile(name);
  products_.showProduct(products_.controls.listBoxProdIndex);
  shell_.changed(kProductsArea);
  return {true, reader.problems(), reader.gaps()};
}

}  // namespace vantor
