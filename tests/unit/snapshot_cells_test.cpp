// Snapshot comparisons by named cells, and the texts a snapshot file cannot hold.
#include "snapshot/snapshot_cells.h"

#include <gtest/gtest.h>

#include "config/user_list_file.h"
#include "peripherals/reject_text_file.h"

using namespace vantor;

namespace {

TEST(SnapshotCells, DifferencesNameEachCellAndHideSecrets) {
  const NamedCells device = {{"T a", "1"},
                             {"T b", "2"},
                             {"T b", "3"},
                             {"only device", "4"},
                             {"user 1 password", "abc", true}};
  const NamedCells file = {{"T a", "1"},
                           {"T b", "2"},
                           {"T b", "9"},
                           {"user 1 password", "abd", true},
                           {"only file", "\"x\""}};
  const std::vector<CellDifference> expected = {
      {"tables", "T b", "3", "9"},  // the second cell of the name with the second
      {"tables", "only device", "4", "(none)"},
      {"tables", "user 1 password", "(hidden)", "(hidden)"},
      {"tables", "only file", "(none)", "\"x\""},
  };
  EXPECT_EQ(cellDifferences("tables", device, file), expected);
  EXPECT_TRUE(cellDifferences("tables", file, file).empty());
  EXPECT_EQ(expected[0].text(), "tables: T b: device 3, snapshot 9");
  EXPECT_EQ(expected[0].text({"a/", "b/"}), "tables: T b: a/ 3, b/ 9");
  EXPECT_EQ(cellsNamedIn(device, {{"T b", ""}}), (NamedCells{{"T b", "2"}, {"T b", "3"}}));
}

TEST(SnapshotCells, ValuesAreNumbersWhenTheyAreWholeSignedDecimals) {
  const struct {
    const char* text;
    const char* value;
  } cases[] = {{"120", "120"}, {"+07", "7"},       {"-5", "-5"},     {"+-5", "\"+-5\""},
               {"", "\"\""},   {"12a", "\"12a\""}, {" 1", "\" 1\""}, {"Desc1", "\"Desc1\""}};
  for (const auto& c : cases) EXPECT_EQ(cellValue(c.text), c.value) << c.text;
}

TEST(SnapshotFiles, TextsThatWouldNotReadBackAreRefusedAndKeptListsReadBack) {
  RejectTexts texts{"A", "B\nC", "", "", "", "", ""};
  std::string error;
  EXPECT_FALSE(rejectTextsFileText(texts, error));
  EXPECT_NE(error.find("reject text 2"), std::string::npos) << error;
  texts[1] = "B";
  EXPECT_EQ(rejectTextsFileText(texts, error).value_or(""), "A\r\nB\r\n\r\n\r\n\r\n\r\n\r\n");

  UserAccounts accounts;
  accounts[0] = {"adm", "secret", "Admin"};
  accounts[9] = {"op9", "x", "Nine"};
  const std::string without = userListText(accounts, false);
  EXPECT_EQ(without.substr(0, 11), "adm\tAdmin\r\n");
  const std::optional<UserList> kept = parseUserListKept(without, "users.txt", error);
  ASSERT_TRUE(kept) << error;
  EXPECT_FALSE(kept->passwords);
  EXPECT_EQ(kept->accounts[9].name, "Nine");
  EXPECT_EQ(kept->accounts[0].password, "");
  const std::optional<UserList> with =
      parseUserListKept(userListText(accounts, true), "users.txt", error);
  ASSERT_TRUE(with) << error;
  EXPECT_TRUE(with->passwords);
  EXPECT_EQ(with->accounts, accounts);
}

}  // namespace
