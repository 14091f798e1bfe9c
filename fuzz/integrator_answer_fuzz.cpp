// The integrator's answers to whatever the device sends on the integrator
// link. Bytes 0..3 set SelReg (any value, not only the page's 0 .. 2000), byte
// 4 AutoAck, bytes 5..12 the two answer counters for the builder asked
// directly; the rest arrives on the link in timed segments (timed_stream.h).
//
// Every request the link carries (a message whose code is below 500) is
// answered once and at once, in order, and nothing else is; every answer is a
// well-formed frame of the integrator protocol: STX, at most 99 text bytes
// holding no STX or ETX, ETX and the BCC of the text, which a reader cuts back
// out whole. The answer begins with the request's code as "%03d", then NAK when
// SelReg is 0 and ACK or a tab otherwise; only answers to 47, 84 and 60 advance
// their counters, by one, and without AutoAck SelReg falls to 0 after an
// answer. The builder asked directly for the same requests at the input's
// counters (values no link would run up to) gives answers of the same form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/text_format.h"
#include "link/command_channel.h"
#include "link/connection.h"
#include "link/shell.h"
#include "peripherals/integrator.h"
#include "peripherals/integrator_codes.h"
#include "peripherals/integrator_frame.h"
#include "support/fakes.h"
#include "timed_stream.h"

using namespace vantor;

namespace {

constexpr size_t kHeader = 13;

// The integrator on its link, on fake seams.
struct IntegratorRig {
  test::FakeSeams seams;
  Shell shell;
  CommandChannel channel{shell, seams.clock()};
  Connection connection{shell, channel, seams};
  Integrator integrator{shell, channel, connection, seams.clock()};

  IntegratorRig() {
    connection.controls.host = "127.0.0.1";
    connection.controls.recOpen = true;
    connection.LanOnClick();
    seams.integratorSocket().connect();
  }
};

// The device's messages as a reader cuts them, up to a zero byte as the
// integrator takes them.
struct Messages : IntegratorSink {
  std::vector<std::string> texts;
  void integratorMessage(std::string_view text, ByteView) override {
    texts.emplace_back(text.substr(0, text.find('\0')));
  }
  void integratorRejected(const char*, ByteView) override {}
};

// The text of a well-formed answer frame; aborts on anything else.
std::string frameText(ByteView frame) {
  if (frame.size() < 3 || frame.size() > kMaxAnswerText + 3) std::abort();
  if (frame.front() != integrator::kStx || frame[frame.size() - 2] != integrator::kEtx)
    std::abort();
  const std::string text(frame.begin() + 1, frame.end() - 2);
  if (text.find_first_of("\x02\x03") != std::string::npos) std::abort();
  if (frame.back() != integratorBcc(text)) std::abort();
  Messages back;
  IntegratorReader reader;
  reader.feed(frame, 0, back);
  if (!reader.idle() || back.texts.size() != 1 || back.texts[0] != text.substr(0, text.find('\0')))
    std::abort();
  return text;
}

// The counters after answering `code` at `selReg`.
AnswerCounters advanced(AnswerCounters c, int32_t code, int selReg) {
  if (selReg == 0) return c;
  if (code == integrator::kAskSequence || code == integrator::kAskSequenceToo) ++c.sequence;
  if (code == integrator::kAskProduct) ++c.product;
  return c;
}

void checkAnswer(const std::string& answer, int32_t code, int selReg) {
  const std::string head = format("%03d", code);
  if (answer.size() > kMaxAnswerText || answer.compare(0, head.size(), head) != 0) std::abort();
  if (selReg == 0 && answer != head + char(integrator::kNak)) std::abort();
  if (selReg != 0 && (answer.size() == head.size() ||
                      (answer[head.size()] != integrator::kAck && answer[head.size()] != '\t')))
    std::abort();
  if (leadingNumber(answer) != code) std::abort();
}

bool same(const AnswerCounters& a, const AnswerCounters& b) {
  return a.sequence == b.sequence && a.product == b.product;
}

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  IntegratorRig rig;
  Integrator& integrator = rig.integrator;
  const int firstSelReg = static_cast<int>(le32(data));
  integrator.controls.selReg = firstSelReg;
  integrator.controls.autoAck = data[4] & 1;
  test::FakeSocket& link = rig.seams.integratorSocket();

  Messages device;
  IntegratorReader reader;
  AnswerCounters counters = integrator.counters();
  int selReg = firstSelReg;
  for (const fuzz::Segment& seg : fuzz::segments(data + kHeader, size - kHeader)) {
    if (seg.bytes.empty()) continue;
    rig.seams.clockImpl.nowMs = seg.at;
    const size_t before = device.texts.size();
    reader.feed(seg.bytes, seg.at, device);
    link.writes.clear();
    link.receive(Bytes(seg.bytes.begin(), seg.bytes.end()));
    size_t answers = 0;
    for (size_t i = before; i < device.texts.size(); ++i) {
      const int32_t code = leadingNumber(device.texts[i]);
      if (code >= integrator::kFirstOwnMessage) continue;
      if (answers >= link.writes.size()) std::abort();
      checkAnswer(frameText(link.writes[answers++]), code, selReg);
      counters = advanced(counters, code, selReg);
      if (!integrator.controls.autoAck) selReg = 0;
    }
    if (answers != link.writes.size() || !same(integrator.counters(), counters) ||
        integrator.controls.selReg != selReg)
      std::abort();
  }

  // The builder on its own, at the input's counters.
  AnswerCounters direct{le32(data + 5), le32(data + 9)};
  for (const std::string& text : device.texts) {
    const int32_t code = leadingNumber(text);
    const AnswerCounters expected = advanced(direct, code, firstSelReg);
    const std::string answer = answerText(code, firstSelReg, direct);
    checkAnswer(frameText(frameIntegratorText(answer)), code, firstSelReg);
    if (!same(direct, expected)) std::abort();
  }
  return 0;
}
