/*
 * Tests the integrator over faked sockets, a fake clock and a fake poll timer. Requests that
 * arrive on the portRec socket get one canned answer each, built from the controls. The tool's own
 * messages wait in a queue of at most ten, and each firing of relTim sends at most one of them.
 * Code 601 goes to mobSock; the other codes shown go to portRec. Rejected input goes to memo2 as
 * decimal bytes, at a limited rate, and the sockets stop writing to a peer that reads nothing.
 */
#include <gtest/gtest.h>

#include "peripherals/integrator_frame.h"
#include "support/link_fixture.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Unwraps one written frame: STX first, ETX second to last, and a check byte equal to
// integratorBcc of the text.
std::string text(const Bytes& frame) {
  EXPECT_GE(frame.size(), 3u);
  EXPECT_EQ(frame.front(), 0x02);
  EXPECT_EQ(frame[frame.size() - 2], 0x03);
  const std::string t(frame.begin() + 1, frame.end() - 2);
  EXPECT_EQ(frame.back(), integratorBcc(t)) << "BCC of " << t;
  return t;
}

struct IntegratorTest : LinkFixture {
  TempDir dir;
  Integrator& integrator() { return device.integrator; }
  IntegratorControls& controls() { return device.integrator.controls; }

  IntegratorTest() {
    // Both integrator ports are opened before connecting, and the constructor connects both
    // sockets, so each test starts with writes possible on both.
    device.connection.controls.recOpen = device.connection.controls.mobOpen = true;
    connectMain();
    portRec().connect();
    mobSock().connect();
  }
  // The device sends a request; returns the text the tool answered, if any.
  std::string request(const std::string& t) {
    portRec().writes.clear();
    portRec().receive(frameIntegratorText(t));
    // Any other count of answers is returned as "(n)", so a failed comparison shows how many
    // frames were written.
    if (portRec().writes.size() != 1) return "(" + std::to_string(portRec().writes.size()) + ")";
    return text(portRec().takeWrite());
  }
  // One poll tick; the texts written to both integrator sockets.
  std::vector<std::string> tick() {
    relTim().fire();
    std::vector<std::string> out;
    for (FakeSocket* s : {&portRec(), &mobSock()})
      for (const Bytes& w : s->writes) out.push_back((s == &mobSock() ? "Mob " : "") + text(w));
    portRec().writes.clear();
    mobSock().writes.clear();
    return out;
  }
  void loadLabel(const std::string& bytes) {
    const std::string path = dir.file("label.txt");
    writeWhole(path, bytes);
    // SetPrintClick has to succeed, or the label tests would be sending nothing.
    ASSERT_TRUE(device.labelPrinter.SetPrintClick(path));
  }
};

const std::string ack = "\x06", nak = "\x15";

}  // namespace

// The device sends request after request and never reads the answers: the
// answers waiting to be sent stay within the sockets' bound, the tool stops
// answering and says so once; a new connection is answered again.
TEST_F(IntegratorTest, StopsAnsweringADeviceThatReadsNoAnswer) {
  std::vector<std::string> alerts;
  shell().onAlert.connect([&](const std::string& t) { alerts.push_back(t); });
  // Every request is the same framed "060", so the bytes left unsent grow by one answer per
  // request until the bound is reached.
  const Bytes requestFrame = frameIntegratorText("060");
  size_t answers = 0;
  for (int i = 0; i < 30000; ++i) {
    portRec().receive(requestFrame);
    answers = portRec().writes.size();
  }
  // The extra 200 bytes allow for the one answer that may pass the bound.
  EXPECT_LE(portRec().unsent, GuardedSeams::kMaxUnsentBytes + 200);
  // Fewer answers than requests shows that writing stopped and did not just slow down.
  EXPECT_LT(answers, 30000u);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("Stopped answering"), std::string::npos) << alerts[0];
  EXPECT_NE(alerts[0].find(":49000"), std::string::npos) << alerts[0];

  // Only a new connection lifts the silence, and no second alert is raised for it.
  portRec().closeByPeer();
  portRec().connect();
  EXPECT_EQ(request("060").substr(0, 4), "060" + ack);
  EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(IntegratorTest, AnswersEachRequestWithItsCannedText) {
  // selReg is the 7 that appears in the 084, 047, 060 and 012 answers.
  controls().selReg = 7;
  const std::pair<const char*, std::string> cases[] = {
      {"041", "041" + ack + "1\t123\t17\t02\t1969\t23\tLT23\t2\tLOTE2LOONGOOO"},
      {"084", "084\t7\t100\t102\t8"},
      {"047", "047\t7\t200\t202\t8"},
      {"059", "059" + ack + "Msg from server"},
      {"071", "071" + ack + "Msg from server"},
      {"060",
       "060" + ack + "1\t7\t3/99\t1234\tnome prodotto\t155\t145000\t150000\t12345678900987654000"},
      {"060",
       "060" + ack + "1\t7\t3/99\t1234\tnome prodotto\t155\t145000\t150000\t12345678900987654001"},
      {"063", "063" + ack + "1\t123\t23\tLT23\t2\tLOTE2LOONGOOO"},
      {"074", "074" + ack + "1"},
      {"080", "080" + ack + "1\ttext\t320\t0\t1234\t80000000\t0\t0"},
      {"012", "012" + ack + "1\t7\tblabla\tblabla\tblabla\tblabla\tblabla\tblabla\tblabla"},
  };
  for (const auto& [req, answer] : cases) {
    SCOPED_TRACE(req);
    EXPECT_EQ(request(req), answer);
  }
  // memo10 keeps the last answer sent.
  EXPECT_EQ(controls().memo10.back(), cases[std::size(cases) - 1].second);
  EXPECT_EQ(controls().memo2.back(), "012");
  // For each request, memo2 gets the frame in decimal and then its text; 51 is the check byte 0x30
  // ^ 0x31 ^ 0x32 = 0x33.
  EXPECT_EQ(controls().memo2[controls().memo2.size() - 2], "2\t48\t49\t50\t3\t51\t");
}

