#include "peripherals/remote_terminal.h"

#include "base/text_format.h"
#include "link/tx_frame.h"

namespace vantor {

const std::vector<std::string>& RemoteTerminal::startText() {
  static const std::vector<std::string> text{"Apertar ReadDisplay", "",
                                             "Para Sincronizar com display ", "do QX7"};
  return text;
}

RemoteTerminal::RemoteTerminal(Shell& shell, CommandChannel& channel)
    : shell_(shell), channel_(channel) {
  controls_.memo4 = startText();
}

void RemoteTerminal::Button4Click() { channel_.queueCmd(Cmd::ReadTerminalDisplay); }

bool RemoteTerminal::keyClick(const TerminalKey& key) {
  if (key.pad == Keypad::Qx7 && !controls_.keyPanelEnabled) return false;
  if (!channel_.queueCmd(Cmd::PressTerminalKey)) {
    controls_.keyMessage = format("Key %s not sent: the command queue is full", key.caption);
    shell_.changed(kTerminalArea);
    throw RequestRefused(controls_.keyMessage);
  }
  pending_.push_back(key.code);
  if (key.pad == Keypad::Qx7) controls_.keyPanelEnabled = false;
  controls_.keyMessage.clear();
  shell_.changed(kTerminalArea);
  return true;
}

void RemoteTerminal::typeKey(const TerminalKey& key) {
  if (controls_.keyPanelEnabled && typed_.empty()) {
    keyClick(key);
    return;
  }
  if (typed_.size() >= kTypedMax) {
    controls_.keyMessage =
        format("Key %s not sent: %zu typed keys are already waiting", key.caption, kTypedMax);
  } else {
    typed_.push_back(&key);
  }
  controls_.typedWaiting = typed_.size();
  shell_.changed(kTerminalArea);
}

void RemoteTerminal::dropTyped(const std::string& why) {
  if (!typed_.empty())
    controls_.keyMessage = format("%zu typed keys not sent: %s", typed_.size(), why.c_str());
  typed_.clear();
  controls_.typedWaiting = 0;
  shell_.changed(kTerminalArea);
}

void RemoteTerminal::QX5_OnClick(bool checked) {
  controls_.qx5On = checked;
  shell_.changed(kTerminalArea);
}

void RemoteTerminal::buildRequest(Cmd code, RequestWriter& out) {
  if (code != Cmd::PressTerminalKey) return;
  if (pending_.empty()) throw RequestRefused("Command 4: no key press to send");
  out.put8(pending_.front());
  pending_.pop_front();
}

void RemoteTerminal::handleReply(Cmd code, PayloadReader& payload) {
  if (code == Cmd::PressTerminalKey) {
    // Without the screen read the lock-step stops here: the keys typed behind
    // go, and the user is told how to go on.
    if (!controls_.qx5On && !channel_.queueCmd(Cmd::ReadTerminalDisplay)) {
      typed_.clear();
      controls_.typedWaiting = 0;
      controls_.keyMessage =
          "Screen not read after the key: the command queue is full (ReadDisplay)";
      shell_.changed(kTerminalArea);
    }
    return;
  }
  if (code != Cmd::ReadTerminalDisplay) return;
  const DisplayLines lines = decodeDisplay(payload);
  controls_.memo4.assign(lines.begin(), lines.end());
  controls_.keyPanelEnabled = true;
  controls_.displayCurrent = true;
  shell_.changed(kTerminalArea);
  // The next typed key goes out now, in the same lock-step.
  if (!typed_.empty()) {
    const TerminalKey* next = typed_.front();
    typed_.pop_front();
    controls_.typedWaiting = typed_.size();
    try {
      keyClick(*next);
    } catch (const RequestRefused&) {
      dropTyped("the command queue is full");
    }
  }
}

// A key or the screen read after it that will not be answered ends the
// lock-step: the keys typed behind it are not sent, and the panel says so.
void RemoteTerminal::requestEnded(Cmd code, RequestEnd end) {
  if (code == Cmd::PressTerminalKey || code == Cmd::ReadTerminalDisplay)
    dropTyped(format("key or screen read %s", requestEndText(end)));
}

// The connect empties the command queue: presses that were waiting in it are gone.
void RemoteTerminal::mainConnected() {
  pending_.clear();
  dropTyped("the link was restarted");
}

void RemoteTerminal::mainDisconnected() {
  pending_.clear();
  dropTyped("the link ended");
  controls_.displayCurrent = false;
  shell_.changed(kTerminalArea);
}

}  // namespace vantor
