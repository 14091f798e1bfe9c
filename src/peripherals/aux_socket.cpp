#include "peripherals/aux_socket.h"

#include "base/text_format.h"

namespace vantor {

std::array<uint8_t, 3> killRequest(int selPort) {
  const uint8_t s = selPort >= 0 && selPort <= 2 ? static_cast<uint8_t>(selPort) : 0xFF;
  return {0x55, s, static_cast<uint8_t>(0x55 + s)};
}

AuxSocket::AuxSocket(Shell& shell, CommandChannel& channel, Seams& seams,
                     const ConnectionControls& link)
    : shell_(shell), channel_(channel), link_(link), lan3_(seams.makeSocket()) {
  lan3_->setListener(this);
}

void AuxSocket::Lan3OnClick() { lan3_->open(link_.host, kAuxCommandPort); }

void AuxSocket::socketConnected() {
  controls.lan3Txt = "Conect3";
  controls.lan3OffEnabled = true;
  controls.lan3SendEnabled = true;
  changed();
  onConnected();
}

void AuxSocket::Lan3SendClick() {
  const std::array<uint8_t, 3> request = killRequest(controls.selPort);
  if (!lan3_->connected()) return;
  unsent_ = request.size();
  lan3_->write(request);
}

void AuxSocket::socketSent(size_t bytes) {
  if (unsent_ == 0) return;
  unsent_ = bytes >= unsent_ ? 0 : unsent_ - bytes;
  if (unsent_ == 0) onSent();
}

void AuxSocket::Lan3OffClick() {
  unsent_ = 0;  // closed on purpose: nothing to report
  lan3_->close();
  controls.lan3OffEnabled = false;
  controls.lan3SendEnabled = false;
  changed();
}

// The buttons keep their state: only the text tells of the end.
// A request still unsent when the connection ends is lost: that is said.
void AuxSocket::socketDisconnected() {
  controls.lan3Txt = "Sconect3";
  changed();
  if (unsent_ == 0) return;
  unsent_ = 0;
  const std::string message =
      format("Lan3 %s:%u: the connection ended before the kill request was sent",
             link_.host.c_str(), kAuxCommandPort);
  shell_.alert(message);
  onFailed(message);
}

// A failed connection is the application's standard error message; nothing
// else changes.
void AuxSocket::socketError(const std::string& text) {
  const std::string message =
      format("Lan3 %s:%u: %s", link_.host.c_str(), kAuxCommandPort, text.c_str());
  unsent_ = 0;
  lan3_->close();
  shell_.alert(message);
  onFailed(message);
}

void AuxSocket::buildRequest(Cmd code, RequestWriter& out) {
  if (code == Cmd::DebugByte) out.put8(static_cast<uint8_t>(controls.cSpinEdit1));
}

}  // namespace vantor
