/*
 * Drives the user-accounts screen through the link fixture. "Get All" sends command 38 and fills a
 * grid of kUserCount accounts from the 404-byte block it gets back. "Set All" sends command 39
 * with a block built from the grid's logins and names. Its passwords come only from the last read,
 * the password overlay, or accounts set whole. In the block, logins sit at 0 in 6-byte slots,
 * passwords at 60 in 13-byte slots, names at 190 in 21-byte slots, and four device bytes at 400.
 * The tests also cover sending one account as integrator message 554, short replies, hiding
 * account bytes from the logs, and the notices after a write that stops. The last group checks
 * parseUserList on users.txt-style text.
 */
#include <gtest/gtest.h>

#include "config/user_list_file.h"
#include "peripherals/integrator_frame.h"
#include "support/link_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using C = UserLoginsControls;

// A block of accounts "lg<i>", "pw<i>", "name <i>" and device bytes 1 2 3 4.
Bytes deviceBlock() {
  // Fills all ten accounts through UserBlock, then puts 1 2 3 4 into the four device bytes at 400.
  UserBlock b;
  for (size_t i = 0; i < kUserCount; ++i) {
    b.setText(UserBlock::Field::Login, i, "lg" + std::to_string(i));
    b.setText(UserBlock::Field::Password, i, "pw" + std::to_string(i));
    b.setText(UserBlock::Field::Name, i, "name " + std::to_string(i));
  }
  Bytes bytes(b.bytes().begin(), b.bytes().end());
  for (size_t k = 0; k < 4; ++k) bytes[400 + k] = static_cast<uint8_t>(k + 1);
  return bytes;
}

// Reads the zero-terminated text of one slot, stopping at the first zero or after width bytes.
// at() throws if the slot runs past the block.
std::string slotText(const Bytes& block, size_t offset, size_t width) {
  std::string t;
  for (size_t k = offset; k < offset + width && block.at(k) != 0; ++k) t += char(block[k]);
  return t;
}

struct UserLoginsTest : LinkFixture {
  UserLogins& logins() { return device.userLogins; }
  C& controls() { return device.userLogins.controls; }

  UserLoginsTest() { connectMain(); }
  // "Get All" answered with this block.
  void read(const Bytes& block) {
    // Queues the read and sends it, then clears the recorded writes so a later takeWrite() sees
    // only frames written after this reply.
    logins().GetLoginClick();
    device.channel.sendNextCmd();
    lan2().writes.clear();
    lan2().receive(replyFrame(38, block));
  }
  // "Set All": the 404 bytes of the command 39 sent.
  Bytes written() {
    logins().SetLoginClick();
    device.channel.sendNextCmd();
    const Bytes frame = lan2().takeWrite();
    // Byte 7 of a frame is the command. The payload sits between the 8-byte header and the 3-byte
    // trailer of checksum and ETX.
    EXPECT_EQ(frame.at(7), 39);
    EXPECT_EQ(frame.size(), 8u + kUserBlockSize + 3u);
    return Bytes(frame.begin() + 8, frame.end() - 3);
  }
  void typePassword(int row, const std::string& text) {
    // Selects the row, then clicks its password cell to open the overlay, then leaves the overlay
    // with text, passing true.
    logins().LoginUserTabSelectCell(row);
    logins().LoginUserTabClick(C::kPasswordColumn, {});
    logins().PswSelExit(text, true);
  }
};

}  // namespace

TEST_F(UserLoginsTest, ReadShowsHeadersAccountsAndMasks) {
  EXPECT_EQ(controls().grid[0][1], "Login");
  EXPECT_EQ(controls().grid[0][2], "Password");
  EXPECT_EQ(controls().grid[0][3], "Nome");
  EXPECT_EQ(controls().grid[1][1], "") << "empty until the first read";
  read(deviceBlock());
  for (size_t r = 1; r <= kUserCount; ++r) {
    EXPECT_EQ(controls().grid[r][0], std::to_string(r));
    EXPECT_EQ(controls().grid[r][1], "lg" + std::to_string(r - 1));
    // Passwords from a read are always shown as "++++", whatever their length.
    EXPECT_EQ(controls().grid[r][2], "++++");
    EXPECT_EQ(controls().grid[r][3], "name " + std::to_string(r - 1));
  }
  typePassword(4, "secret");
  // A typed password shows as seven stars even though "secret" has six letters, and other rows
  // stay as they were.
  EXPECT_EQ(controls().grid[4][2], "*******");
  EXPECT_EQ(controls().grid[3][2], "++++");
  // With VisSgn ticked, the next read and the next entry show passwords in clear.
  logins().VisSgnClick(true);
  EXPECT_EQ(controls().grid[4][2], "*******") << "ticking does not redraw";
  typePassword(2, "clear");
  EXPECT_EQ(controls().grid[2][2], "clear");
  read(deviceBlock());
  // Row 5 holds account 4, so its password "pw4" is shown in clear after the next read.
  EXPECT_EQ(controls().grid[5][2], "pw4");
}

