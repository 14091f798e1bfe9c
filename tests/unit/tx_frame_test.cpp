/*
 * Checks how TxFrame builds request frames: begin() takes a command, put8/put16/put32/putBytes add
 * parameters, and finish() closes the frame and returns it. Each frame is STX, two fixed bytes, a
 * 16-bit counter, a 16-bit parameter count, the command, the parameters, a 16-bit checksum and
 * ETX. The counter goes up by one inside each frame and wraps at 65536. The checksum adds every
 * byte from the one after STX to the last parameter and keeps the low 16 bits. The tests also
 * cover the two text readouts and the refusal of a parameter past the buffer.
 */
#include "link/tx_frame.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

using namespace vantor;
using vantor::test::hex;

namespace {
// Returns an owning copy of the finished frame, so a result can be compared after later frames are
// built on the same TxFrame.
Bytes build(TxFrame& tx, int code, const Bytes& params = {}) {
  tx.begin(static_cast<Cmd>(code));
  tx.putBytes(params);
  const ByteView f = tx.finish();
  return Bytes(f.begin(), f.end());
}
}  // namespace

TEST(TxFrame, FirstStatusRequestIsTheWorkedExample) {
  TxFrame tx;
  // The counter starts at 0 and becomes 1 for this frame. The sum is 0x01 (the fixed byte) + 0x01
  // (counter low) + 0x33 (command 51) = 0x35.
  EXPECT_EQ(build(tx, 51), hex("02 00 01 00 01 00 00 33 00 35 03"));
  // The counter and the parameter count, each right-aligned in six characters.
  EXPECT_EQ(tx.msComPr(), "     1      0");
  // The readout shows two ".." between the command and the checksum, here with no parameters and
  // below with two.
  EXPECT_EQ(tx.protMaster(), "02  00  01  00  01  00  00  33  ..  ..  00  35  03  ");
}

TEST(TxFrame, ParametersAreCountedAndSummedAndHiddenFromTheReadout) {
  TxFrame tx;
  tx.setCmdNum(0x01FF);
  const Bytes f = build(tx, 64, {0x03, 0x0C});
  // CmdNum 0x0200, ParNum 2, CMD 0x40, params 03 0C; sum 00+01+02+00+00+02+40+03+0C = 0x54
  EXPECT_EQ(f, hex("02 00 01 02 00 00 02 40 03 0C 00 54 03"));
  EXPECT_EQ(tx.protMaster(), "02  00  01  02  00  00  02  40  ..  ..  00  54  03  ");
  EXPECT_EQ(tx.msComPr(), "   512      2");
}

TEST(TxFrame, CounterWrapsFrom65535ToZero) {
  TxFrame tx;
  tx.setCmdNum(65534);
  // Byte 4 is the counter's low byte: 65534 + 1 = 65535 gives 0xFF.
  EXPECT_EQ(build(tx, 82)[4], 0xFF);
  EXPECT_EQ(tx.cmdNum(), 65535);
  const Bytes f = build(tx, 82);
  EXPECT_EQ(tx.cmdNum(), 0);
  // After the wrap to 0 the sum is only 0x01 + 0x52 = 0x53.
  EXPECT_EQ(f, hex("02 00 01 00 00 00 00 52 00 53 03"));
}

TEST(TxFrame, LittleEndianValuesAndChecksumWrapAt65536) {
  TxFrame tx;
  tx.begin(Cmd::WriteParTable);
  tx.put16(0x1234);
  tx.put32(0xA1B2C3D4);
  ByteView f = tx.finish();
  // Parameters start at byte 8, after the 8-byte header. 0x1234 is written as 34 12 and 0xA1B2C3D4
  // as D4 C3 B2 A1.
  EXPECT_EQ(Bytes(f.begin() + 8, f.begin() + 14), hex("34 12 D4 C3 B2 A1"));

  tx.setCmdNum(0);
  const Bytes big = build(tx, 0x7F, Bytes(300, 0xFF));
  // 300 parameters make the count 0x012C. The sum is 174 + 76500 = 76674, and the low 16 bits of
  // that are 0x2B82. The frame is 8 + 300 + 3 = 311 bytes, and the checksum sits at bytes 308 and
  // 309.
  const unsigned full =
      0x01 + 0x01 + 0x01 + 0x2C + 0x7F + 300u * 0xFF;  // IDM, CNL, PNH, PNL, CMD, params
  EXPECT_EQ(big.size(), 311u);
  EXPECT_EQ(big[308], (full >> 8) & 0xFF);
  EXPECT_EQ(big[309], full & 0xFF);
  EXPECT_EQ(big[310], 0x03);
}

TEST(TxFrame, RequestLargerThanTheBufferIsRefusedNotOverrun) {
  TxFrame tx;
  tx.begin(Cmd::WriteParTable);
  // Fills the buffer exactly. The next put8 throws and leaves the count at 2989, and finish()
  // still gives 8 + 2989 + 3 = 3000 bytes.
  for (size_t i = 0; i < frame::kMaxRequestParams; ++i) tx.put8(0xAA);
  EXPECT_THROW(tx.put8(0xAA), RequestTooLarge);
  EXPECT_EQ(tx.parNum(), 2989);
  EXPECT_EQ(tx.finish().size(), 3000u);
}
