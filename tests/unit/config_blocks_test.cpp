/*
 * Tests the configuration-block page against a fake device link. Each page click (a block's Get or
 * Set, SetAllPar, a backup-file save or load) queues commands on the channel. sendNextCmd puts the
 * first queued request on the fake LAN socket, and the fixture's answer() replies with a frame of
 * the same code, which is dispatched to the page and lets the next request go out. The tests check
 * the editable grid (controls.cells) and the values the block holds (values()) separately, because
 * typed cells reach the block only through a sent write, a good read or a loaded file.
 */
#include <gtest/gtest.h>

#include "config/block_backup_file.h"
#include "support/link_fixture.h"
#include "support/table_device.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using Texts = std::vector<std::string>;

// A block's bytes with value i = base + i, little-endian.
Bytes counting(size_t values, uint32_t base) {
  // Each value adds four little-endian bytes, so counting(8, 0x01020300) is 32 bytes starting 00
  // 03 02 01, 01 03 02 01.
  Bytes out;
  for (size_t i = 0; i < values; ++i) putLe32(out, base + static_cast<uint32_t>(i));
  return out;
}

// The constructor empties the queue after connecting, so that nothing queued by the connect goes
// out among a test's own requests.
struct ConfigBlocksTest : LinkFixture {
  TempDir dir;
  ConfigBlocks& blocks() { return device.configBlocks; }
  // Returned by reference so that tests can type into a block's grid cells as a user would.
  std::vector<std::string>& cells(BlockId id) {
    return device.configBlocks.controls.cells[index(id)];
  }
  ConfigBlocksTest() {
    connectMain();
    device.channel.clearQueue();
  }
  // Answers the next request with this payload and returns the request's parameters.
  Bytes answer(const Bytes& payload = {}) {
    // Byte 7 of a request is its command code, and the reply frame is built with that same code.
    const Bytes request = lan2().takeWrite();
    lan2().receive(replyFrame(request.at(7), payload));
    // The parameters lie between the eight head bytes and the three trailing bytes; for an 11-byte
    // bare request the range is empty.
    return Bytes(request.begin() + 8, request.end() - 3);
  }
};

}  // namespace

TEST_F(ConfigBlocksTest, EachGetButtonReadsItsBlockIntoItsGridAsUnsigned) {
  for (const BlockLayout& layout : blockLayouts()) {
    SCOPED_TRACE(layout.grid);
    blocks().GetClick(layout.id);
    device.channel.sendNextCmd();
    ASSERT_EQ(lan2().writes.size(), 1u);
    // Each read request carries no parameters, so answer() returns empty below.
    EXPECT_EQ(lan2().writes[0].at(7), codeNumber(layout.readCode));
    Bytes payload = counting(layout.values, 1000);
    // The first value is set to all ones to show that cells are written as unsigned, "4294967295",
    // never as -1.
    payload[0] = payload[1] = payload[2] = payload[3] = 0xFF;
    EXPECT_TRUE(answer(payload).empty());
    // The grid has one cell per row name, which may be fewer than the block's values, so the last
    // cell and the last held value are checked against different counts.
    ASSERT_EQ(cells(layout.id).size(), layout.rowNames.size());
    EXPECT_EQ(cells(layout.id).front(), "4294967295");
    EXPECT_EQ(cells(layout.id).back(), std::to_string(1000 + layout.rowNames.size() - 1));
    EXPECT_EQ(blocks().values(layout.id).back(), 1000 + layout.values - 1);
  }
  EXPECT_EQ(shell().errorBar[1], "");
}

TEST_F(ConfigBlocksTest, SetSendsTheGridAsItStandsAtSendTimeWithTheHiddenZeroValues) {
  blocks().GetClick(BlockId::Zero);
  device.channel.sendNextCmd();
  answer(counting(8, 0x01020300));
  blocks().SetClick(BlockId::Zero);
  // These edits come after SetClick but before the request is built, and they are sent, so the
  // request reads the grid only when it is built.
  cells(BlockId::Zero)[0] = "-1";  // typed after the click, before the request is built
  cells(BlockId::Zero)[5] = "4294967294";
  device.channel.sendNextCmd();
  // "-1" goes out as FF FF FF FF and 4294967294 as FE FF FF FF, while the untouched values keep
  // what was read, 0x01020300 + i.
  EXPECT_EQ(answer(), hex("FF FF FF FF 01 03 02 01 02 03 02 01 03 03 02 01 04 03 02 01 FE FF FF FF "
                          "06 03 02 01 07 03 02 01"));
  EXPECT_EQ(blocks().values(BlockId::Zero)[0], 0xFFFFFFFFu);
}

