#pragma once
// The products as a snapshot part: the "Produto" page's product file. A file
// is taken only whole: any line the page would report refuses it, and so does
// a file cut short or without a line for each of the device's fields.
#include "app/device.h"
#include "link/outcome_watch.h"
#include "snapshot/snapshot_part.h"

namespace vantor {

class ProductsSnapshotPart final : public SnapshotPart {
 public:
  explicit ProductsSnapshotPart(Device& device)
      : device_(device), outcomes_(device.products.onOutcome) {}

  std::string name() const override { return "products"; }
  FileLimit fileLimit() const override;
  std::string fileName() const override { return "products.csv"; }
  void startRead() override;
  bool readComplete(Cmd code) override;
  bool saveFile(const std::string& path, std::string& error) override;
  bool takeFile(const std::string& path, ByteView bytes, std::string& error) override;
  std::optional<NamedCells> fileCells(ByteView bytes, std::string& error) const override;
  void startWrite() override;
  bool writeComplete(Cmd code) override;

 private:
  Device& device_;
  OutcomeWatch outcomes_;  // a sweep (structure, products or writing) ends once the products say so
  bool writing_ = false;
};

}  // namespace vantor
