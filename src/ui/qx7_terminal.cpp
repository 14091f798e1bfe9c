/*
 * Builds and drives the remote terminal widgets of the QX7 page: a read-only screen (Memo4), key
 * buttons for the QX7 and QX5 keypads, a message label, and a check box that switches between the
 * two keypads. Button clicks, typed keys and the check box all reach device_.terminal through
 * runGuarded, with Memo4 as the owner. paint reads device_.terminal.controls() and sets the screen
 * text, the greying, the key panel's state, the message and which group is visible. It runs once
 * in the constructor and again whenever the terminal area is reported dirty. A table pairs key
 * captions with Qt keys so it can serve two purposes: the shortcut tooltips on the buttons and the
 * event filter on Memo4.
 */
#include "ui/qx7_terminal.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "ui/device_qstring.h"
#include "ui/guarded.h"
#include "ui/repaint_scheduler.h"
#include "ui_qx7_page.h"

namespace vantor {

namespace {

// Side of each square key button, in pixels; the message label is capped at the width of three
// keys.
constexpr int kKeySize = 40;

// The keyboard keys that press the display terminal's keys, by caption.
struct KeyboardKey {
  const char* caption;
  Qt::Key key;
  const char* name;  // as the tooltip names it
};
// Captions must match the terminal keys' captions exactly, because both lookups below compare
// captions.
constexpr KeyboardKey kKeyboard[] = {
    {"0", Qt::Key_0, "0"},
    {"1", Qt::Key_1, "1"},
    {"2", Qt::Key_2, "2"},
    {"3", Qt::Key_3, "3"},
    {"4", Qt::Key_4, "4"},
    {"5", Qt::Key_5, "5"},
    {"6", Qt::Key_6, "6"},
    {"7", Qt::Key_7, "7"},
    {"8", Qt::Key_8, "8"},
    {"9", Qt::Key_9, "9"},
    {"Up", Qt::Key_Up, "Up arrow"},
    {"Dw", Qt::Key_Down, "Down arrow"},
    {"Lf", Qt::Key_Left, "Left arrow"},
    {"Rg", Qt::Key_Right, "Right arrow"},
    {"Ent", Qt::Key_Return, "Enter"},
    {"Bk", Qt::Key_Backspace, "Backspace"},
};

// Compares caption text with strcmp rather than by pointer; returns null when the key has no
// keyboard counterpart.
const KeyboardKey* keyboardFor(const TerminalKey& key) {
  for (const KeyboardKey& k : kKeyboard)
    if (std::strcmp(k.caption, key.caption) == 0) return &k;
  return nullptr;
}

// Maps a Qt key code to the QX7 key with the same caption; keys missing from the table give null,
// and the event filter then passes them on.
const TerminalKey* terminalKeyFor(int qtKey) {
  if (qtKey == Qt::Key_Enter) qtKey = Qt::Key_Return;  // the keypad's Enter as well
  for (const KeyboardKey& k : kKeyboard)
    if (k.key == qtKey) return findKeyByCaption(Keypad::Qx7, k.caption);
  return nullptr;
}

// Converts each screen line from device bytes and joins the lines with newlines; an empty vector
// gives an empty string.
QString text(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) out << fromDevice(line.c_str());
  return out.join('\n');
}

}  // namespace