// The read fills values 10 to 16. Row 3 then holds "12,5", which is not an integer, so the write
// is dropped with a message that names the block, the row and the row's name.
TEST_F(ConfigBlocksTest, ACellThatIsNoNumberKeepsItsWriteUnsentAndTheQueueGoesOn) {
  blocks().GetClick(BlockId::Sorter);
  device.channel.sendNextCmd();
  answer(counting(7, 10));
  cells(BlockId::Sorter)[3] = "12,5";
  blocks().SetClick(BlockId::Sorter);
  device.channel.queueCmd(Cmd::ResetDevice);
  device.channel.sendNextCmd();
  EXPECT_TRUE(lan2().writes.empty());
  const std::string said =
      "SetSorter not sent: SorterPar row 3 (AcionamentoAux2): '12,5' is not a valid integer value";
  EXPECT_EQ(blocks().controls.message, said);
  EXPECT_EQ(shell().errorBar[1], said);
  EXPECT_EQ(blocks().controls.badBlock, BlockId::Sorter);
  EXPECT_EQ(blocks().controls.badRow, 3);
  EXPECT_EQ(blocks().values(BlockId::Sorter)[0], 10u);  // nothing taken into the block
  // The refused write does not stall the queue, so the reset (code 82) goes out next.
  device.channel.sendNextCmd();
  EXPECT_EQ(sentCodes(), std::vector<int>{82});
  lan2().receive(replyFrame(82, {}));

  cells(BlockId::Sorter)[0] = "77";
  cells(BlockId::Sorter)[3] = "13";
  blocks().SetClick(BlockId::Sorter);
  device.channel.sendNextCmd();
  // 77 becomes 4D and the fixed row 3 becomes 0D; rows 1, 2 and 4 to 6 keep 11, 12 and 14 to 16
  // from the read.
  EXPECT_EQ(
      answer(),
      hex("4D 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 0E 00 00 00 0F 00 00 00 10 00 00 00"));
  EXPECT_EQ(blocks().controls.badRow, -1);
  EXPECT_EQ(blocks().controls.message, "SetSorter written: 7 values");  // the bad cell is forgotten
}

TEST_F(ConfigBlocksTest, AWriteBeforeAnyReadOrLoadIsRefusedRatherThanSendingZeros) {
  // Refusal is synchronous: SetClick throws and nothing is queued, so the later send finds an
  // empty queue.
  EXPECT_THROW(blocks().SetClick(BlockId::Sys), RequestRefused);
  EXPECT_THROW(blocks().SetAllParClick(), RequestRefused);
  device.channel.sendNextCmd();
  EXPECT_TRUE(lan2().writes.empty());
  EXPECT_EQ(blocks().controls.message,
            "SetAllPar not sent: a block holds no good read; read it first (GetComm, GetZero, "
            "GetProd, GetHBM, GetSys, GetSorter)");
  // Typed cells do not make a block writable; only a good read or a loaded file does.
  blocks().controls.cells[index(BlockId::Sys)].assign(30, "1");  // typed, never read
  EXPECT_THROW(blocks().SetClick(BlockId::Sys), RequestRefused);
  EXPECT_EQ(blocks().controls.message,
            "SetSys not sent: SysPar holds no good read; read it first (GetSys)");
}