TEST_F(IntegratorTest, SelRegZeroRefusesAndAutoAckOffAnswersOncePerSetting) {
  controls().selReg = 0;
  // With selReg at 0, the request is refused with NAK right after the code.
  EXPECT_EQ(request("060"), "060" + nak);
  controls().selReg = 5;
  controls().autoAck = false;
  controls().selPeso = 9;
  EXPECT_EQ(request("074"), "074" + ack + "1");
  // With autoAck off, one ACK clears selReg and selPeso, so the next identical request is refused.
  EXPECT_EQ(controls().selReg, 0);
  EXPECT_EQ(controls().selPeso, 0);
  EXPECT_EQ(request("074"), "074" + nak);
  // The product counter counts only answered 060 requests.
  EXPECT_EQ(integrator().counters().product, 0u) << "a refused 60 takes no product number";
}

TEST_F(IntegratorTest, MessagesSplitOrJoinedAreEachAnsweredOnce) {
  const Bytes a = frameIntegratorText("074"), b = frameIntegratorText("063");
  Bytes both = a;
  both.insert(both.end(), b.begin(), b.end());
  portRec().receive(both);
  // Two frames in one read give two answers.
  EXPECT_EQ(portRec().writes.size(), 2u);
  portRec().writes.clear();
  // Fed byte by byte, the frame gets its single answer only after its last byte.
  for (uint8_t byte : a) portRec().receive(Bytes{byte});
  ASSERT_EQ(portRec().writes.size(), 1u);
  EXPECT_EQ(text(portRec().takeWrite()), "074" + ack + "1");
}

TEST_F(IntegratorTest, ABadMessageIsLoggedAsDecimalBytesAndNotAnswered) {
  Bytes bad = frameIntegratorText("074");
  bad.back() ^= 1;
  portRec().receive(bad);
  EXPECT_TRUE(portRec().writes.empty());
  // Worked: 0x30 ^ 0x37 ^ 0x34 = 0x33, and flipping its low bit gives the 50 that is logged. The
  // "Slave " prefix marks a line about the portRec stream.
  EXPECT_EQ(controls().memo2.back(), "Slave bad BCC: 2\t48\t55\t52\t3\t50\t");
}

// Random bytes without an ETX in bulk: a few lines a second of at most the
// first bytes of each piece, and the rest summed up once the second is over.
TEST_F(IntegratorTest, GarbageInBulkIsLoggedAFewLinesASecond) {
  Bytes noise(64 * 1024);
  uint32_t x = 14;
  for (uint8_t& b : noise) {
    // A fixed linear congruential sequence, so the noise is the same on every run.
    b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
    // Replacing 0x03, the ETX byte, keeps any piece of the noise from ever ending a message.
    if (b == 0x03) b = 0x04;
  }
  const size_t before = controls().memo2.total();
  portRec().receive(noise);
  // However many rejects the noise makes, only kRejectsShownPerSecond lines are logged within the
  // second.
  EXPECT_EQ(controls().memo2.total() - before, size_t(Integrator::kRejectsShownPerSecond));
  for (size_t i = before; i < controls().memo2.total(); ++i) {
    // total() counts every line ever added, while dropped() counts the lines the memo no longer
    // holds, so i - dropped() is the index among those it still holds.
    const std::string& line = controls().memo2[i - controls().memo2.dropped()];
    EXPECT_LE(line.size(), 300u) << line;
  }
  // Once the second is over, the next poll tick logs one summary line for the rejects that were
  // not shown.
  seams.clockImpl.nowMs += 1000;
  relTim().fire();
  const std::string summary = controls().memo2.back();
  EXPECT_EQ(summary.rfind("Slave ", 0), 0u) << summary;
  EXPECT_NE(summary.find(" more rejected ("), std::string::npos) << summary;
  EXPECT_NE(summary.find(" bytes), not shown"), std::string::npos) << summary;
  EXPECT_TRUE(portRec().writes.empty());
}

