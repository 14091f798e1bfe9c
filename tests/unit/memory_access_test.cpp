// RAM words, EEPROM pages and the barcode buffer dump.
#include <gtest/gtest.h>

#include <functional>

#include "support/link_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

struct MemoryAccessTest : LinkFixture {
  // Controls alias; the main link is connected in the constructor.
  MemoryAccessControls& c = device.memoryAccess.controls;
  MemoryAccessTest() { connectMain(); }
  // The request `code` as sent: its parameter bytes.
  Bytes sendParams() {
    device.channel.sendNextCmd();
    const Bytes w = lan2().takeWrite();
    if (w.size() < 11) return {};
    return Bytes(w.begin() + 8, w.end() - 3);
  }
};

}  // namespace

TEST_F(MemoryAccessTest, RamAddressTakesTheUpperHalfWithHiAdd) {
  // hiAdd sets bit 31 of the address: 4 becomes 0x80000004, sent low byte first.
  c.addRAM = 4;
  c.hiAdd = true;
  device.memoryAccess.AddRAMChange();
  EXPECT_EQ(c.addrRAM, "80000004");
  device.memoryAccess.RD_RAMClick();
  EXPECT_EQ(sendParams(), hex("04 00 00 80"));
  c.hiAdd = false;
  device.memoryAccess.AddRAMChange();
  EXPECT_EQ(c.addrRAM, "00000004");
}

TEST_F(MemoryAccessTest, ReadWordShowsUnsignedAndHexAndMinusOneWritesItBack) {
  device.memoryAccess.RD_RAMClick();
  device.channel.sendNextCmd();
  lan2().writes.clear();
  // Command 12's reply is the word low byte first; all FF shows as 4294967295 unsigned and
  // FFFFFFFF in hex.
  lan2().receive(replyFrame(12, hex("FF FF FF FF")));
  EXPECT_EQ(c.dataRAM, "4294967295");
  EXPECT_EQ(c.dataX, "FFFFFFFF");
  struct Case {
    const char* text;
    const char* sent;
  };
  // Command 10 sends the address, then the value, each four bytes low first; "-1" and "4294967295"
  // give the same word, and 300 is 0x12C.
  for (const Case& k :
       {Case{"-1", "00 00 00 00 FF FF FF FF"}, Case{"4294967295", "00 00 00 00 FF FF FF FF"},
        Case{"300", "00 00 00 00 2C 01 00 00"}}) {
    c.dataRAM = k.text;
    device.memoryAccess.WR_RAMClick();
    EXPECT_EQ(sendParams(), hex(k.sent)) << k.text;
    lan2().receive(replyFrame(10, {}));  // the device's bare answer; nothing is shown
  }
}

TEST_F(MemoryAccessTest, TextsThatAreNotIntegersAreNotSentAndTheQueueGoesOn) {
  c.dataRAM = "Data";
  // The write can't be built from "Data", so sendNextCmd drops it with a message and the read
  // queued after it goes out next.
  device.memoryAccess.WR_RAMClick();
  device.memoryAccess.RD_RAMClick();
  device.channel.sendNextCmd();  // 10 is refused unsent
  EXPECT_EQ(c.message, "WR not sent: DataRAM: 'Data' is not a valid integer value");
  EXPECT_EQ(shell().errorBar[1], c.message);
  device.channel.sendNextCmd();
  EXPECT_EQ(sentCodes(), std::vector<int>{12});
  lan2().receive(replyFrame(12, hex("00 00 00 00")));

  // The page grid has 16 cells per row, so index 16*2+5 is row 2 column 5, as the message names
  // it.
  c.memEEpPag[16 * 2 + 5] = "x5";
  device.memoryAccess.VR_EEPClick();
  device.channel.sendNextCmd();
  EXPECT_EQ(c.message, "WR not sent: MemEEpPag row 2 column 5: 'x5' is not a valid integer value");
  EXPECT_TRUE(sentCodes().empty());
}