Qx7Terminal::Qx7Terminal(Device& device, Ui::Qx7Page& ui, QWidget* page)
    : QObject(page), device_(device), ui_(ui) {
  // Memo4: 16 lines of 30 characters, all in view, in a fixed-pitch font.
  memo4_ = new QPlainTextEdit(ui_.GroupBox3);
  memo4_->setObjectName(QStringLiteral("Memo4"));
  memo4_->setReadOnly(true);
  // Read-only but still focusable, so it receives the key presses that the filter turns into
  // terminal keys.
  memo4_->setFocusPolicy(Qt::StrongFocus);
  memo4_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo4_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo4_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo4_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics fm(memo4_->font());
  // The box is sized to kDisplayColumns widest glyphs ('W') by kDisplayLines line spacings. Frame
  // and document margins are added on both sides, plus 4 pixels of slack, so the whole screen fits
  // with the scroll bars off.
  const int margin =
      2 * (memo4_->frameWidth() + static_cast<int>(memo4_->document()->documentMargin())) + 4;
  memo4_->setFixedSize(fm.horizontalAdvance(QString(kDisplayColumns, 'W')) + margin,
                       fm.lineSpacing() * static_cast<int>(kDisplayLines) + margin);
  memo4_->setToolTip(QStringLiteral(
      "The display terminal's screen. While it has the focus, the digits, the arrow keys, Enter "
      "and Backspace press the terminal's keys."));
  // Routes Memo4's events through eventFilter on this object.
  memo4_->installEventFilter(this);
  ui_.groupBox3Layout->addWidget(memo4_, 0, 1);

  // KeyPanel and "ReadDisplay" right of the display.
  auto* keyColumn = new QVBoxLayout();
  keyPanel_ = new QWidget(ui_.GroupBox3);
  keyPanel_->setObjectName(QStringLiteral("KeyPanel"));
  auto* keys = new QGridLayout(keyPanel_);
  keys->setContentsMargins(0, 0, 0, 0);
  keys->setSpacing(2);
  for (const TerminalKey& key : qx7Keys())
    keys->addWidget(keyButton(key, keyPanel_), key.row, key.column);
  keyColumn->addWidget(keyPanel_);
  auto* button4 = new QPushButton(QStringLiteral("ReadDisplay"), ui_.GroupBox3);
  button4->setObjectName(QStringLiteral("Button4"));
  // ReadDisplay asks the terminal for the screen; the new text arrives through paint, not here.
  connect(button4, &QPushButton::clicked, this,
          [this] { runGuarded(memo4_, [this] { device_.terminal.Button4Click(); }); });
  keyColumn->addWidget(button4);
  // Typed keys waiting for their turn, or the last key that was not sent.
  keyMessage_ = new QLabel(ui_.GroupBox3);
  keyMessage_->setObjectName(QStringLiteral("KeyMessage"));
  keyMessage_->setWordWrap(true);
  keyMessage_->setMaximumWidth(3 * kKeySize + 4);
  keyColumn->addWidget(keyMessage_);
  keyColumn->addStretch();
  // Spans two rows of column 2 in GroupBox3's grid, right of Memo4.
  ui_.groupBox3Layout->addLayout(keyColumn, 0, 2, 2, 1);

  // The keypad terminal's group in GroupBox3's place, and the switch between the two.
  auto* terminals = new QWidget(page);
  terminals->setObjectName(QStringLiteral("Terminals"));
  auto* column = new QVBoxLayout(terminals);
  column->setContentsMargins(0, 0, 0, 0);
  // replaceWidget hands back the layout item that held GroupBox3, which is deleted here. GroupBox3
  // is then moved into the new column, above GroupBox4.
  delete ui_.qx7Row->replaceWidget(ui_.GroupBox3, terminals);
  column->addWidget(ui_.GroupBox3);
  groupBox4_ = new QGroupBox(QStringLiteral("QX5"), terminals);
  groupBox4_->setObjectName(QStringLiteral("GroupBox4"));
  auto* qx5Keys = new QGridLayout(groupBox4_);
  qx5Keys->setSpacing(2);
  for (const TerminalKey& key : vantor::qx5Keys())
    qx5Keys->addWidget(keyButton(key, groupBox4_), key.row, key.column);
  // Hidden until paint finds the QX5 terminal switched on.
  groupBox4_->hide();
  column->addWidget(groupBox4_, 0, Qt::AlignLeft);
  qx5On_ = new QCheckBox(QStringLiteral("QX5_On"), terminals);
  qx5On_->setObjectName(QStringLiteral("QX5_On"));
  // The click only sends the request; paint later sets the box and the visible group from c.qx5On.
  connect(qx5On_, &QCheckBox::clicked, this, [this](bool checked) {
    runGuarded(memo4_, [&] { device_.terminal.QX5_OnClick(checked); });
  });
  column->addWidget(qx5On_, 0, Qt::AlignLeft);
  column->addStretch();
  // The first paint shows the current controls before any change report arrives.
  paint();
}

QPushButton* Qx7Terminal::keyButton(const TerminalKey& key, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(key.caption), parent);
  button->setObjectName(QString::fromLatin1(key.control));
  button->setFixedSize(kKeySize, kKeySize);
  button->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the display
  // Only QX7 keys get a shortcut tooltip, because terminalKeyFor only ever yields QX7 keys.
  if (const KeyboardKey* k = keyboardFor(key); k && key.pad == Keypad::Qx7)
    button->setToolTip(QStringLiteral("Key %1 (shortcut while the display has the focus: %2)")
                           .arg(QLatin1String(key.caption), QLatin1String(k->name)));
  // The lambda keeps the key's address, so the TerminalKey from qx7Keys() or qx5Keys() must
  // outlive the button.
  const TerminalKey* data = &key;
  connect(button, &QPushButton::clicked, this, [this, data] { press(*data); });
  return button;
}

void Qx7Terminal::press(const TerminalKey& key) {
  runGuarded(memo4_, [&] { device_.terminal.keyClick(key); });
}

bool Qx7Terminal::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on Memo4 that map to a terminal key are consumed; any other event, including
  // an unmapped key, goes on to the default handling.
  if (watched == memo4_ && event->type() == QEvent::KeyPress) {
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (const TerminalKey* key = terminalKeyFor(keyEvent->key())) {
      // The same lock-step as the buttons; a key typed while one is in
      // flight waits its turn.
      runGuarded(memo4_, [&] { device_.terminal.typeKey(*key); });
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void Qx7Terminal::repaintAreas(uint32_t areas) {
  // Does nothing unless the terminal area is among the dirty areas.
  if (areas & bit(kTerminalArea)) paint();
}

void Qx7Terminal::paint() {
  const RemoteTerminalControls& c = device_.terminal.controls();
  const QString shown = text(c.memo4);
  // Sets the text only when it differs, so a repaint with the same screen keeps Memo4's cursor and
  // selection.
  if (memo4_->toPlainText() != shown) memo4_->setPlainText(shown);
  // A screen of a device no longer connected is greyed until read again.
  const bool stale = !c.displayCurrent && c.memo4 != RemoteTerminal::startText();
  // An empty style sheet restores the default text colour.
  memo4_->setStyleSheet(stale ? QStringLiteral("color: gray") : QString());
  keyPanel_->setEnabled(c.keyPanelEnabled);
  QString message = QString::fromLatin1(c.keyMessage.c_str());
  // For example, 2 waiting keys and a key message M give "2 typed key(s) waiting" with M on the
  // next line; with no message, only the count is shown.
  if (c.typedWaiting > 0)
    message = QStringLiteral("%1 typed key(s) waiting").arg(c.typedWaiting) +
              (message.isEmpty() ? QString() : QStringLiteral("\n") + message);
  keyMessage_->setText(message);
  qx5On_->setChecked(c.qx5On);
  // Exactly one of the two keypad groups is visible, chosen by the controls' qx5On.
  ui_.GroupBox3->setVisible(!c.qx5On);
  groupBox4_->setVisible(c.qx5On);
}

}  // namespace vantor
