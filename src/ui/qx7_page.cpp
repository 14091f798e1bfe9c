/*
 * Builds the QX7 page from its form, adds the remote terminal and the clock and serial box to it,
 * and mirrors the device's live status into the two radio groups LnMenu and BrMenu. Radio buttons
 * are looked up by object name, prefix plus index, so the device's menu index and the button's
 * name suffix must agree. repaintAreas passes each change report to both child parts before it
 * updates the groups itself.
 */
#include "ui/qx7_page.h"

#include <QPushButton>
#include <QRadioButton>

#include "ui/clock_serial_box.h"
#include "ui/qx7_terminal.h"
#include "ui/repaint_scheduler.h"
#include "ui_qx7_page.h"

namespace vantor {

namespace {
// Finds the radio button named prefix_index among the group's children; for example, prefix
// "LnMenu" and index 2 look for "LnMenu_2".
QRadioButton* item(QWidget* group, const char* prefix, int index) {
  return group->findChild<QRadioButton*>(
      QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(index));
}
// Scans indexes 0 to count-1 and returns the first checked one, or -1 when none is checked.
int checkedIndex(QWidget* group, const char* prefix, int count) {
  for (int i = 0; i < count; ++i)
    if (item(group, prefix, i)->isChecked()) return i;
  return -1;
}
}  // namespace

Qx7Page::Qx7Page(Device& device, QWidget* parent)
    : QWidget(parent), device_(device), ui_(std::make_unique<Ui::Qx7Page>()) {
  ui_->setupUi(this);
  // Each group starts with its first item selected until live status is painted.
  item(ui_->LnMenu, "LnMenu", 0)->setChecked(true);
  item(ui_->BrMenu, "BrMenu", 0)->setChecked(true);
  // Created after setupUi, because it places its widgets into the layouts and group boxes the form
  // has just built.
  terminal_ = new Qx7Terminal(device_, *ui_, this);
  clockSerial_ = new ClockSerialBox(device_, this);
  // The clock and serial groups beside the terminals, the "FW" button under
  // them, so that the page fits a screen 1024 pixels wide.
  ui_->qx7Side->insertWidget(0, clockSerial_);
  ui_->qx7Row->addStretch();
  connect(ui_->CallFW, &QPushButton::clicked, this, &Qx7Page::callFwClicked);
}

Qx7Page::~Qx7Page() = default;

void Qx7Page::repaintAreas(uint32_t areas) {
  terminal_->repaintAreas(areas);
  clockSerial_->repaintAreas(areas);
  // The radio groups follow live status only; other areas stop here, after the child parts have
  // repainted.
  if (!(areas & bit(Area::LiveStatus))) return;
  const LiveStatusFields& f = device_.liveStatus.fields();
  // The device's menu index picks the button by its name suffix.
  item(ui_->LnMenu, "LnMenu", f.lnMenu)->setChecked(true);
  item(ui_->BrMenu, "BrMenu", f.brMenu)->setChecked(true);
}

int Qx7Page::lnMenuIndex() const {
  return checkedIndex(ui_->LnMenu, "LnMenu", LiveStatus::kLnMenuItems);
}
int Qx7Page::brMenuIndex() const {
  return checkedIndex(ui_->BrMenu, "BrMenu", LiveStatus::kBrMenuItems);
}

}  // namespace vantor
