#pragma once
// The parameter tables as a snapshot part: the "System" page's table file.
#include "app/device.h"
#include "config/par_table_file.h"
#include "link/outcome_watch.h"
#include "snapshot/snapshot_part.h"

namespace vantor {

class TablesSnapshotPart final : public SnapshotPart {
 public:
  explicit TablesSnapshotPart(Device& device)
      : device_(device), outcomes_(device.parTables.onOutcome) {}

  std::string name() const override { return "tables"; }
  FileLimit fileLimit() const override { return kParTableFileLimit; }
  std::string fileName() const override { return "tables.txt"; }
  void startRead() override;
  bool readComplete(Cmd code) override;
  bool saveFile(const std::string& path, std::string& error) override;
  bool takeFile(const std::string& path, ByteView bytes, std::string& error) override;
  std::optional<NamedCells> fileCells(ByteView bytes, std::string& error) const override;
  void startWrite() override;
  bool writeComplete(Cmd code) override;

 private:
  Device& device_;
  OutcomeWatch outcomes_;  // the read or write has ended once the tables say so
};

}  // namespace vantor