TEST_F(ConfigBlocksTest, SetAllParWritesTheSixBlocksInItsOrder) {
  // A zero image of kBlockBackupSize bytes marks all six blocks as good, so SetAllPar is allowed.
  ASSERT_TRUE(blocks().takeBackupImage(Bytes(kBlockBackupSize), "zeros.bin"));
  blocks().SetAllParClick();
  std::vector<int> codes;
  std::vector<size_t> sizes;
  device.channel.sendNextCmd();
  // Each answered reply sends the next write at once, so the loop ends when no write is pending.
  while (!lan2().writes.empty()) {
    codes.push_back(lan2().writes.front().at(7));
    sizes.push_back(answer().size());
  }
  EXPECT_EQ(codes, (std::vector<int>{23, 37, 25, 15, 11, 46}));
  // The six sizes are 12, 8, 18, 10, 30 and 7 values; 48+32+72+40+120+28 = 340 bytes, the backup
  // file's length.
  EXPECT_EQ(sizes, (std::vector<size_t>{48, 32, 72, 40, 120, 28}));
}

TEST_F(ConfigBlocksTest, BackupFileHoldsTheBlocksBackToBackInFileOrder) {
  struct Place {
    BlockId id;
    size_t offset;
  } places[] = {{BlockId::Comm, 0},    {BlockId::Zero, 48}, {BlockId::ProdPar, 80},
                {BlockId::Ad104, 152}, {BlockId::Sys, 192}, {BlockId::Sorter, 312}};
  uint32_t base = 0x100;
  for (const Place& p : places) {
    blocks().GetClick(p.id);
    device.channel.sendNextCmd();
    answer(counting(blockLayout(p.id).values, base));
    // A distinct base per block makes a block stored at the wrong offset show up in the
    // comparison.
    base += 0x100;
  }
  const std::string path = dir.file("blocks.bin");
  ASSERT_TRUE(blocks().SaveParFileClick(path));
  const std::string image = readWhole(path);
  ASSERT_EQ(image.size(), 340u);
  base = 0x100;
  for (const Place& p : places) {
    const Bytes want = counting(blockLayout(p.id).values, base);
    EXPECT_EQ(Bytes(image.begin() + static_cast<long>(p.offset),
                    image.begin() + static_cast<long>(p.offset + want.size())),
              want)
        << blockLayout(p.id).block;
    base += 0x100;
  }

  // Another tool instance loads it and shows the same grids, hidden zero values included.
  FakeSeams otherSeams;
  // A second device with its own seams shares no state with the first, so a match can only come
  // through the file.
  Device other(otherSeams);
  EXPECT_TRUE(other.configBlocks.GetParFileClick(path));
  EXPECT_EQ(other.configBlocks.blocks(), blocks().blocks());
  EXPECT_EQ(other.configBlocks.controls.cells, blocks().controls.cells);
  // Zero is the second block, with base 0x200, so its value 7 is 0x207.
  EXPECT_EQ(other.configBlocks.values(BlockId::Zero)[7], 0x207u);
}

TEST_F(ConfigBlocksTest, OnlyAFileOfExactly340BytesIsLoaded) {
  const Bytes good = encodeBlockBackup(zeroedBlocks());
  blocks().GetClick(BlockId::Comm);
  device.channel.sendNextCmd();
  answer(counting(12, 5));
  struct Case {
    size_t size;
    const char* message;
  } cases[] = {
      {339, " is not a block backup: 339 bytes instead of 340; nothing loaded"},
      {0, " is not a block backup: 0 bytes instead of 340; nothing loaded"},
      {341, " is 341 bytes; at most 340 are read for a block backup"},
      {100000, " is 100000 bytes; at most 340 are read for a block backup"},
  };
  // Short and empty files are refused as not being a backup, and longer ones are refused too, with
  // their own wording; every case returns false and leaves the block as read.
  for (const Case& c : cases) {
    const std::string path = dir.file("wrong.bin");
    writeWhole(path, std::string(c.size, '\x01'));
    cells(BlockId::Comm)[1] = "999";  // an unsent edit: the grids are refreshed all the same
    EXPECT_FALSE(blocks().GetParFileClick(path));
    EXPECT_EQ(blocks().controls.message, path + c.message);
    EXPECT_EQ(blocks().values(BlockId::Comm)[0], 5u);
    // Even a refused load rewrites the grid from the block, so the unsent "999" goes back to 5 + 1
    // = "6".
    EXPECT_EQ(cells(BlockId::Comm)[1], "6");
  }
  EXPECT_FALSE(decodeBlockBackup(Bytes(339, 0)).has_value());
  EXPECT_TRUE(decodeBlockBackup(good).has_value());
}

