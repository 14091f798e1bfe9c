/*
 * Shows a fixed-size dialog with a password field masked by asterisks; password() reads what was
 * typed, and each showing clears the field, focuses it and centres the dialog.
 */
#include "ui/tsgnf.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/password_echo.h"
#include "ui_tsgnf.h"

namespace vantor {

TSgnF::TSgnF(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TSgnF>()) {
  ui_->setupUi(this);
  maskWithAsterisks(ui_->Password);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  adjustSize();
  // adjustSize() first, so the fixed size is the layout's natural one.
  setFixedSize(size());
}

TSgnF::~TSgnF() = default;

QString TSgnF::password() const { return ui_->Password->text(); }

void TSgnF::showEvent(QShowEvent* event) {
  // Cleared on each show, so a reopened dialog starts without the last password.
  ui_->Password->clear();
  ui_->Password->setFocus();
  // Centred on the screen, as a fixed dialog.
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  QDialog::showEvent(event);
}

}  // namespace vantor