TEST_F(UserLoginsTest, SetAllTakesLoginsAndNamesFromTheGridPasswordsOnlyFromReadOrOverlay) {
  read(deviceBlock());
  // Row 1 is account 0. Only the first five characters fit the login slot, and the sixth byte is
  // the zero that ends the text.
  logins().setCell(1, C::kLoginColumn, "abcdefgh");  // 8 characters: 5 are sent
  logins().setCell(1, C::kPasswordColumn, "typedInGrid");
  // Row 2 is account 1: the name slot at 190 + 21 gets the first 20 of the 30 characters.
  logins().setCell(2, C::kNameColumn, std::string(30, 'n'));
  // Row 3 is account 2: the password slot at 60 + 2 * 13.
  typePassword(3, "0123456789abcdef");  // 16 characters: 12 kept
  const Bytes block = written();
  EXPECT_EQ(slotText(block, 0, 6), "abcde");
  EXPECT_EQ(block[5], 0);
  EXPECT_EQ(slotText(block, 60, 13), "pw0") << "the grid's password column is ignored";
  EXPECT_EQ(slotText(block, 190 + 21, 21), std::string(20, 'n'));
  EXPECT_EQ(slotText(block, 60 + 2 * 13, 13), "0123456789ab");
  // Row 10 was not edited, so account 9 goes back with the login read from the device.
  EXPECT_EQ(slotText(block, 6 * 9, 6), "lg9");
  EXPECT_EQ(Bytes(block.begin() + 400, block.end()), (Bytes{1, 2, 3, 4}))
      << "the device's bytes go back as received";
}

TEST_F(UserLoginsTest, OverlayLeftWithoutTypingKeepsThePassword) {
  read(deviceBlock());
  logins().LoginUserTabSelectCell(2);
  logins().LoginUserTabClick(C::kPasswordColumn, {});
  // Leaving the overlay with empty text and false keeps both the mask and the password that was
  // read.
  logins().PswSelExit("", false);
  EXPECT_EQ(controls().grid[2][2], "++++");
  EXPECT_EQ(slotText(written(), 60 + 13, 13), "pw1");
}

TEST_F(UserLoginsTest, OverlayIsPlacedOverThePasswordCellAndHiddenByOtherColumns) {
  GridCellPlace p;
  p.gridLeft = 10, p.gridTop = 30, p.cellLeft = 183, p.cellTop = 61;
  p.cellWidth = 119, p.cellHeight = 20, p.lineWidth = 1;
  controls().pswSel.text = "old";
  logins().LoginUserTabClick(C::kPasswordColumn, p);
  const PswSelOverlay& o = controls().pswSel;
  EXPECT_TRUE(o.visible);
  // 10 (grid) + 183 (cell) + 1 (line) + 1 gives 195. The top is 30 + 61 + 1 = 92, and the height
  // is the cell's 20 plus the line's 1.
  EXPECT_EQ(o.left, 10 + 183 + 1 + 1);
  EXPECT_EQ(o.top, 30 + 61 + 1);
  EXPECT_EQ(o.width, 119);
  EXPECT_EQ(o.height, 21);
  EXPECT_EQ(o.text, "") << "shown empty";
  // A click on any other column hides the overlay.
  logins().LoginUserTabClick(C::kNameColumn, p);
  EXPECT_FALSE(controls().pswSel.visible);
}

