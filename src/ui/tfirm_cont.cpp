/*
 * Ties the firmware dialog's form to a FirmwareUpload: each button calls a member of upload_, and
 * the dialog paints from upload_.view(). Changes reported on onChange are coalesced into one
 * zero-delay timer paint through paintPending_, while repaintNow paints at once. Showing the
 * dialog calls FormShow, and every way of closing goes through done and FormClose. An outcome that
 * is done closes the dialog with accept, queued after the current event. The destructor
 * disconnects both signal ids, so upload_ no longer calls back into the dialog.
 */
#include "ui/tfirm_cont.h"

#include <QLabel>
#include <QTimer>

#include "ui/file_choice.h"
#include "ui/guarded.h"
#include "ui/panel_bar.h"
#include "ui_tfirm_cont.h"

namespace vantor {

namespace {
// A null colour gives an empty sheet, which clears an earlier colour; ("QLabel", "red") gives
// "QLabel { background-color: red; }".
QString colourSheet(const char* selector, const char* colour) {
  return colour ? QStringLiteral("%1 { background-color: %2; }")
                      .arg(QLatin1String(selector), QLatin1String(colour))
                : QString();
}
}  // namespace

TFirm_cont::TFirm_cont(Seams& seams, WindowSettings& settings, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFirm_cont>()),
      settings_(settings),
      upload_(seams) {
  ui_->setupUi(this);
  ui_->ErrorBar->setPanels({100, 100, 100});
  // Turns a FirmwareUpload member into a slot that calls it on upload_ under runGuarded.
  const auto guarded = [this](void (FirmwareUpload::*handler)()) {
    return [this, handler] { runGuarded(this, [this, handler] { (upload_.*handler)(); }); };
  };
  connect(ui_->BtBoot, &QPushButton::clicked, this, guarded(&FirmwareUpload::BtBootClick));
  connect(ui_->BtRST, &QPushButton::clicked, this, guarded(&FirmwareUpload::BtRSTClick));
  connect(ui_->Conect, &QPushButton::clicked, this, guarded(&FirmwareUpload::ConectClick));
  connect(ui_->BtWR, &QPushButton::clicked, this, guarded(&FirmwareUpload::BtWRClick));
  connect(ui_->BtGetSt, &QPushButton::clicked, this, guarded(&FirmwareUpload::BtGetStClick));
  connect(ui_->BtFW, &QPushButton::clicked, this, guarded(&FirmwareUpload::BtFWClick));
  connect(ui_->BtAbort, &QPushButton::clicked, this, guarded(&FirmwareUpload::AbortClick));
  // Start goes through the dialog's own handler, which asks for the firmware file first.
  connect(ui_->BtStrt, &QPushButton::clicked, this,
          [this] { runGuarded(this, [this] { BtStrtClick(); }); });

  changeId_ = upload_.onChange.connect([this] { schedulePaint(); });
  // "WRITED": the reset is sent and the window closes with OK, once the
  // socket event that brought it is over.
  outcomeId_ = upload_.onOutcome.connect([this](const OperationOutcome& outcome) {
    if (outcome.done())
      QMetaObject::invokeMethod(
          this, [this] { accept(); }, Qt::QueuedConnection);
  });
  // The form shows upload_'s state before any change is reported.
  paint();
}

TFirm_cont::~TFirm_cont() {
  upload_.onChange.disconnect(changeId_);
  upload_.onOutcome.disconnect(outcomeId_);
}

bool TFirm_cont::run(const std::string& host) {
  // The host is set before exec, so FormShow sees it.
  upload_.host = host;
  return exec() == QDialog::Accepted;
}

void TFirm_cont::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  runGuarded(this, [this] { upload_.FormShow(); });
}

void TFirm_cont::done(int result) {
  // The final state is painted before the dialog closes, without waiting for a pending timer.
  runGuarded(this, [this] { upload_.FormClose(); });
  repaintNow();
  QDialog::done(result);
}

void TFirm_cont::BtStrtClick() {
  const auto path = chooseFile(this, settings_, FileDialogKind::Open, FileKind::Firmware);
  if (!path) return;
  upload_.BtStrtClick(*path);
}

// The window grows to every line of the message; the layout alone keeps the
// label at the height of one line once the window is shown.
void TFirm_cont::fitMessage() {
  QLabel& label = *ui_->FwMessage;
  // An empty message takes no height; otherwise the label takes the height its text needs at its
  // current width.
  const int height = label.text().isEmpty() ? 0 : label.heightForWidth(label.width());
  // An unchanged height skips the layout pass.
  if (label.minimumHeight() == height) return;
  label.setMinimumHeight(height);
  layout()->activate();
}

void TFirm_cont::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  fitMessage();
}

void TFirm_cont::schedulePaint() {
  // Many changes before the event loop runs give a single paint.
  if (paintPending_) return;
  paintPending_ = true;
  QTimer::singleShot(0, this, [this] { repaintNow(); });
}

void TFirm_cont::repaintNow() {
  paintPending_ = false;
  paint();
}

void TFirm_cont::paint() {
  const FirmwareView& v = upload_.view();
  // The bar counts in bytes of the file; a big file is shown in steps that fit its int range.
  const int64_t scale = v.progressMaximum > (1 << 30) ? v.progressMaximum / (1 << 30) + 1 : 1;
  ui_->ProgressBarFW->setMaximum(static_cast<int>(v.progressMaximum / scale));
  ui_->ProgressBarFW->setValue(static_cast<int>(v.progressPosition / scale));
  // Red shows as red, Green as lime, and any other value clears the colour.
  const char* wr = v.wrFl == Colour::Red ? "red" : v.wrFl == Colour::Green ? "lime" : nullptr;
  ui_->WRFl->setStyleSheet(colourSheet("QLabel", wr));
  ui_->Edit2->setText(QString::fromStdString(v.edit2));
  ui_->Edit2->setStyleSheet(
      colourSheet("QLineEdit", v.edit2Colour == Edit2Colour::Yellow ? "yellow" : nullptr));
  ui_->BtBoot->setEnabled(v.btBootEnabled);
  ui_->BtStrt->setEnabled(v.btStrtEnabled);
  ui_->BtAbort->setEnabled(v.abortEnabled);
  ui_->Conect->setEnabled(v.conectEnabled);
  ui_->FwProgress->setText(QString::fromStdString(v.progressLine));
  ui_->FwMessage->setText(QString::fromStdString(v.message));
  fitMessage();
  // Each panel of the error bar takes the view's entry at the same index.
  for (int i = 0; i < ui_->ErrorBar->count(); ++i)
    ui_->ErrorBar->setText(i, QString::fromStdString(v.errorBar.at(static_cast<size_t>(i))));
}

}  // namespace vantor