TEST_F(MemoryAccessTest, EepromReadFillsOnlyThePageLengthAndKeepsTheOtherCells) {
  for (size_t i = 0; i < kEepPageBytes; ++i) c.memEEpPag[i] = "7";
  // The address shows as eight hex digits; the read sends it in four bytes low first, then the
  // length 20 (0x14).
  c.addEEP = 0x123456;
  c.numBPg = 20;
  device.memoryAccess.AddEEPChange();
  EXPECT_EQ(c.addEEPx, "00123456");
  device.memoryAccess.RD_EEPClick();
  EXPECT_EQ(sendParams(), hex("56 34 12 00 14"));
  // The reply is a status byte then the 20 bytes: status goes to stEEP, the first data byte to
  // dataEEP and data byte i to cell i.
  Bytes reply{0};
  for (int i = 0; i < 20; ++i) reply.push_back(static_cast<uint8_t>(100 + i));
  lan2().receive(replyFrame(17, reply));
  EXPECT_EQ(c.stEEP, "0");
  EXPECT_EQ(c.dataEEP, "100");
  EXPECT_EQ(c.memEEpPag[19], "119");  // row 1, column 3
  EXPECT_EQ(c.memEEpPag[20], "0");    // never read nor written as a number: the buffer's 0
  // A later read of 2 bytes leaves bytes 2..19 of the earlier read.
  c.numBPg = 2;
  device.memoryAccess.RD_EEPClick();
  sendParams();
  // Status 1 and bytes 9 and 8 land in stEEP and cells 0 and 1.
  lan2().receive(replyFrame(17, hex("01 09 08")));
  EXPECT_EQ(c.stEEP, "1");
  EXPECT_EQ(c.memEEpPag[0], "9");
  EXPECT_EQ(c.memEEpPag[2], "102");
}

TEST_F(MemoryAccessTest, AnEepromReadShortOfThePageChangesNothing) {
  c.numBPg = 4;
  device.memoryAccess.RD_EEPClick();
  sendParams();
  // The first read fills cells 0..3 with 10..13 under status 1.
  lan2().receive(replyFrame(17, hex("01 0A 0B 0C 0D")));
  device.memoryAccess.RD_EEPClick();
  sendParams();
  // Length 4 needs a status byte plus four data bytes; three bytes are short, so status and cells
  // keep the first read's values.
  lan2().receive(replyFrame(17, hex("00 05 06")));
  EXPECT_EQ(shell().errorBar[1], "Short reply 17: 3 of 5 bytes");
  EXPECT_EQ(c.stEEP, "1");
  EXPECT_EQ(c.memEEpPag[0], "10");
  EXPECT_EQ(c.memEEpPag[2], "12");
}

TEST_F(MemoryAccessTest, EepromWriteSendsThePageLengthOfCellsLowBytesInRowOrder) {
  for (size_t i = 0; i < kEepPageBytes; ++i) c.memEEpPag[i] = std::to_string(i);
  c.memEEpPag[1] = "300";  // sent as its low byte, 44
  c.memEEpPag[2] = "-1";
  // Command 18 sends the four-byte address, the length byte and one byte per cell in row order,
  // each cell's low byte: 300 gives 44 and -1 gives 255, for 4 + 1 + 128 = 133 bytes.
  c.numBPg = 128;
  device.memoryAccess.VR_EEPClick();
  const Bytes p = sendParams();
  ASSERT_EQ(p.size(), 133u);
  EXPECT_EQ(p[4], 128);
  EXPECT_EQ(p[5], 0);
  EXPECT_EQ(p[6], 44);
  EXPECT_EQ(p[7], 255);
  EXPECT_EQ(p[5 + 17], 17);  // (1, 1)
  EXPECT_EQ(p[132], 127);
  lan2().receive(replyFrame(18, hex("01")));
  EXPECT_EQ(c.stEEP, "1");
  // A page length of 1 sends one byte, payload 6.
  c.numBPg = 1;
  device.memoryAccess.VR_EEPClick();
  // 4 + 1 + 1 = 6.
  EXPECT_EQ(sendParams().size(), 6u);
}

