// Lan3, the auxiliary command socket, and the debug command 53.
#include <gtest/gtest.h>

#include "support/link_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// c and lan3() reach the aux socket's control state and its fake socket on the fixture's device
// and seams.
struct AuxSocketTest : LinkFixture {
  AuxSocketControls& c = device.auxSocket.controls;
  FakeSocket& lan3() { return seams.auxCommandSocket(); }
};

}  // namespace

// The third byte is the sum of the first two modulo 256: 0x55 + 0x01 = 0x56. Port -1 becomes 0xFF,
// so 0x55 + 0xFF = 0x154 gives 0x54.
TEST_F(AuxSocketTest, KillRequestNamesThePortWithItsCheckByte) {
  struct Case {
    int selPort;
    const char* bytes;
  };
  for (const Case& k :
       {Case{0, "55 00 55"}, Case{1, "55 01 56"}, Case{2, "55 02 57"}, Case{-1, "55 FF 54"}}) {
    const auto r = killRequest(k.selPort);
    EXPECT_EQ(Bytes(r.begin(), r.end()), hex(k.bytes)) << k.selPort;
  }
}

// Lan3OnClick opens a socket to the main link's host on kAuxCommandPort. Send is enabled only once
// the connection is made, and Off disables both buttons.
TEST_F(AuxSocketTest, ConnectKillDisconnect) {
  device.connection.controls.host = "127.0.0.181";
  device.auxSocket.Lan3OnClick();
  ASSERT_NE(seams.findOn(kAuxCommandPort, "127.0.0.181"), nullptr);
  EXPECT_FALSE(c.lan3SendEnabled);
  lan3().connect();
  EXPECT_EQ(c.lan3Txt, "Conect3");
  EXPECT_TRUE(c.lan3OffEnabled && c.lan3SendEnabled);
  c.selPort = 1;
  device.auxSocket.Lan3SendClick();
  ASSERT_EQ(lan3().writes.size(), 1u);  // one write of all three bytes
  EXPECT_EQ(lan3().writes[0], hex("55 01 56"));
  // The device closes: only the text changes.
  lan3().closeByPeer();
  EXPECT_EQ(c.lan3Txt, "Sconect3");
  EXPECT_TRUE(c.lan3SendEnabled && c.lan3OffEnabled);
  device.auxSocket.Lan3OffClick();
  EXPECT_FALSE(c.lan3SendEnabled || c.lan3OffEnabled);
  // The main link was never touched.
  EXPECT_EQ(seams.findOn(kMainPort), nullptr);
}

// The alert joins Lan3, the host, the port and the socket's error text. Afterwards the controls
// are as they were before the first click, so Lan3OnClick works again.
TEST_F(AuxSocketTest, AFailedConnectionIsTheStandardErrorMessageAndButtonsStay) {
  std::vector<std::string> alerts;
  Subscription<const std::string&> seen(shell().onAlert,
                                        [&](const std::string& t) { alerts.push_back(t); });
  device.connection.controls.host = "127.0.0.182";
  device.auxSocket.Lan3OnClick();
  lan3().fail("Connection refused");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "Lan3 127.0.0.182:46990: Connection refused");
  EXPECT_TRUE(c.lan3OnEnabled);
  EXPECT_FALSE(c.lan3SendEnabled || c.lan3OffEnabled);
  EXPECT_EQ(c.lan3Txt, "Lan3Txt");
  // It can be tried again.
  device.auxSocket.Lan3OnClick();
  lan3().connect();
  EXPECT_EQ(c.lan3Txt, "Conect3");
}

// Command 53 goes over the main link, not Lan3. It is queued, and sendNextCmd sends it as a
// 12-byte frame with the code at byte 7, a parameter count of one at byte 6 and the spin value 200
// (0xC8) at byte 8.
TEST_F(AuxSocketTest, Button3SendsCommand53WithTheSpinEditByte) {
  connectMain();
  c.cSpinEdit1 = 200;
  device.auxSocket.Button3Click();
  device.channel.sendNextCmd();
  const Bytes w = lan2().takeWrite();
  ASSERT_EQ(w.size(), 12u);
  EXPECT_EQ(w[7], 53);
  EXPECT_EQ(w[6], 1);  // ParNum
  EXPECT_EQ(w[8], 0xC8);
}

// Each case builds its own FakeSeams and Device, so no socket state carries over. sent(n) reports
// n bytes taken by the system. onSent fires only when those counts reach three before closeByPeer,
// so 3 or 1+2 count as sent. A single 2 or nothing at all ends in one onFailed message.
TEST_F(AuxSocketTest, AKillRequestIsSentOnlyWhenTheSystemTookAllThreeBytesBeforeTheEnd) {
  struct Case {
    std::vector<size_t> taken;  // what the system takes before the device closes
    bool sent;
  };
  for (const Case& k : {Case{{3}, true}, Case{{1, 2}, true}, Case{{2}, false}, Case{{}, false}}) {
    struct {
      FakeSeams seams;
      Device device{seams};
    } f;
    int sent = 0;
    std::vector<std::string> failures;
    AuxSocket& aux = f.device.auxSocket;
    Subscription<> onSent(aux.onSent, [&] { ++sent; });
    Subscription<const std::string&> onFailed(aux.onFailed,
                                              [&](const std::string& t) { failures.push_back(t); });
    f.device.connection.controls.host = "127.0.0.181";
    aux.Lan3OnClick();
    FakeSocket& s = f.seams.auxCommandSocket();
    s.connect();
    aux.Lan3SendClick();
    for (const size_t n : k.taken) s.sent(n);
    s.closeByPeer();
    EXPECT_EQ(sent, k.sent ? 1 : 0) << k.taken.size();
    ASSERT_EQ(failures.size(), k.sent ? 0u : 1u) << k.taken.size();
    if (!k.sent) {
      EXPECT_EQ(failures[0],
                "Lan3 127.0.0.181:46990: the connection ended before the kill request was sent");
    }
  }
}