TEST_F(IntegratorTest, APartialMessageIsEmptiedOnConnect) {
  const Bytes m = frameIntegratorText("074");
  // Only STX and the first text byte; the connect below has to throw them away.
  portRec().receive(Bytes(m.begin(), m.begin() + 2));
  portRec().close();
  portRec().connect();
  portRec().receive(Bytes(m.begin() + 2, m.end()));
  EXPECT_TRUE(portRec().writes.empty()) << "the old start does not join the new bytes";
  portRec().receive(m);
  EXPECT_EQ(portRec().writes.size(), 1u);
}

TEST_F(IntegratorTest, APartialMessageIsGivenUpOnThePollTickAfterOneSecond) {
  portRec().receive(Bytes{0x02, 0x30});
  // The same rule as the reader's: 1001 ms is past the 1000 ms limit, and the drop is only logged
  // when the poll tick runs.
  seams.clockImpl.nowMs += 1001;
  relTim().fire();
  EXPECT_EQ(controls().memo2.back(), "Slave partial message dropped after 1000 ms: 2\t48\t");
}

TEST_F(IntegratorTest, OwnMessagesGoOutOnePerTickAndRouteBy600) {
  integrator().Button7Click();
  integrator().Button9Click();
  integrator().WkpClick();
  integrator().Button6Click();
  controls().mobValCmd = 601;
  integrator().TestMobClick();
  controls().mobValCmd = 550;
  integrator().TestMobClick();
  // edit2 shows the last check byte sent, in decimal: 62 is 0x3E for "502\t".
  EXPECT_EQ(tick(), std::vector<std::string>{"502\t"});
  EXPECT_EQ(controls().edit2, "62");
  // The date and time in the 503 come from the fake clock.
  EXPECT_EQ(tick(), std::vector<std::string>{"503\t10\t12\t2026\t10\t59\t00"});
  EXPECT_EQ(tick(), std::vector<std::string>{"550\t"});
  // 57 is 0x39, the check byte of "550\t".
  EXPECT_EQ(controls().edit2, "57");
  EXPECT_EQ(tick(), std::vector<std::string>{"551\t\t"});
  // 601 goes out on mobSock, while the 550 from the same button goes to portRec.
  EXPECT_EQ(tick(), std::vector<std::string>{"Mob 601\t"});
  EXPECT_EQ(tick(), std::vector<std::string>{"550\t"});
  // With the queue empty, a tick writes nothing.
  EXPECT_TRUE(tick().empty());
  EXPECT_EQ(controls().memo10.back(), "550\t");
}

TEST_F(IntegratorTest, AFullQueueDropsTheNewCodeAndSaysSo) {
  // Ten 502 messages fill the queue, so the 550 after them is turned away.
  for (int i = 0; i < 10; ++i) integrator().Button7Click();
  integrator().WkpClick();
  EXPECT_EQ(integrator().queue().size(), 10u);
  EXPECT_EQ(controls().memo10.back(), "Queue full: 550 dropped");
  // A connect on portRec empties the queue.
  portRec().connect();  // a connect empties the queue
  EXPECT_EQ(integrator().queue().size(), 0u);
}

TEST_F(IntegratorTest, AMessageForAPortNotConnectedIsDroppedWithALine) {
  mobSock().close();
  integrator().TestMobClick();
  integrator().Button7Click();
  // The 601 for the closed mobSock uses up this tick without being sent; the 502 goes out on the
  // next one.
  EXPECT_TRUE(tick().empty());
  EXPECT_EQ(controls().memo10.back(), "601 dropped: port 46000 not connected");
  EXPECT_EQ(tick(), std::vector<std::string>{"502\t"});
}

TEST_F(IntegratorTest, MobSockFieldsAreLoggedOneALineAfterAnEmptyLine) {
  // A mobSock message is logged and not answered: an empty line, then each tab-separated field on
  // a line of its own.
  mobSock().receive(frameIntegratorText("610xxa\tb\tc"));
  ASSERT_GE(controls().memo2.size(), 4u);
  const size_t n = controls().memo2.size();
  EXPECT_EQ(controls().memo2[n - 4], "");
  EXPECT_EQ(controls().memo2[n - 3], "a");
  EXPECT_EQ(controls().memo2[n - 2], "b");
  EXPECT_EQ(controls().memo2[n - 1], "c");
  EXPECT_TRUE(mobSock().writes.empty());
}

