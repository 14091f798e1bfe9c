/*
 * Checks which of the six configuration blocks count as filled as main-port replies and backup
 * files arrive, and so whether a block backup may be written. A block is filled by a reply to its
 * read code whose payload is at least the block's size, or by loading a whole backup image.
 * missing() lists the unfilled blocks in backup order. blockBackupRefusal turns a non-empty list
 * into a message naming the Get buttons to press, and gives nothing for an empty list.
 */
#include "config/block_backup_refusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "config/block_backup_file.h"
#include "support/link_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// What reaches the blocks: a reply of the main port with a payload of this
// many bytes, or (code 0) a block backup loaded from a file.
struct Event {
  Cmd code;
  size_t bytes;
};
// ReplyCodeOnly is not the read code of any block here, so it marks a file load rather than a
// reply.
constexpr Event kLoaded{Cmd::ReplyCodeOnly, 0};

struct Case {
  const char* name;
  std::vector<Event> events;
  std::vector<BlockId> missing;  // in the order of the backup file
};

size_t bytesOf(BlockId id) { return blockLayout(id).bytes(); }
Cmd readCode(BlockId id) { return blockLayout(id).readCode; }

// The expected lists follow kBackupOrder, which starts Comm, Zero, ProdPar, Ad104, Sys, Sorter, as
// the one-block case shows. In these cases a fill is kept: a later short reply, or a short read
// after a load, leaves the block filled.
std::vector<Case> cases() {
  using enum BlockId;
  const std::vector<BlockId> all(kBackupOrder.begin(), kBackupOrder.end());
  std::vector<Event> everyRead;
  for (BlockId id : kBackupOrder) everyRead.push_back({readCode(id), bytesOf(id)});
  return {
      {"nothing read", {}, all},
      {"one block read", {{readCode(Zero), bytesOf(Zero)}}, {Comm, ProdPar, Ad104, Sys, Sorter}},
      {"every block read", everyRead, {}},
      {"a short reply does not fill its block", {{readCode(Sys), bytesOf(Sys) - 1}}, all},
      {"a short reply after a whole one keeps what was read",
       {{readCode(Sys), bytesOf(Sys)}, {readCode(Sys), 4}},
       {Comm, Zero, ProdPar, Ad104, Sorter}},
      {"a longer reply fills it",
       {{readCode(Sorter), bytesOf(Sorter) + 8}},
       {Comm, Zero, ProdPar, Ad104, Sys}},
      {"write replies and other codes fill nothing",
       {{blockLayout(Comm).writeCode, bytesOf(Comm)},
        {Cmd::ReadParTableList, 200},
        {Cmd::StatusPoll, 56}},
       all},
      {"a loaded backup fills all six", {kLoaded}, {}},
      {"a short read after a load keeps the load", {kLoaded, {readCode(Ad104), 0}}, {}},
  };
}

struct BlockFilledTest : LinkFixture, ::testing::WithParamInterface<Case> {
  ConfigBlocks& blocks() { return device.configBlocks; }
};

// Bytes run 1, 2, 3 and so on, so a payload is not all zeros; the value wraps, making byte 255
// zero.
Bytes payloadOf(size_t bytes) {
  Bytes out(bytes);
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(i + 1);
  return out;
}

}  // namespace

// The replies come through the main port as the device sends them.
TEST_P(BlockFilledTest, FollowsReadsAndLoads) {
  // Each reply goes through ask, so it is handled as the answer to a request just sent. A load
  // passes a zero image of the full backup size.
  connectMain();
  for (const Event& e : GetParam().events) {
    if (e.code == Cmd::ReplyCodeOnly)
      blocks().takeBackupImage(Bytes(kBlockBackupSize), "backup.bin");
    else
      ask(codeNumber(e.code), payloadOf(e.bytes));
  }
  EXPECT_EQ(blocks().missing(), GetParam().missing);
  for (BlockId id : kBackupOrder) {
    const bool missing = std::find(GetParam().missing.begin(), GetParam().missing.end(), id) !=
                         GetParam().missing.end();
    EXPECT_EQ(blocks().filled(id), !missing) << blockLayout(id).block;
  }
  // A refusal exists exactly when some block is missing.
  EXPECT_EQ(blockBackupRefusal(blocks().missing()).has_value(), !GetParam().missing.empty());
}

// Test names may hold only letters, digits and underscores, so every other character of the case
// name becomes an underscore.
INSTANTIATE_TEST_SUITE_P(Events, BlockFilledTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The message lists the missing blocks' Get buttons in the order given, joined by commas and a
// final "and", and names no filled block.
TEST(BlockBackupRefusal, NamesTheGetButtonsOfTheMissingBlocksAndWhy) {
  using enum BlockId;
  EXPECT_FALSE(blockBackupRefusal({}).has_value());
  const std::string one = blockBackupRefusal({Sys}).value();
  EXPECT_NE(one.find("read GetSys first"), std::string::npos) << one;
  EXPECT_NE(one.find("zeros"), std::string::npos) << one;
  const std::string three = blockBackupRefusal({Comm, Zero, Sorter}).value();
  EXPECT_NE(three.find("read GetComm, GetZero and GetSorter first"), std::string::npos) << three;
  EXPECT_EQ(three.find("GetSys"), std::string::npos) << three;
}
