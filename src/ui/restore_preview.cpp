/*
 * Builds the modal dialog that shows a snapshot comparison before a restore and returns the parts
 * left checked. askRestore calls a replaceable presenter held in a function-local static. By
 * default that presenter runs this dialog; setRestorePreviewPresenter swaps it out, or puts the
 * dialog back when given an empty function. The dialog lists the differences as text, counts them
 * per part for each check box's label, and disables Restore whenever no box is checked.
 */
#include "ui/restore_preview.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

namespace vantor {

namespace {

// Trims surrounding whitespace from device and manifest strings before they are shown.
QString text(const std::string& s) { return QString::fromStdString(s).trimmed(); }

// Puts each difference's own text on a line of its own, each ending in a newline; when there are
// none, a fixed sentence is shown instead.
QString differencesText(const std::vector<CellDifference>& differences) {
  if (differences.empty()) return QStringLiteral("The device holds what the snapshot holds.");
  QString lines;
  for (const CellDifference& d : differences) lines += QString::fromStdString(d.text()) + '\n';
  return lines;
}

// Any result other than Accepted, including Escape or closing the window, gives no choice; an
// accepted dialog gives the parts whose boxes are checked.
RestoreChoice askInDialog(QWidget* owner, const RestorePreview& preview) {
  RestorePreviewDialog dialog(owner, preview);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosenParts();
}

// Constructed on first use, so the default presenter exists before the first call to askRestore or
// setRestorePreviewPresenter.
RestorePreviewPresenter& presenter() {
  static RestorePreviewPresenter current = askInDialog;
  return current;
}

}  // namespace

RestorePreviewDialog::RestorePreviewDialog(QWidget* owner, const RestorePreview& preview)
    : QDialog(owner) {
  setObjectName(QStringLiteral("RestorePreview"));
  setWindowTitle(QStringLiteral("Restore snapshot"));
  auto* layout = new QVBoxLayout(this);

  auto* info =
      new QLabel(QStringLiteral("Snapshot of: %1\nTaken: %2 (UTC)\nDevice now: %3")
                     .arg(text(preview.snapshotDevice), text(preview.date), text(preview.device)),
                 this);
  info->setObjectName(QStringLiteral("SnapshotInfo"));
  layout->addWidget(info);
  if (!preview.notes.empty()) {
    auto* notes = new QLabel(text(preview.notes), this);
    notes->setObjectName(QStringLiteral("SnapshotNotes"));
    notes->setWordWrap(true);
    layout->addWidget(notes);
  }

  // The plural suffix follows the count: 1 difference gives "(1 value)", 3 give "(3 values)".
  auto* heading =
      new QLabel(QStringLiteral("Where the device differs from the snapshot (%1 value%2):")
                     .arg(preview.differences.size())
                     .arg(preview.differences.size() == 1 ? "" : "s"),
                 this);
  layout->addWidget(heading);
  auto* differences = new QPlainTextEdit(differencesText(preview.differences), this);
  differences->setObjectName(QStringLiteral("SnapshotDifferences"));
  differences->setReadOnly(true);
  differences->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(differences, 1);

  // Counts the differences per part name; indexing a part that has no differences yields 0.
  std::map<std::string, size_t> perPart;
  for (const CellDifference& d : preview.differences) ++perPart[d.part];
  layout->addWidget(new QLabel(QStringLiteral("Write these parts to the device:"), this));
  for (const std::string& part : preview.parts) {
    const size_t count = perPart[part];
    // For part P, 0 differences give "P (same as the device)", 1 gives "P (1 value differs)", and
    // 2 give "P (2 values differ)".
    auto* box = new QCheckBox(count == 0 ? QStringLiteral("%1 (same as the device)").arg(text(part))
                                         : QStringLiteral("%1 (%2 value%3 differ%4)")
                                               .arg(text(part))
                                               .arg(count)
                                               .arg(count == 1 ? "" : "s")
                                               .arg(count == 1 ? "s" : ""),
                              this);
    box->setObjectName(QStringLiteral("RestorePart_") + text(part));
    // Every part starts checked, so Restore starts enabled.
    box->setChecked(true);
    layout->addWidget(box);
    boxes_.emplace_back(part, box);
  }

  auto* buttons = new QDialogButtonBox(this);
  restore_ = buttons->addButton(QStringLiteral("Restore"), QDialogButtonBox::AcceptRole);
  restore_->setObjectName(QStringLiteral("RestoreButton"));
  cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  // With Cancel as the default button, Enter cancels rather than writing to the device.
  restore_->setAutoDefault(false);
  cancel_->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Each toggle recounts the checked boxes, and Restore is disabled while none is checked.
  for (const auto& entry : boxes_)
    connect(entry.second, &QCheckBox::toggled, this,
            [this] { restore_->setEnabled(!chosenParts().empty()); });
  resize(640, 480);
}

std::vector<std::string> RestorePreviewDialog::chosenParts() const {
  std::vector<std::string> chosen;
  // Follows boxes_, which was filled in the order of preview.parts.
  for (const auto& [name, box] : boxes_)
    if (box->isChecked()) chosen.push_back(name);
  return chosen;
}

RestoreChoice askRestore(QWidget* owner, const RestorePreview& preview) {
  return presenter()(owner, preview);
}

void setRestorePreviewPresenter(RestorePreviewPresenter p) {
  // An empty function stands for the default dialog again.
  presenter() = p ? std::move(p) : RestorePreviewPresenter(askInDialog);
}

}  // namespace vantor