TEST_F(UserLoginsTest, SetSelUserSendsMessage554ButMemo10DoesNotShowIt) {
  // With recOpen set, the second LanOnClick connects again, now with the integrator port open.
  device.connection.controls.recOpen = true;
  device.connection.LanOnClick();
  device.connection.LanOnClick();  // reconnect with the integrator link
  connectMain();
  portRec().connect();
  read(deviceBlock());
  logins().LoginUserTabSelectCell(3);
  // The selected row is shown as its number, which is one more than the account index.
  EXPECT_EQ(controls().lSelUser, "3");
  logins().setCell(3, C::kLoginColumn, "longlogin");
  // Account 2 is queued with its login cut to five characters. It goes out on the next tick of
  // relTim.
  logins().SetSelLogClick();
  std::vector<IntegratorTraffic> seen;
  // Collects only the integrator traffic raised during that one tick.
  const auto id =
      device.integrator.onTraffic.connect([&](const IntegratorTraffic& t) { seen.push_back(t); });
  relTim().fire();
  device.integrator.onTraffic.disconnect(id);
  ASSERT_EQ(portRec().writes.size(), 1u);
  const Bytes frame = portRec().takeWrite();
  // Drops the frame's first byte and its last two, leaving the tab-separated message text. The
  // password "pw2" goes out in it.
  EXPECT_EQ(std::string(frame.begin() + 1, frame.end() - 2), "554\t1\t2\tlongl\tpw2\tname 2");
  const BoundedLog& memo = device.integrator.controls.memo10;
  ASSERT_FALSE(memo.empty());
  EXPECT_EQ(memo.back(), "554\t(user account, not shown)");
  // The memo never holds the password, on any line.
  for (const std::string& line : memo) EXPECT_EQ(line.find("pw2"), std::string::npos) << line;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "554\t(user account, not shown)");
}

TEST_F(UserLoginsTest, AShortReplyChangesNoAccountAndIsReported) {
  read(deviceBlock());
  size_t shortCode = 0, have = 0, wanted = 0;
  const auto id = device.channel.onShortReply.connect([&](Cmd code, size_t h, size_t w) {
    shortCode = static_cast<size_t>(codeNumber(code)), have = h, wanted = w;
  });
  const Bytes full = deviceBlock();
  // 70 bytes cover the 60 login bytes and 10 bytes of password 0.
  read(Bytes(full.begin(), full.begin() + 70));  // logins and most of password 0
  device.channel.onShortReply.disconnect(id);
  EXPECT_EQ(shortCode, 38u);
  EXPECT_EQ(have, 70u);
  EXPECT_EQ(wanted, kUserBlockSize);
  const UserAccounts a = logins().accounts();
  EXPECT_EQ(a[9].login, "lg9");
  // A short reply changes no account, so what the first read gave stays whole.
  EXPECT_EQ(a[1].password, "pw1") << "the earlier read is kept whole";
  EXPECT_EQ(a[0].name, "name 0");
  EXPECT_EQ(controls().grid[10][3], "name 9");
  EXPECT_EQ(controls().message, "Get All: short reply");
  // The error bar gives the command, the bytes received and the bytes wanted.
  EXPECT_EQ(shell().errorBar[1], "Short reply 38: 70 of 404 bytes");
}

TEST_F(UserLoginsTest, TrafficLogHidesTheAccountsBothWays) {
  read(deviceBlock());
  written();
  ASSERT_GE(device.traffic.size(), 3u);
  const std::string all = device.traffic.text();
  // Both the block that came back and the block sent are logged as a byte count only.
  EXPECT_NE(all.find("(404 bytes, not shown)"), std::string::npos) << all;
  EXPECT_EQ(all.find("70 77 30"), std::string::npos) << "a password's bytes: " << all;
}

TEST_F(UserLoginsTest, SnapshotInterfaceReadsSetsAndWritesTheTen) {
  int reads = 0;
  // done() is added up as 0 or 1, so reads counts finished operations.
  const auto id = logins().onOutcome.connect([&](const OperationOutcome& o) { reads += o.done(); });
  logins().readAccounts();
  device.channel.sendNextCmd();
  // readAccounts queues command 38 and nothing else.
  EXPECT_EQ(sentCodes(), std::vector<int>{38});
  lan2().receive(replyFrame(38, deviceBlock()));
  EXPECT_EQ(reads, 1);
  logins().onOutcome.disconnect(id);
  UserAccounts accounts = logins().accounts();
  accounts[7] = {"new", "newpass", "New Name"};
  logins().setAccounts(accounts);
  const Bytes block = written();
  EXPECT_EQ(slotText(block, 6 * 7, 6), "new");
  EXPECT_EQ(slotText(block, 60 + 13 * 7, 13), "newpass");
  EXPECT_EQ(slotText(block, 190 + 21 * 7, 21), "New Name");
  // Accounts not changed in the snapshot keep the values from the read.
  EXPECT_EQ(slotText(block, 60, 13), "pw0");
  lan2().receive(replyFrame(39, {}));

  RequestEnd ended = RequestEnd::Refused;
  bool told = false;
  const auto endId = logins().onOutcome.connect([&](const OperationOutcome& o) {
    ended = o.request, told = o.stop == OperationStop::Request && o.operation == "Get All";
  });
  logins().readAccounts();
  device.channel.sendNextCmd();
  // Two silent periods in a row end the read with NoReply, reported as a request stop of "Get
  // All".
  silence();
  silence();
  logins().onOutcome.disconnect(endId);
  EXPECT_TRUE(told);
  EXPECT_EQ(ended, RequestEnd::NoReply);
}

