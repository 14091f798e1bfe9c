/*
 * Builds the clock and serial panel: a time row, port and end-character settings with a text to
 * send, command buttons and a fixed-size read-only log. Each spin box and the text edit write
 * straight into device_.clockSerial.controls as they change, and each button calls a ClockSerial
 * member through runGuarded. paint() copies the controls back into the widgets; it runs at the end
 * of construction and whenever repaintAreas carries kClockSerialArea.
 */
#include "ui/clock_serial_box.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/device_line_edit.h"
#include "ui/device_qstring.h"
#include "ui/guarded.h"
#include "ui/repaint_scheduler.h"

namespace vantor {

namespace {
constexpr int kMemo3Columns = 64;
constexpr int kMemo3Lines = 10;  // of 18; the rest scrolls
}  // namespace

ClockSerialBox::ClockSerialBox(Device& device, QWidget* parent) : QWidget(parent), device_(device) {
  setObjectName(QStringLiteral("ClockSerialBox"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* time = new QGroupBox(QStringLiteral("Time"), this);
  time->setObjectName(QStringLiteral("Time"));
  auto* timeRow = new QHBoxLayout(time);
  dateStr_ = new QLineEdit(time);
  dateStr_->setObjectName(QStringLiteral("DateStr"));
  dateStr_->setReadOnly(true);
  dateStr_->setToolTip(QStringLiteral("The device clock as last read: HH:MM:SS DD-MM-YYYY"));
  timeRow->addWidget(dateStr_);
  timeRow->addWidget(button("GetTime", time, &ClockSerial::GetTimeClick));
  QPushButton* setTime = button("SetTime", time, &ClockSerial::SetTimeClick);
  setTime->setToolTip(QStringLiteral("Sets the device clock to this PC's date and time"));
  timeRow->addWidget(setTime);
  layout->addWidget(time);

  auto* comm = new QGroupBox(QStringLiteral("Comm"), this);
  comm->setObjectName(QStringLiteral("GroupComm"));
  auto* commLayout = new QVBoxLayout(comm);
  auto* settings = new QHBoxLayout();
  ClockSerialControls& c = device_.clockSerial.controls;
  portSel_ = new QSpinBox(comm);
  portSel_->setObjectName(QStringLiteral("PortSel"));
  portSel_->setRange(ClockSerial::kPortMin, ClockSerial::kPortMax);
  // Starts from the controls' value; every change goes back into the controls at once, with no
  // separate apply step.
  portSel_->setValue(c.portSel);
  connect(portSel_, &QSpinBox::valueChanged, this,
          [this](int v) { device_.clockSerial.controls.portSel = v; });
  endCh_ = new QSpinBox(comm);
  endCh_->setObjectName(QStringLiteral("EndCh"));
  endCh_->setRange(ClockSerial::kEndMin, ClockSerial::kEndMax);
  endCh_->setValue(c.endCh);
  connect(endCh_, &QSpinBox::valueChanged, this,
          [this](int v) { device_.clockSerial.controls.endCh = v; });
  settings->addWidget(new QLabel(QStringLiteral("Port"), comm));
  settings->addWidget(portSel_);
  settings->addWidget(new QLabel(QStringLiteral("Char End"), comm));
  settings->addWidget(endCh_);
  strDataSend_ = new QLineEdit(comm);
  strDataSend_->setObjectName(QStringLiteral("StrDataSend"));
  // The length limit counts typed characters; bindDeviceText then lets only text the device code
  // page can hold reach strDataSend.
  strDataSend_->setMaxLength(static_cast<int>(ClockSerial::kTextMax));
  bindDeviceText(strDataSend_, device_.clockSerial.controls.strDataSend, "StrDataSend");
  settings->addWidget(strDataSend_, 1);
  commLayout->addLayout(settings);

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(button("SetStr", comm, &ClockSerial::SetStrClick));
  buttons->addWidget(button("GetRx", comm, &ClockSerial::GetRxClick));
  set0_ = button("Set0", comm, &ClockSerial::Set0Click);
  set0_->setToolTip(QStringLiteral("Zero adjustment of the weighing module (IZA)"));
  setFS_ = button("SetFS", comm, &ClockSerial::SetFSClick);
  setFS_->setToolTip(QStringLiteral("Full-scale adjustment of the weighing module (IFA;NRP1)"));
  buttons->addWidget(set0_);
  buttons->addWidget(setFS_);
  buttons->addStretch();
  commLayout->addLayout(buttons);

  memo3_ = new QPlainTextEdit(comm);
  memo3_->setObjectName(QStringLiteral("Memo3"));
  memo3_->setReadOnly(true);
  memo3_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo3_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics fm(memo3_->font());
  // Frame and document margin on both sides plus four pixels of slack: a frame of 1 and a document
  // margin of 4 give 2*(1+4)+4 = 14.
  const int margin =
      2 * (memo3_->frameWidth() + static_cast<int>(memo3_->document()->documentMargin())) + 4;
  // Room for 64 'W' characters beside a vertical scroll bar, so the columns fit even when the bar
  // is shown.
  memo3_->setFixedWidth(fm.horizontalAdvance(QString(kMemo3Columns, 'W')) + margin +
                        memo3_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // Ten lines tall, so longer logs scroll.
  memo3_->setFixedHeight(fm.lineSpacing() * kMemo3Lines + margin);
  commLayout->addWidget(memo3_);
  layout->addWidget(comm);
  layout->addStretch();
  // Fills the widgets from the current controls before any repaint request arrives.
  paint();
}

QPushButton* ClockSerialBox::button(const char* caption, QWidget* parent,
                                    void (ClockSerial::*click)()) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(caption));
  // click is a member pointer called on device_.clockSerial; runGuarded turns an exception into a
  // message instead of letting it leave the slot.
  connect(b, &QPushButton::clicked, this,
          [this, click] { runGuarded(this, [&] { (device_.clockSerial.*click)(); }); });
  return b;
}

void ClockSerialBox::repaintAreas(uint32_t areas) {
  // Other area bits are ignored by this panel.
  if (areas & bit(kClockSerialArea)) paint();
}

void ClockSerialBox::paint() {
  const ClockSerialControls& c = device_.clockSerial.controls;
  // The date text is shown as Latin-1, not decoded through fromDevice.
  dateStr_->setText(QString::fromLatin1(c.dateStr.c_str()));
  // "Set0" and "SetFS" write the text; a text the user is typing stays.
  const QString text = fromDevice(c.strDataSend);
  // Only a changed text is set, and never while the edit has focus, so typing is not overwritten
  // by a repaint.
  if (strDataSend_->text() != text && !strDataSend_->hasFocus()) strDataSend_->setText(text);
  set0_->setEnabled(c.set0Enabled);
  setFS_->setEnabled(c.setFSEnabled);
  QStringList lines;
  // Each log line is decoded from device bytes, and the lines are joined with newlines.
  for (const std::string& line : c.memo3) lines << fromDevice(line.c_str());
  const QString memo = lines.join('\n');
  // Replaced only when different, so a repaint with the same log leaves the view as it is.
  if (memo3_->toPlainText() != memo) memo3_->setPlainText(memo);
}

}  // namespace vantor