TEST_F(ConfigBlocksTest, ACancelledLoadStillRefreshesTheGridsAndMissingFilesSaySo) {
  blocks().GetClick(BlockId::ProdPar);
  device.channel.sendNextCmd();
  answer(counting(18, 40));
  cells(BlockId::ProdPar)[17] = "1";
  // nullopt stands for a cancelled file choice: it returns false with no message, but cell 17
  // still goes back to 40 + 17 = "57".
  EXPECT_FALSE(blocks().GetParFileClick(std::nullopt));
  EXPECT_EQ(cells(BlockId::ProdPar)[17], "57");
  EXPECT_EQ(blocks().controls.message, "");

  const std::string missing = dir.file("none/b.bin");
  EXPECT_FALSE(blocks().GetParFileClick(missing));
  // The message carries the system's error text for the path.
  EXPECT_EQ(blocks().controls.message, "Cannot open " + missing + ": No such file or directory");
  EXPECT_FALSE(blocks().SaveParFileClick(missing));
  EXPECT_EQ(blocks().controls.message, "Cannot create " + missing + ": No such file or directory");
}

// A short reply changes neither the block, its grid nor its "current" mark, and
// a block that never held a whole reply is not written.
TEST_F(ConfigBlocksTest, AShortBlockReplyChangesNothingAndSaysSo) {
  blocks().GetClick(BlockId::Ad104);
  device.channel.sendNextCmd();
  answer(counting(10, 100));
  // After the disconnect the block still holds 100 to 109 but is no longer marked current.
  blocks().mainDisconnected();  // the grid is no longer current
  blocks().GetClick(BlockId::Ad104);
  device.channel.sendNextCmd();
  // Nine values give 36 bytes where Ad104 needs 40, so the reply is rejected whole under its read
  // code 16.
  answer(counting(9, 1));  // 36 of 40 bytes
  EXPECT_EQ(shell().errorBar[1], "Short reply 16: 36 of 40 bytes");
  EXPECT_EQ(blocks().controls.message, "GetHBM: short reply");
  EXPECT_EQ(cells(BlockId::Ad104)[0], "100");
  EXPECT_EQ(cells(BlockId::Ad104)[9], "109");
  EXPECT_EQ(blocks().values(BlockId::Ad104)[9], 109u);
  // A rejected reply leaves the current mark false.
  EXPECT_FALSE(blocks().controls.current[index(BlockId::Ad104)]);

  blocks().GetClick(BlockId::Sys);
  device.channel.sendNextCmd();
  // An empty payload is no read, so Sys stays blank and cannot be written.
  answer(Bytes{});  // a bare acknowledgement
  EXPECT_EQ(cells(BlockId::Sys)[0], "");
  EXPECT_THROW(blocks().SetClick(BlockId::Sys), RequestRefused);
  device.channel.sendNextCmd();
  EXPECT_TRUE(lan2().writes.empty());
}

TEST_F(ConfigBlocksTest, GetPesoOnShowsTheSixCountersInEdit5) {
  device.pesoCounters.GetPesoOnClick();
  device.channel.sendNextCmd();
  EXPECT_EQ(lan2().writes.at(0).at(7), 34);
  // The 12 bytes are six 16-bit little-endian counters: 01 00 = 1, FF FF = 65535, 00 01 = 256, 03
  // 00 = 3, 00 00 = 0 and 10 27 = 10000.
  EXPECT_TRUE(answer(hex("01 00 FF FF 00 01 03 00 00 00 10 27")).empty());
  EXPECT_EQ(device.pesoCounters.controls.edit5, "R1 Ow65535 Id256 St3 IdCk0 IdO10000");
}