TEST_F(MemoryAccessTest, ShortReplyOfARamReadIsReported) {
  device.memoryAccess.RD_RAMClick();
  sendParams();
  lan2().receive(replyFrame(12, hex("04 03 02 01")));
  device.memoryAccess.RD_RAMClick();
  sendParams();
  // Two bytes of the four; dataX keeps the earlier reply read low byte first.
  lan2().receive(replyFrame(12, hex("01 02")));
  EXPECT_EQ(shell().errorBar[1], "Short reply 12: 2 of 4 bytes");
  EXPECT_EQ(c.dataX, "01020304") << "a short reply changes nothing";
}

TEST_F(MemoryAccessTest, BarcodeDumpHasAnEmptyLineBeforeEachGroupOf64) {
  // A code at the start and 'Z' at byte 64, the first byte of the second group.
  Bytes buffer(640, 0);
  const std::string code = "8712345678906";
  std::copy(code.begin(), code.end(), buffer.begin());
  buffer[64] = 'Z';
  device.memoryAccess.GetBarCodeClick();
  sendParams();
  const size_t before = shell().memo1.total();
  lan2().receive(replyFrame(33, buffer));
  // 640 byte lines plus one empty line before each of the 10 groups of 64.
  ASSERT_EQ(shell().memo1.total() - before, 650u);
  const BoundedLog& m = shell().memo1;
  const size_t first = m.total() - m.size();
  // memo1 keeps only its latest lines; first is the absolute index of its oldest, so at(k) reads
  // the k-th line this reply added.
  auto at = [&](size_t k) { return m[before - first + k]; };
  EXPECT_EQ(at(0), "");
  EXPECT_EQ(at(1), "0x38 - 8");
  // Byte 13 is past the 13-character code: a zero, shown with no character.
  EXPECT_EQ(at(14), "0x00 - ");
  // The first empty line and 64 byte lines put the next empty line at 65.
  EXPECT_EQ(at(65), "");
  EXPECT_EQ(at(66), "0x5A - Z");
  // A shorter dump shows what came and is reported short.
  device.memoryAccess.GetBarCodeClick();
  sendParams();
  lan2().receive(replyFrame(33, Bytes(10, 'A')));
  EXPECT_EQ(shell().errorBar[1], "Short reply 33: 10 of 640 bytes");
}

TEST_F(MemoryAccessTest, SetEEpromSendsTheBareCommand) {
  device.memoryAccess.SetEEpromClick();
  EXPECT_EQ(sendParams(), Bytes{});
  EXPECT_EQ(device.channel.awaitedCode(), Cmd::SimulatorSetEeprom);
}