TEST_F(UserLoginsTest, DisconnectMarksTheGridNotCurrent) {
  read(deviceBlock());
  EXPECT_TRUE(controls().current);
  // Dropping the link marks the grid as no longer matching the device.
  device.connection.LanOffClick();
  EXPECT_FALSE(controls().current);
}

TEST(UserListFile, AcceptsTenLinesWithEitherLineEnd) {
  std::string lf, crlf;
  for (int i = 0; i < 10; ++i) {
    const std::string line = "u" + std::to_string(i) + "\tp\tName " + std::to_string(i);
    lf += line + "\n";
    crlf += line + "\r\n";
  }
  // Drops the last "\n": a final line with no line end is still accepted.
  lf.pop_back();  // no last line end
  for (const std::string& content : {lf, crlf}) {
    UserAccounts a;
    std::string error;
    ASSERT_TRUE(parseUserList(content, "f", a, error)) << error;
    EXPECT_EQ(a[9], (UserAccount{"u9", "p", "Name 9"}));
  }
}

TEST(UserListFile, RefusesWithTheLineNumber) {
  // Each case turns one line of a valid ten-line file bad, or gets the line count wrong. Each
  // error names the file "f" and, where it applies, the line.
  const std::string ten = "a\tb\tc\n";
  struct Case {
    std::string content;
    std::string expected;
  };
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += ten;
  const Case cases[] = {
      {nine, "f has 9 lines; a user list has exactly 10"},
      {nine + ten + ten, "f has more than 10 lines"},
      {nine + "sixsix\tb\tc\n", "f line 10: login of 6 characters; at most 5"},
      {"a\t1234567890123\tc\n" + nine, "f line 1: password of 13 characters; at most 12"},
      {ten + "a\tb\t" + std::string(21, 'x') + "\n" + nine.substr(ten.size()),
       "f line 2: name of 21 characters; at most 20"},
      {ten + ten + "a\tb\n" + nine.substr(2 * ten.size()),
       "f line 3: 2 fields; login, password and name are three"},
      {std::string("a\0\tb\tc\n", 7) + nine, "f line 1: login holds a zero byte"},
      {ten + "a\tb\tc\r" + nine.substr(ten.size()),
       "f: line 2 holds a CR not followed by LF (lines end in LF or CR LF, never in CR alone)"},
      {"a\tb\tc",
       "f: no line end in the whole file, yet it holds several fields (lines end in LF or CR LF)"},
  };
  for (const Case& c : cases) {
    UserAccounts a;
    // A marker that shows a refused file leaves the accounts untouched.
    a[0].login = "keep";
    std::string error;
    EXPECT_FALSE(parseUserList(c.content, "f", a, error)) << c.expected;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(a[0].login, "keep") << "unchanged when refused";
  }
}

// "Set All" before any read would send the empty starting block over all ten
// accounts: it is refused and nothing is queued, also after a read that failed.
// A read, or accounts set whole, make it possible.
TEST_F(UserLoginsTest, SetAllBeforeAnyReadIsRefusedAndSendsNothing) {
  // Nothing has been read or set yet, so the empty starting block is refused here.
  EXPECT_THROW(logins().SetLoginClick(), RequestRefused);
  logins().GetLoginClick();
  device.channel.sendNextCmd();
  lan2().writes.clear();
  // Arguments 7 and 0x15 make this reply a refusal by the device.
  lan2().receive(replyFrame(38, deviceBlock(), 7, 0x15));  // refused by the device
  try {
    logins().SetLoginClick();
    ADD_FAILURE() << "Set All was taken";
  } catch (const RequestRefused& e) {
    EXPECT_NE(std::string(e.what()).find("Get All"), std::string::npos) << e.what();
  }
  // The queue is empty, so sending writes nothing.
  device.channel.sendNextCmd();
  EXPECT_TRUE(lan2().writes.empty());

  read(deviceBlock());
  // After a good read the write goes ahead, with account 1's login in its slot at offset 6.
  EXPECT_EQ(slotText(written(), 6, 6), "lg1");
}

