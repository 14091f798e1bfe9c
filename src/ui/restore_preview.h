#pragma once
// Shown before a restore from the window writes anything: the snapshot's
// device version, date and parts, every value in which the device differs
// from it (as `vantorctl snapshot diff` lists them), and a check box per part
// (`--only` of `vantorctl snapshot restore`). Cancel is the default button
// and Escape answers it.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/snapshot_cells.h"

class QCheckBox;
class QPushButton;

namespace vantor {

struct RestorePreview {
  std::string snapshotDevice;  // the manifest's device version
  std::string date;            // the manifest's date (UTC)
  std::string device;          // the connected device's version
  std::vector<std::string> parts;
  std::vector<CellDifference> differences;  // device first, snapshot second
  std::string notes;                        // what the comparison said about the files, a line each
};

class RestorePreviewDialog : public QDialog {
  Q_OBJECT

 public:
  RestorePreviewDialog(QWidget* owner, const RestorePreview& preview);

  // The parts whose boxes are checked, in the snapshot's order.
  std::vector<std::string> chosenParts() const;
  QPushButton* restoreButton() const { return restore_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  std::vector<std::pair<std::string, QCheckBox*>> boxes_;
  QPushButton* restore_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The parts to restore, or nothing when the user cancelled.
using RestoreChoice = std::optional<std::vector<std::string>>;
RestoreChoice askRestore(QWidget* owner, const RestorePreview& preview);

// How the question is asked; replaced by tests that must not block on a modal
// dialog. An empty presenter puts the dialog back.
using RestorePreviewPresenter = std::function<RestoreChoice(QWidget*, const RestorePreview&)>;
void setRestorePreviewPresenter(RestorePreviewPresenter presenter);

}  // namespace vantor
