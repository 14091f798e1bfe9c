/*
 * Finds fake sockets by the ports and hosts they were opened on, and builds or takes apart device
 * frames for tests. Frames have eight bytes through the command byte and end with a two-byte sum
 * and ETX. A reply also carries ACK and its payload between those; a request carries its
 * parameters.
 */
#include "support/fakes.h"

#include <sstream>
#include <stdexcept>

#include "firmware/firmware_upload.h"
#include "link/connection.h"
#include "peripherals/aux_socket.h"
#include "peripherals/printer_channel.h"

namespace vantor::test {

// Unopened sockets have openedAt 0 and are skipped. Of the rest, the highest openedAt wins, so of
// sockets opened second and fifth on the port, the fifth is returned.
FakeSocket* FakeSeams::findOn(uint16_t port, const std::string& host) const {
  FakeSocket* found = nullptr;
  for (FakeSocket* s : sockets)
    if (s->openedAt != 0 && s->port == port && (host.empty() || s->host == host) &&
        (!found || s->openedAt > found->openedAt))
      found = s;
  return found;
}

FakeSocket& FakeSeams::socketOn(uint16_t port, const std::string& host) const {
  if (FakeSocket* s = findOn(port, host)) return *s;
  throw std::logic_error("no fake socket was opened on " + (host.empty() ? "" : host + ":") +
                         std::to_string(port));
}

FakeSocket& FakeSeams::mainSocket() const { return socketOn(kMainPort); }
FakeSocket& FakeSeams::integratorSocket() const { return socketOn(kIntegratorPort); }
FakeSocket& FakeSeams::auxIntegratorSocket() const { return socketOn(kAuxIntegratorPort); }
FakeSocket& FakeSeams::auxCommandSocket() const { return socketOn(kAuxCommandPort); }
FakeSocket& FakeSeams::printerSocket() const { return socketOn(kPrinterPort); }
FakeSocket& FakeSeams::bootLoaderSocket() const { return socketOn(kBootLoaderPort); }

FakeSocket& FakeSeams::newestSocket() const {
  if (sockets.empty()) throw std::logic_error("no fake socket was made");
  return *sockets.back();
}

// parNum counts ACK plus the payload, so an empty payload gives 1. The reserve of 12 covers the 9
// bytes through ACK and the 3 after the payload.
Bytes replyFrame(int code, const Bytes& payload, uint16_t counter, uint8_t ack) {
  const size_t parNum = payload.size() + 1;
  Bytes f;
  f.reserve(payload.size() + 12);
  for (size_t v :
       {size_t{0x02}, size_t{0x00}, size_t{0x01}, size_t{counter} >> 8, size_t{counter} & 0xFF,
        parNum >> 8, parNum & 0xFF, static_cast<size_t>(code), size_t{ack}})
    f.push_back(static_cast<uint8_t>(v));
  for (uint8_t b : payload) f.push_back(b);
  uint16_t sum = 0;
  // The sum skips STX and wraps at 65536. For code 0x52, counter 7 and no payload, it is 0x0061.
  for (size_t i = 1; i < f.size(); ++i) sum = static_cast<uint16_t>(sum + f[i]);
  f.push_back(static_cast<uint8_t>(sum >> 8));
  f.push_back(static_cast<uint8_t>(sum));
  f.push_back(0x03);
  return f;
}

Bytes hex(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string word;
  while (in >> word) out.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
  return out;
}

Bytes requestParams(const Bytes& frame) {
  // Fewer than 11 bytes cannot hold the 8 bytes through CMD and the 3 after the parameters.
  if (frame.size() < 11) return {};
  return Bytes(frame.begin() + 8, frame.end() - 3);
}

}  // namespace vantor::test
