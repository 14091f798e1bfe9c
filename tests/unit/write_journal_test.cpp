// The write journal: one CR LF line per write operation, appended and
// flushed; passwords never in it; a journal that cannot be written is said
// once and keeps no write from going out.
#include "app/write_journal.h"

#include <gtest/gtest.h>

#include "config/user_block.h"
#include "par_tables_fixture.h"
#include "support/link_fixture.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Builds one fixed entry whose outcome varies by test, so a test can compare a recorded line with
// journalLine() of the same entry without spelling out every field.
JournalEntry entry(std::string outcome) {
  JournalEntry e;
  e.epochUs = 1797212405000000;  // 2026-12-14 01:40:05 UTC
  e.device = "127.0.0.9 V8.10";
  e.operation = "Save Tab";
  e.source = "command line";
  e.outcome = std::move(outcome);
  // These two changes come out in the line joined by "; ", as the first test expects.
  e.changes = {"Pesagem PesoAlvo 450 -> 500", "Pesagem Filtro 3 -> 4"};
  return e;
}

// Fills every one of the kUserCount accounts. Only index 2, shown to users as user 3, gets the
// given password, so a later search for "secret" can find only that password.
Bytes accountsBlock(const std::string& password3) {
  UserBlock b;
  for (size_t i = 0; i < kUserCount; ++i) {
    b.setText(UserBlock::Field::Login, i, "lg" + std::to_string(i));
    b.setText(UserBlock::Field::Password, i, i == 2 ? password3 : "pw" + std::to_string(i));
    b.setText(UserBlock::Field::Name, i, "name " + std::to_string(i));
  }
  return Bytes(b.bytes().begin(), b.bytes().end());
}

}  // namespace

// The expected line shows the rules. The time is printed as UTC with a trailing Z. The six fields
// are split by tabs. In the outcome, a tab becomes a space and CR and LF each become a space, so
// "written:\t5 values\r\n" ends as "written: 5 values  ". The changes are joined by "; ". The line
// ends in CR LF.
TEST(WriteJournalTest, ALineHoldsSixFieldsAndEndsInCrLf) {
  EXPECT_EQ(journalLine(entry("Table Pesagem written:\t5 values\r\n")),
            "2026-12-14 01:40:05Z\t127.0.0.9 V8.10\tSave Tab\tcommand line\t"
            "Table Pesagem written: 5 values  \tPesagem PesoAlvo 450 -> 500; Pesagem Filtro 3 -> "
            "4\r\n");
}

// The older line must still come first, and each record() that succeeds returns true and adds
// exactly its own line after it.
TEST(WriteJournalTest, LinesAreAppendedAndTheFileIsNeverRewritten) {
  TempDir dir;
  writeWhole(dir.file("journal.log"), "an older line\r\n");
  WriteJournal journal;
  journal.setPath(dir.file("journal.log"));
  EXPECT_TRUE(journal.record(entry("first")));
  EXPECT_TRUE(journal.record(entry("second")));
  EXPECT_EQ(readWhole(dir.file("journal.log")),
            "an older line\r\n" + journalLine(entry("first")) + journalLine(entry("second")));
}

struct JournalOnDeviceTest : LinkFixture {
  TempDir dir;
  std::vector<std::string> problems;
  JournalOnDeviceTest() {
    // Every problem message is kept, so a test can count how often an unwritable journal was
    // reported.
    device.journal.onProblem.connect([this](const std::string& p) { problems.push_back(p); });
    connectMain();
  }
  // "Get All" answered with `block`, then "Set All" of the accounts with user
  // 3's password changed; returns the code of the request sent.
  int setAllWithAnotherPassword() {
    device.userLogins.GetLoginClick();
    device.channel.sendNextCmd();
    // Clearing here means takeWrite() below returns the Set All request and not the Get All one.
    lan2().writes.clear();
    lan2().receive(replyFrame(38, accountsBlock("secret1")));
    UserAccounts accounts = device.userLogins.accounts();
    // Index 2 is user 3 and index 4 is user 5 in the journal, which numbers users from 1.
    accounts[2].password = "secret2";
    accounts[4].name = "Ana";
    device.userLogins.setAccounts(accounts);
    device.userLogins.writeAccounts();
    device.channel.sendNextCmd();
    const Bytes frame = lan2().takeWrite();
    // The empty reply with code 39 completes the write, which is when the journal line is
    // expected.
    lan2().receive(replyFrame(39, {}));
    return frame.at(7);
  }
};

TEST_F(JournalOnDeviceTest, APasswordChangeIsNamedButNeitherPasswordIsWritten) {
  device.journal.setPath(dir.file("journal.log"));
  device.journalFeed.source = "command line";
  EXPECT_EQ(setAllWithAnotherPassword(), 39);
  const std::string journal = readWhole(dir.file("journal.log"));
  EXPECT_NE(journal.find("\tSet All\tcommand line\tSet All: the 10 accounts written\t"
                         "user 3 password changed; user 5 name \"name 4\" -> \"Ana\"\r\n"),
            std::string::npos)
      << journal;
  // Searching the whole text for "secret" checks that neither the old password "secret1" nor the
  // new "secret2" was written.
  EXPECT_EQ(journal.find("secret"), std::string::npos) << journal;
  EXPECT_TRUE(problems.empty());
}

TEST_F(JournalOnDeviceTest, AnUnwritableJournalIsSaidOnceAndTheWritesStillGoOut) {
  // The journal's folder would have to be this existing file, so the path can never be created.
  writeWhole(dir.file("a file"), "not a folder");  // nor can it become one
  device.journal.setPath(dir.file("a file/journal.log"));
  EXPECT_EQ(setAllWithAnotherPassword(), 39);
  // A second round of writes checks that the failure is reported only once. Both rounds still send
  // code 39, so a failing journal does not hold a write back.
  EXPECT_EQ(setAllWithAnotherPassword(), 39);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("journal.log cannot be written"), std::string::npos) << problems[0];
}

using TablesJournalTest = ParTablesFixture;

TEST_F(TablesJournalTest, SaveTabNamesEachChangedValueOldToNew) {
  TempDir dir;
  device.journal.setPath(dir.file("journal.log"));
  readAll();
  page().listTabsIndex = 0;
  tables().showTable(0);
  // Changes the first row of the table from 500 to 600.
  page().gridParTabs[0].value = "600";
  tables().SaveParClick();
  // The device is served here because the Save Tab line is only expected after the device has
  // answered.
  serve();
  const std::string journal = readWhole(dir.file("journal.log"));
  EXPECT_NE(journal.find("\tSave Tab\twindow\tTable Pesagem written: 5 values\tPesagem Alvo 500 -> "
                         "600\r\n"),
            std::string::npos)
      << journal;
}
