#include "peripherals/integrator.h"

#include <algorithm>

#include "base/split_tab_fields.h"
#include "base/text_format.h"

namespace vantor {

// Hands one socket's framed messages and rejects to the integrator.
class Integrator::PortSink final : public IntegratorSink {
 public:
  PortSink(Integrator& owner, const char* who) : owner_(owner), who_(who) {}
  void integratorMessage(std::string_view text, ByteView frame) override {
    if (who_[0] == 'S')
      owner_.portRecMessage(text, frame);
    else
      owner_.mobSockMessage(text);
  }
  void integratorRejected(const char* why, ByteView bytes) override {
    owner_.rejected(who_, why, bytes);
  }

 private:
  Integrator& owner_;
  const char* who_;
};

Integrator::Integrator(Shell& shell, CommandChannel& channel, Connection& connection,
                       const Clock& clock)
    : shell_(shell),
      channel_(channel),
      connection_(connection),
      clock_(clock),
      portRecSink_(std::make_unique<PortSink>(*this, "Slave")),
      mobSockSink_(std::make_unique<PortSink>(*this, "Mob")),
      tick_(connection.hooks.pollTickEnd, [this] { pollTick(); }),
      portRecRead_(connection.hooks.portRecRead, [this](ByteView b) { PortRecRead(b); }),
      mobSockRead_(connection.hooks.mobSockRead, [this](ByteView b) { MobSockRead(b); }),
      connected_(connection.hooks.integratorConnected, [this](uint16_t p) { connected(p); }) {
  // The integrator's own messages; other features bind theirs (543, 544, 545, 554).
  bindMessage(integrator::kButton7Message, [] { return std::string(); });
  bindMessage(integrator::kDateTimeMessage, [this] {
    const LocalTime t = clock_.localTime();
    return format("%02d\t%02d\t%04d\t%02d\t%02d\t%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
  });
  bindMessage(integrator::kWakeUp, [] { return std::string(); });
  bindMessage(integrator::kButton6Message, [] { return std::string("\t"); });
}

Integrator::~Integrator() = default;

void Integrator::queueMessage(int32_t code) {
  if (!queue_.push(code)) {
    controls.memo10.append(format("Queue full: %03d dropped", code));
    changed();
  }
}

void Integrator::connected(uint16_t port) {
  queue_.clear();
  (port == kIntegratorPort ? portRecReader_ : mobSockReader_).clear();
}

void Integrator::pollTick() {
  const int64_t now = clock_.monotonicMs();
  portRecReader_.expire(now, *portRecSink_);
  mobSockReader_.expire(now, *mobSockSink_);
  for (const char* who : {"Slave", "Mob"}) {
    const RejectWindow& w = rejectWindow(who);
    if (w.hidden > 0 && now - w.startMs >= 1000) endRejectWindow(who, now);
  }
  SendNextIntegratorMsg();
}

void Integrator::SendNextIntegratorMsg() {
  const std::optional<int32_t> head = queue_.head();
  if (!head) return;
  const int32_t code = *head;
  const bool toMob = code >= kFirstMobCode;
  Socket& socket = toMob ? connection_.mobSock() : connection_.portRec();
  if (!socket.connected()) {
    // Sent nowhere: say so rather than lose it silently.
    controls.memo10.append(format("%03d dropped: port %u not connected", code,
                                  toMob ? kAuxIntegratorPort : kIntegratorPort));
    queue_.popHead();
    changed();
    return;
  }
  std::string text = format("%03d\t", code);
  const auto body = bodies_.find(code);
  if (body != bodies_.end()) text += body->second();
  const Bytes frame = frameIntegratorText(text);
  if (const auto shown = shownAs_.find(code); shown != shownAs_.end())
    text = format("%03d\t", code) + shown->second;
  controls.memo10.append(text);
  controls.edit2 = format("%u", frame.back());
  socket.write(frame);
  queue_.popHead();
  changed();
  traffic(true, toMob ? kAuxIntegratorPort : kIntegratorPort, std::move(text));
}

void Integrator::PortRecRead(ByteView bytes) {
  portRecReader_.feed(bytes, clock_.monotonicMs(), *portRecSink_);
}

void Integrator::MobSockRead(ByteView bytes) {
  mobSockReader_.feed(bytes, clock_.monotonicMs(), *mobSockSink_);
}

void Integrator::endRejectWindow(const char* who, int64_t nowMs) {
  RejectWindow& w = rejectWindow(who);
  if (w.hidden > 0) {
    const std::string text =
        format("%zu more rejected (%zu bytes), not shown", w.hidden, w.hiddenBytes);
    controls.memo2.append(format("%s %s", who, text.c_str()));
    changed();
    traffic(false, who[0] == 'S' ? kIntegratorPort : kAuxIntegratorPort, "(" + text + ")");
  }
  w = RejectWindow{nowMs, 0, 0, 0};
}

void Integrator::rejected(const char* who, const char* why, ByteView bytes) {
  const int64_t now = clock_.monotonicMs();
  if (now - rejectWindow(who).startMs >= 1000) endRejectWindow(who, now);
  RejectWindow& w = rejectWindow(who);
  if (w.shown == kRejectsShownPerSecond) {
    ++w.hidden;
    w.hiddenBytes += bytes.size();
    return;
  }
  ++w.shown;
  std::string shown = decimalBytes(bytes.first(std::min(bytes.size(), kRejectBytesShown)));
  if (bytes.size() > kRejectBytesShown) shown += format("... (%zu bytes)", bytes.size());
  controls.memo2.append(format("%s %s: %s", who, why, shown.c_str()));
  changed();
  traffic(false, who[0] == 'S' ? kIntegratorPort : kAuxIntegratorPort,
          format("(%s: %s)", why, shown.c_str()));
}

void Integrator::portRecMessage(std::string_view text, ByteView frame) {
  controls.memo2.append(decimalBytes(frame));
  // The text ends at its first zero byte, as the device means it.
  const std::string_view shown = text.substr(0, text.find('\0'));
  controls.memo2.append(std::string(shown));
  traffic(false, kIntegratorPort, std::string(shown));
  const int32_t code = leadingNumber(shown);
  if (code < integrator::kFirstOwnMessage) {
    const bool answered = controls.selReg != 0;
    const std::string answer = answerText(code, controls.selReg, counters_);
    controls.memo10.append(answer);
    connection_.portRec().write(frameIntegratorText(answer));
    if (!controls.autoAck) controls.selPeso = controls.selReg = 0;
    changed();
    traffic(true, kIntegratorPort, answer);
    if (answered && code == integrator::kAskLabel && onLabelRequested) onLabelRequested();
    return;
  }
  changed();
  if (code == integrator::kLabelClose && onLabelAnswer) {
    const int32_t value = shown.size() > 5 ? leadingNumber(shown.substr(5)) : 0;
    onLabelAnswer(value != 2);
  }
}

void Integrator::mobSockMessage(std::string_view text) {
  traffic(false, kAuxIntegratorPort, std::string(text));
  controls.memo2.append("");
  if (text.size() > 5)
    for (std::string_view field : splitTabFields(text.substr(5)))
      controls.memo2.append(std::string(field));
  changed();
}

// Commands 20 and 35 carry the hidden SelPeso, low byte first.
void Integrator::buildRequest(Cmd code, RequestWriter& out) {
  if (code == Cmd::RejectSelectedWeight || code == Cmd::QuerySelectedWeight)
    out.put16(static_cast<uint16_t>(controls.selPeso));
}

void Integrator::handleReply(Cmd code, PayloadReader& payload) {
  if (code != Cmd::QuerySelectedWeight) return;
  const int32_t number = payload.s32(0);
  const std::string a = payload.text(12, 20), b = payload.text(32, 15), c = payload.text(47, 19);
  controls.memo2.append(
      format("%s %s %s %d %02X", a.c_str(), b.c_str(), c.c_str(), number, payload.u8(66)));
  changed();
}

}  // namespace vantor