// A block read whose reply is lost is asked for once more; a second silence ends
// it, the page names the button, and the next request goes out.
TEST_F(ConfigBlocksTest, ABlockReadWhoseReplyIsLostIsRetriedOnceThenNamed) {
  blocks().GetClick(BlockId::Comm);
  blocks().GetClick(BlockId::Sys);
  device.channel.sendNextCmd();
  // Code 22 is the Comm read; after one silence the same request is sent once more.
  EXPECT_EQ(sentCodes(), std::vector<int>{22});
  silence();
  EXPECT_EQ(sentCodes(), std::vector<int>{22});
  silence();
  EXPECT_EQ(blocks().controls.message, "GetComm: no reply");
  // The second silence ends the Comm read, and the queued Sys read (52) follows.
  EXPECT_EQ(sentCodes(), std::vector<int>{52});
  EXPECT_EQ(cells(BlockId::Comm).front(), "");  // nothing was read into it
}

// The link is cut while "SetAllPar" writes a loaded backup, at several
// blocks: the page says which blocks hold the file's values and which were
// not written, the outcome says the link was lost, the grids keep the file's
// values and the same click writes all six.
TEST_F(ConfigBlocksTest, AStoppedSetAllParSaysWhereAndARetryWritesTheFileAgain) {
  BlockValues image = zeroedBlocks();
  for (BlockId id : kBackupOrder)
    for (size_t i = 0; i < image[index(id)].size(); ++i)
      image[index(id)][i] = static_cast<uint32_t>(0x100u * (index(id) + 1) + i);
  const std::string path = dir.file("b.bin");
  const Bytes file = encodeBlockBackup(image);
  writeWhole(path, std::string(file.begin(), file.end()));
  auto block = [](size_t n) { return std::string(blockLayout(kBackupOrder[n]).block); };
  const struct Case {
    size_t answered;  // block writes answered before the cut
    std::string notice;
  } cases[] = {
      {0, "Writing stopped at block 1 of 6 (link lost): block 1 (" + block(0) +
              ") was sent without a reply, so it may or may not hold the values from b.bin; blocks "
              "2-6 were not "
              "written"},
      {2,
       "Writing stopped at block 3 of 6 (link lost): blocks 1-2 hold the values from b.bin; "
       "block 3 (" +
           block(2) +
           ") was sent without a reply, so it may or may not hold them; blocks 4-6 were not "
           "written"},
      {5,
       "Writing stopped at block 6 of 6 (link lost): blocks 1-5 hold the values from b.bin; "
       "block 6 (" +
           block(5) + ") was sent without a reply, so it may or may not hold them"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answered);
    // The file is loaded again on every pass, so each case starts from the same image.
    ASSERT_TRUE(blocks().GetParFileClick(path));
    EXPECT_EQ(blocks().sourceDescribed(), "the values loaded from b.bin at 10:59");
    blocks().SetAllParClick();
    device.channel.sendNextCmd();
    for (size_t n = 0; n < c.answered; ++n) answer();
    // Closing the socket after n answered writes leaves write n+1 sent without a reply and the
    // later writes not sent at all.
    lan2().close();
    EXPECT_EQ(blocks().controls.notice, c.notice);
    EXPECT_EQ(blocks().lastOutcome().stop, OperationStop::LinkLost);

    connectMain();
    device.channel.clearQueue();
    // The notice survives the reconnect and is cleared only by the next SetAllPar.
    EXPECT_EQ(blocks().controls.notice, c.notice);
    blocks().SetAllParClick();
    EXPECT_EQ(blocks().controls.notice, "");
    device.channel.sendNextCmd();
    for (BlockId id : kBackupOrder) {
      Bytes want;
      for (uint32_t v : image[index(id)]) putLe32(want, v);
      // The retry sends all six blocks with the file's values, which the grids kept through the
      // cut.
      EXPECT_EQ(answer(), want) << blockLayout(id).block;
    }
    EXPECT_TRUE(blocks().lastOutcome().done());
  }
  // A block read since names its own source beside the file's.
  blocks().GetClick(BlockId::Sys);
  device.channel.sendNextCmd();
  answer(counting(blockLayout(BlockId::Sys).values, 7));
  // In backup order Sys is block 4, so after its read it is named apart from the five blocks that
  // still hold the file's values.
  EXPECT_EQ(blocks().sourceDescribed(),
            "the values loaded from b.bin at 10:59 (" + block(0) + ", " + block(1) + ", " +
                block(2) + ", " + block(3) + ", " + block(5) +
                ") and the values read from the device at 10:59 (" + block(4) + ")");
}
