/*
 * Builds the SimBox group, a grid of edits, check boxes, spin boxes and buttons tied to
 * device_.lineSimulator.controls, and repaints the widgets from those controls. Line edits are
 * bound through bindDeviceText. CheckBox1, SeqSer and every action button call the simulator
 * through runGuarded, while the spin boxes and BCC On write their control field directly.
 * repaintAreas does nothing unless kProductsArea is dirty. When it is, repaintAreas copies the
 * controls' texts and both check box states back into the widgets, changing only what differs, and
 * shows reader 1's edit and button only while two readers are on.
 */
#include "ui/sim_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ui/device_line_edit.h"
#include "ui/device_qstring.h"
#include "ui/guarded.h"
#include "ui/repaint_scheduler.h"

namespace vantor {

namespace {
// Sets the text only when it differs, so a repaint leaves the cursor of an edit being typed in
// where it is.
void showDeviceText(QLineEdit* edit, const std::string& text) {
  const QString shown = fromDevice(text);
  if (edit->text() != shown) edit->setText(shown);
}

}  // namespace

SimBox::SimBox(Device& device, QWidget* parent)
    : QGroupBox(QStringLiteral("SimBox"), parent), device_(device) {
  setObjectName(QStringLiteral("SimBox"));
  // The button lambdas capture sim by reference; it is a member of device_, which the box also
  // holds by reference.
  LineSimulator& sim = device_.lineSimulator;
  LineSimControls& c = sim.controls;
  auto* grid = new QGridLayout(this);

  // Reader 0's barcode edit and its send button share row 0.
  barCode0_ = edit("BarCode0", QStringLiteral("Barcode of reader 0"), &LineSimControls::barCode0);
  grid->addWidget(barCode0_, 0, 0);
  grid->addWidget(button("SetBar0", QStringLiteral("SetBarCode"),
                         QStringLiteral("Send reader 0's barcode (a new serial with SeqSer)"),
                         [&sim] { sim.SetBar0Click(); }),
                  0, 1);
  barCode1_ = edit("BarCode1", QStringLiteral("Barcode of reader 1"), &LineSimControls::barCode1);
  grid->addWidget(barCode1_, 1, 0);
  // Kept as a member because repaintAreas hides it along with BarCode1 while one reader is in use.
  setBar1_ = button("SetBar1", QStringLiteral("SetBarCode"),
                    QStringLiteral("Send reader 1's barcode (a new serial with SeqSer)"),
                    [&sim] { sim.SetBar1Click(); });
  grid->addWidget(setBar1_, 1, 1);
  checkBox1_ = new QCheckBox(QStringLiteral("2nd Barcode"), this);
  checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
  checkBox1_->setToolTip(QStringLiteral("Two barcode readers: the reader's number goes first"));
  // Initial states come from the controls before the signals are connected, so setting them sends
  // nothing to the simulator.
  checkBox1_->setChecked(c.checkBox1);
  connect(checkBox1_, &QCheckBox::toggled, this,
          [this](bool on) { runGuarded(this, [&] { device_.lineSimulator.CheckBox1Click(on); }); });
  grid->addWidget(checkBox1_, 0, 2, 1, 2);

  seqSer_ = new QCheckBox(QStringLiteral("SeqSer"), this);
  seqSer_->setObjectName(QStringLiteral("SeqSer"));
  seqSer_->setToolTip(QStringLiteral("Serial barcodes: Edit1 and a counter that starts at 1"));
  seqSer_->setChecked(c.seqSer);
  connect(seqSer_, &QCheckBox::toggled, this,
          [this](bool on) { runGuarded(this, [&] { device_.lineSimulator.SeqSerClick(on); }); });
  grid->addWidget(seqSer_, 1, 2);
  auto* lenSer = new QSpinBox(this);
  lenSer->setObjectName(QStringLiteral("LenSer"));
  lenSer->setToolTip(QStringLiteral("Serial digits of reader 0"));
  // The range stops at the simulator's limit; each change goes straight into controls.lenSer,
  // without runGuarded.
  lenSer->setRange(0, LineSimulator::kMaxLenSer);
  lenSer->setValue(c.lenSer);
  connect(lenSer, &QSpinBox::valueChanged, this,
          [this](int v) { device_.lineSimulator.controls.lenSer = v; });
  grid->addWidget(lenSer, 1, 3);
  auto* bccOn = new QCheckBox(QStringLiteral("BCC On"), this);
  bccOn->setObjectName(QStringLiteral("BCCOn"));
  bccOn->setToolTip(QStringLiteral("A check digit after reader 0's serial code"));
  bccOn->setChecked(c.bccOn);
  connect(bccOn, &QCheckBox::toggled, this,
          [this](bool on) { device_.lineSimulator.controls.bccOn = on; });
  grid->addWidget(bccOn, 2, 2, 1, 2);
  // The serial prefix edit sits under the two barcode edits in column 0.
  edit1_ = edit("Edit1", QStringLiteral("Serial prefix: the chosen product's code"),
                &LineSimControls::edit1);
  grid->addWidget(edit1_, 2, 0);
  edit3_ =
      edit("Edit3", QStringLiteral("The chosen product's description"), &LineSimControls::edit3);
  // Read-only, because the product description is only shown here.
  edit3_->setReadOnly(true);
  grid->addWidget(edit3_, 2, 1);

  auto* pesoSet = new QSpinBox(this);
  pesoSet->setObjectName(QStringLiteral("PesoSet"));
  pesoSet->setToolTip(QStringLiteral("Weight to inject, grams"));
  // Grams from 0 to kMaxPeso, stored in pesoSet for the SetPeso button to inject.
  pesoSet->setRange(0, LineSimulator::kMaxPeso);
  pesoSet->setValue(c.pesoSet);
  connect(pesoSet, &QSpinBox::valueChanged, this,
          [this](int v) { device_.lineSimulator.controls.pesoSet = v; });
  grid->addWidget(pesoSet, 3, 0);
  grid->addWidget(button("SetPeso", QStringLiteral("SetPeso"),
                         QStringLiteral("Inject PesoSet as the next weighed box"),
                         [&sim] { sim.SetPesoClick(); }),
                  3, 1);
  grid->addWidget(button("AutoFill", QStringLiteral("AutoFill"),
                         QStringLiteral("Fill every free product slot with a test product "
                                        "(kept here until the products are written)"),
                         [&sim] { sim.AutoFillClick(); }),
                  3, 2);
  // Unlike the other buttons, this one calls the memory access part of the device rather than the
  // line simulator.
  grid->addWidget(button("SetEEprom", QStringLiteral("SetEEprom"),
                         QStringLiteral("Send the device's SetEEprom command"),
                         [this] { device_.memoryAccess.SetEEpromClick(); }),
                  3, 3);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("SimBoxMessage"));
  message_->setWordWrap(true);
  grid->addWidget(message_, 4, 0, 1, 4);
  // Fills the widgets from the controls once, passing the products bit so that repaintAreas does
  // not return early.
  repaintAreas(bit(kProductsArea));
}