TEST_F(UserLoginsTest, AccountsSetWholeMayBeWrittenWithoutARead) {
  UserAccounts accounts;
  accounts[2] = {"ab", "cd", "Ef"};
  logins().setAccounts(accounts);
  // Account 2's slot is at 6 * 2. The other accounts go as the empty values set whole.
  EXPECT_EQ(slotText(written(), 6 * 2, 6), "ab");
}

// A "Set All" of the accounts of users.txt that ends without its reply leaves
// a notice that the device may or may not hold them; a read the user did not
// start leaves those accounts in the grid, and a retry writes them and clears
// the notice. A read the user starts drops them.
TEST_F(UserLoginsTest, ASetAllThatStopsLeavesANoticeAndARetryWritesTheFileAgain) {
  // Puts an "f" in front of every login so values from the file can be told apart from the
  // device's values.
  read(deviceBlock());
  UserAccounts file = logins().accounts();
  for (UserAccount& a : file) a.login = "f" + a.login;
  // The fixed clock gives the "09:30" in the value source.
  seams.clockImpl.local.hour = 9;
  seams.clockImpl.local.minute = 30;
  enum class Stop { LinkLost, LinkLostUnsent, Silence, Refused };
  struct Case {
    Stop stop;
    const char* notice;
  };
  const Case cases[] = {
      {Stop::LinkLost,
       "Writing stopped (link lost): the accounts were sent without a reply, so the device may "
       "or may not hold the values from users.txt"},
      {Stop::LinkLostUnsent,
       "Writing stopped (link lost): the accounts were not sent, so the device does not hold the "
       "values from users.txt"},
      {Stop::Silence,
       "Writing stopped (no reply): the accounts were sent without a reply, so the device may "
       "or may not hold the values from users.txt"},
      {Stop::Refused,
       "Writing stopped (refused): the device refused the accounts, so it does not hold the "
       "values from users.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    logins().setAccounts(file, "users.txt");
    logins().SetLoginClick();
    // In the unsent case the link fails while command 39 is still in the queue.
    if (c.stop != Stop::LinkLostUnsent) device.channel.sendNextCmd();
    lan2().writes.clear();
    if (c.stop == Stop::LinkLost || c.stop == Stop::LinkLostUnsent) {
      // The link fails, the reconnect timer fires, and the main link is connected again.
      lan2().fail();
      reconnect().fire();
      connectMain();
    } else if (c.stop == Stop::Silence) {
      silence();
      silence();
    } else {
      // A reply with code 0 is the device's refusal here.
      lan2().receive(replyFrame(0, {}));
    }
    EXPECT_EQ(controls().notice, c.notice);
    EXPECT_EQ(logins().valueSource().described(), "the values loaded from users.txt at 09:30");
    EXPECT_FALSE(logins().lastOutcome().done());
    EXPECT_EQ(logins().lastOutcome().operation, "Set All");
    // Empties the queue and the recorded writes, so the snapshot read starts from nothing.
    device.channel.clearQueue();
    lan2().writes.clear();
    // A read the user did not start keeps the file's accounts in the grid and keeps the notice.
    logins().readAccounts();  // not the user's: a snapshot's
    device.channel.sendNextCmd();
    lan2().writes.clear();
    lan2().receive(replyFrame(38, deviceBlock()));
    EXPECT_EQ(controls().grid[1][C::kLoginColumn], "flg0");
    EXPECT_EQ(controls().notice, c.notice);
    // The retry writes the file's accounts again, not the ones just read.
    const Bytes block = written();
    EXPECT_EQ(slotText(block, 0, 6), "flg0");
    EXPECT_EQ(slotText(block, 6 * 9, 6), "flg9");
    // The reply to 39 ends the write: the notice clears and the outcome is done.
    lan2().receive(replyFrame(39, {}));
    EXPECT_EQ(controls().notice, "");
    EXPECT_TRUE(logins().lastOutcome().done());
  }
  logins().setAccounts(file, "users.txt");
  logins().SetLoginClick();
  device.channel.sendNextCmd();
  silence();
  silence();
  seams.clockImpl.local.minute = 31;
  // A read the user starts drops the file's values: the notice clears, and the source and the time
  // show the device read.
  read(deviceBlock());
  EXPECT_EQ(controls().notice, "");
  EXPECT_EQ(controls().grid[1][C::kLoginColumn], "lg0");
  EXPECT_EQ(logins().valueSource().described(), "the values read from the device at 09:31");
}