// Each RAM or EEPROM read or write ends in one outcome, whichever way it ends.
TEST(MemoryAccessOutcome, EachReadOrWriteEndsInOneOutcome) {
  // TestBody must be overridden for the fixture to be built outside TEST_F, since gtest's Test
  // declares it pure virtual; send sends the next command and discards what was written.
  struct Rig : MemoryAccessTest {
    void TestBody() override {}
    void send() {
      device.channel.sendNextCmd();
      lan2().writes.clear();
    }
  };
  struct Case {
    const char* name;
    std::function<void(Rig&)> act;
    OperationStop stop;
    std::string text;
    std::string written = {};
  };
  // Builds a case that queues a RAM read, sends it and runs `then` to end it.
  const auto ramRead = [](std::function<void(Rig&)> then) {
    return [then](Rig& r) {
      r.device.memoryAccess.RD_RAMClick();
      r.send();
      then(r);
    };
  };
  // Builds an EEPROM read or write of two bytes, answered with the given reply under command 17 or
  // 18.
  const auto eeprom = [](bool write, const char* reply) {
    return [write, reply](Rig& r) {
      r.c.numBPg = 2;
      write ? r.device.memoryAccess.VR_EEPClick() : r.device.memoryAccess.RD_EEPClick();
      r.send();
      r.lan2().receive(replyFrame(write ? 18 : 17, hex(reply)));
    };
  };
  const Case cases[] = {
      {"RAM read", ramRead([](Rig& r) { r.lan2().receive(replyFrame(12, hex("78 56 34 12"))); }),
       OperationStop::None, "RAM 00000000: 305419896 (12345678)"},
      {"RAM write",
       [](Rig& r) {
         r.c.dataRAM = "300";
         r.device.memoryAccess.WR_RAMClick();
         r.send();
         r.lan2().receive(replyFrame(10, {}));
       },
       OperationStop::None, "RAM 00000000: 300 sent"},
      {"RAM write not built",
       [](Rig& r) {
         // dataRAM is left as the fixture starts it, which the message shows as 'Data'.
         r.device.memoryAccess.WR_RAMClick();
         r.device.channel.sendNextCmd();
       },
       OperationStop::NotBuilt, "WR not sent: DataRAM: 'Data' is not a valid integer value"},
      {"no reply", ramRead([](Rig& r) {
         // Two silent periods pass with no reply.
         r.silence();
         r.silence();
       }),
       OperationStop::Request, "RAM read: no reply"},
      {"refused", ramRead([](Rig& r) { r.lan2().receive(replyFrame(12, {}, 7, 0x15)); }),
       OperationStop::Request, "RAM read: refused"},
      {"short reply", ramRead([](Rig& r) { r.lan2().receive(replyFrame(12, hex("01 02"))); }),
       OperationStop::Request, "RAM read: short reply"},
      {"EEPROM read", eeprom(false, "00 0A 0B"), OperationStop::None,
       "EEPROM 00000000: 2 bytes read"},
      {"EEPROM read status 3", eeprom(false, "03 00 00"), OperationStop::Request,
       "EEPROM read: refused with status byte 3"},
      {"EEPROM write", eeprom(true, "00"), OperationStop::None, "EEPROM 00000000: 2 bytes written"},
      {"EEPROM write link lost",
       [](Rig& r) {
         r.device.memoryAccess.VR_EEPClick();
         r.send();
         // The link closes while the write is out and unanswered, so written says it may or may
         // not have happened.
         r.lan2().closeByPeer();
       },
       OperationStop::LinkLost, "the link was lost",
       "sent without a reply, so it may or may not be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    std::vector<OperationOutcome> outcomes;
    Subscription<const OperationOutcome&> told{
        r.device.memoryAccess.onOutcome, [&](const OperationOutcome& o) { outcomes.push_back(o); }};
    c.act(r);
    r.lan2().closeByPeer();  // tells nothing more of an operation that ended
    // One outcome per case, whichever way the operation ended.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].stop, c.stop);
    EXPECT_EQ(outcomes[0].text(), c.text);
    EXPECT_EQ(outcomes[0].written, c.written);
  }
}

TEST(ParseWord32, DecimalSignedOrHex) {
  // Hex takes 0x or 0X with digits in either case; decimal -1 gives the all-ones word; anything
  // past 32 bits, a bare 0x or a non-hex digit gives nullopt.
  EXPECT_EQ(parseWord32("0x80000004"), 0x80000004u);
  EXPECT_EQ(parseWord32("0XffffFFFF"), 0xFFFFFFFFu);
  EXPECT_EQ(parseWord32("-1"), 0xFFFFFFFFu);
  EXPECT_EQ(parseWord32("4294967295"), 0xFFFFFFFFu);
  EXPECT_EQ(parseWord32("0x"), std::nullopt);
  EXPECT_EQ(parseWord32("0x100000000"), std::nullopt);
  EXPECT_EQ(parseWord32("4294967296"), std::nullopt);
  EXPECT_EQ(parseWord32("0xG1"), std::nullopt);
}