// Builds a line edit bound to one member of the controls through a pointer to member; for example,
// &LineSimControls::barCode0 ties it to controls.barCode0. Its length is capped at kMaxBarcode.
QLineEdit* SimBox::edit(const char* name, const QString& tip, std::string LineSimControls::*field) {
  auto* e = new QLineEdit(this);
  e->setObjectName(QString::fromLatin1(name));
  e->setToolTip(tip);
  e->setMaxLength(LineSimulator::kMaxBarcode);
  e->setMinimumWidth(80);
  bindDeviceText(e, device_.lineSimulator.controls.*field, name);
  return e;
}

// Wraps any action in runGuarded with the box as owner; the action is moved into the lambda, so
// each button holds its own copy.
QPushButton* SimBox::button(const char* name, const QString& caption, const QString& tip,
                            std::function<void()> action) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  connect(b, &QPushButton::clicked, this,
          [this, action = std::move(action)] { runGuarded(this, action); });
  return b;
}

void SimBox::repaintAreas(uint32_t areas) {
  // Any other dirty area leaves the box as it is.
  if (!(areas & bit(kProductsArea))) return;
  const LineSimControls& c = device_.lineSimulator.controls;
  showDeviceText(barCode0_, c.barCode0);
  showDeviceText(barCode1_, c.barCode1);
  showDeviceText(edit1_, c.edit1);
  showDeviceText(edit3_, c.edit3);
  // A check state is set only when it differs from the controls.
  if (checkBox1_->isChecked() != c.checkBox1) checkBox1_->setChecked(c.checkBox1);
  if (seqSer_->isChecked() != c.seqSer) seqSer_->setChecked(c.seqSer);
  // Reader 1's edit and button are shown only while CheckBox1 (two readers) is on in the controls.
  barCode1_->setVisible(c.checkBox1);
  setBar1_->setVisible(c.checkBox1);
  const QString message = fromDevice(c.message);
  if (message_->text() != message) message_->setText(message);
}

}  // namespace vantor