TEST_F(IntegratorTest, A1200ByteLabelGoesAsThree543AndOne544OnePerTick) {
  std::string label(1200, 'L');
  // One different byte, so a change in either the checksum or the chunk borders would show.
  label[1000] = 'M';
  loadLabel(label);
  device.labelPrinter.controls.labelId = 3;
  device.labelPrinter.controls.labelIdProd = 42;
  device.labelPrinter.SendPrtPClick();
  // Chunks of 500 bytes, each with labelId and its offset; the last chunk carries the 200 bytes
  // that are left.
  EXPECT_EQ(tick(), std::vector<std::string>{"543\t3\t0\t" + label.substr(0, 500)});
  EXPECT_EQ(tick(), std::vector<std::string>{"543\t3\t500\t" + label.substr(500, 500)});
  EXPECT_EQ(tick(), std::vector<std::string>{"543\t3\t1000\t" + label.substr(1000)});
  // Worked: 1199 * 76 + 77 = 91201, and 91201 % 256 = 65.
  const int sum = (1199 * 'L' + 'M') % 256;
  EXPECT_EQ(tick(), std::vector<std::string>{"544\t3\t42\t" + std::to_string(sum)});
  EXPECT_TRUE(tick().empty());
}

TEST_F(IntegratorTest, Request82AnswersAndStartsTheLabelUploadAtOffsetZero) {
  loadLabel("abc");
  // Answering 082 also queues the upload of the loaded label from offset 0.
  EXPECT_EQ(request("082"), "082" + ack + "1\t1");
  EXPECT_EQ(tick(), std::vector<std::string>{"543\t0\t0\tabc"});
  // Worked: 97 + 98 + 99 = 294, and 294 % 256 = 38.
  EXPECT_EQ(tick(), std::vector<std::string>{"544\t0\t1\t38"});
}

TEST_F(IntegratorTest, Request82WithNoLabelLoadedSendsNoEmptyLabel) {
  EXPECT_EQ(request("082"), "082" + ack + "1\t1");
  EXPECT_TRUE(tick().empty());
  EXPECT_EQ(device.labelPrinter.controls.memo5.back(),
            "Label requested by the device: no label loaded, nothing sent");
}

TEST_F(IntegratorTest, TheAnswerTo544SetsMsgPrt) {
  const std::pair<std::string, PrtState> cases[] = {
      {"544" + ack + "1\t2", PrtState::Error},
      {"544" + ack + "1\t1", PrtState::Sent},
      {"544" + ack + "1\t 2", PrtState::Error},
  };
  for (const auto& [t, state] : cases) {
    // Each case starts from Void, so the state shown comes from that case's answer alone.
    device.labelPrinter.controls.msgPrt = PrtState::Void;
    portRec().receive(frameIntegratorText(t));
    EXPECT_EQ(device.labelPrinter.controls.msgPrt, state) << t;
  }
  // 544 answers are read into msgPrt and never answered.
  EXPECT_TRUE(portRec().writes.empty()) << "544 is an answer, not a request";
}

TEST_F(IntegratorTest, RejectTextsGoAsMessage545) {
  auto& texts = device.labelPrinter.controls.erLbTexts;
  // Slot 0 stays empty, which gives the two adjacent tabs after the 545 code.
  for (size_t i = 1; i < texts.size(); ++i) texts[i] = "t" + std::to_string(i);
  device.labelPrinter.SetErLbPClick();
  EXPECT_EQ(tick(), std::vector<std::string>{"545\t\tt1\tt2\tt3\tt4\tt5\tt6\tt7"});
}

TEST_F(IntegratorTest, HiddenSelPesoCommandsAndReply35) {
  controls().selPeso = 0x1234;
  integrator().RejPesoClick();
  // RejPeso queues a command on the channel; sendNextCmd writes it to lan2 as a frame.
  device.channel.sendNextCmd();
  const Bytes req = lan2().takeWrite();
  // Byte 7 carries the number that replyFrame takes first, here 20.
  EXPECT_EQ(req.at(7), 20);
  // The payload lies between the header and the last three bytes, with selPeso low byte first.
  EXPECT_EQ(Bytes(req.begin() + 8, req.end() - 3), hex("34 12"));
  Bytes block(68, 0);
  block[0] = 0xFE, block[1] = block[2] = block[3] = 0xFF;  // -2
  for (auto [at, s] : {std::pair{12, "AB"}, {32, "CD"}, {47, "EF"}})
    std::copy_n(s, 2, block.begin() + at);
  // Byte 66 is logged in hex, as "0A".
  block[66] = 0x0A;
  // The device first answers the command with reply 20, then sends the 68-byte block as reply 35.
  lan2().receive(replyFrame(20, {}));
  ask(35, block);
  EXPECT_EQ(controls().memo2.back(), "AB CD EF -2 0A");
}
