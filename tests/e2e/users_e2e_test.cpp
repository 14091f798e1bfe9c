// vantorctl's users command against rw4000-sim over loopback: what it prints,
// that a written list is what the device keeps, and that a refused file
// writes nothing. Each test has its own address of loopback::kUsersE2e.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <string>

#include "processes.h"
#include "support/loopback_addresses.h"

using namespace vantor::e2e;

using namespace vantor::test;

namespace {

// Truncate replaces any earlier contents. A failed open marks the test failed but returns only
// from this helper, so the calling test goes on.
void writeFile(const QString& path, const std::string& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

CtlResult ctl(const char* host, QStringList args) {
  return runCtl(QStringList{"--host", host} + args);
}

// The simulator's own ten accounts, as `users show` prints them.
const std::string kSimAccounts =
    "1\tadmin\tAdministrador\n2\top1\tOperador Linha 1\n3\top2\tOperador Linha 2\n4\t\t\n"
    "5\tmanut\tManutencao\n6\tqual\tQualidade\n7\t\t\n8\t\t\n9\ttec\tTecnico de Servico\n10\t\t\n";

}  // namespace

TEST(UsersE2E, ShowPrintsTenRowsAndPasswordsOnlyWhenAsked) {
  SimProcess sim(loopback::kUsersE2e.host(0));
  ASSERT_TRUE(sim.ready());
  const CtlResult plain = ctl(loopback::kUsersE2e.host(0), {"users", "show"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // The plain listing has three columns: slot, login and name. Empty slots keep their tabs, as
  // slot 4 does.
  EXPECT_EQ(plain.out, kSimAccounts);
  EXPECT_EQ(plain.out.find("velmor2026"), std::string::npos);

  const CtlResult withPasswords =
      ctl(loopback::kUsersE2e.host(0), {"users", "show", "--show-passwords"});
  ASSERT_EQ(withPasswords.exitCode, 0) << withPasswords.err;
  // This keeps the output up to and including its first newline. With no newline, find gives npos,
  // npos + 1 wraps to 0, and the empty string fails the match. The password column sits between
  // login and name.
  EXPECT_EQ(withPasswords.out.substr(0, withPasswords.out.find('\n', 0) + 1),
            "1\tadmin\tvelmor2026\tAdministrador\n");
  // An empty slot now has four fields. The leading newline makes the match start at the beginning
  // of a row.
  EXPECT_NE(withPasswords.out.find("\n4\t\t\t\n"), std::string::npos);

  const CtlResult json = ctl(loopback::kUsersE2e.host(0), {"users", "show", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  ASSERT_TRUE(doc.is_array());
  ASSERT_EQ(doc.size(), 10u);
  // Index 8 is the ninth row, slot 9. Without --show-passwords the object has no password key.
  EXPECT_EQ(doc[8],
            (nlohmann::json{{"slot", 9}, {"login", "tec"}, {"name", "Tecnico de Servico"}}));
  EXPECT_FALSE(doc[0].contains("password"));
  const CtlResult jsonPw =
      ctl(loopback::kUsersE2e.host(0), {"users", "show", "--json", "--show-passwords"});
  ASSERT_EQ(jsonPw.exitCode, 0) << jsonPw.err;
  // Index 1 is slot 2, the account op1.
  EXPECT_EQ(nlohmann::json::parse(jsonPw.out)[1]["password"], "1111");
}

TEST(UsersE2E, SetWritesTheListAndAReadShowsIt) {
  SimProcess sim(loopback::kUsersE2e.host(1));
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const QString path = dir.filePath("users.txt");
  std::string list;
  // Row i becomes slot i + 1. Odd rows end in CRLF and even rows in LF, so the file mixes both
  // line endings.
  for (int i = 0; i < 10; ++i)
    list += "u" + std::to_string(i) + "\tpass" + std::to_string(i) + "\tUser " + std::to_string(i) +
            (i % 2 ? "\r\n" : "\n");
  writeFile(path, list);
  const CtlResult set = ctl(loopback::kUsersE2e.host(1), {"users", "set", path});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  const CtlResult show = ctl(loopback::kUsersE2e.host(1), {"users", "show", "--show-passwords"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  // Slot 1 holds the first row, u0, and slot 10 holds the last, u9.
  EXPECT_EQ(show.out.substr(0, show.out.find('\n') + 1), "1\tu0\tpass0\tUser 0\n");
  EXPECT_NE(show.out.find("\n10\tu9\tpass9\tUser 9\n"), std::string::npos) << show.out;
}

TEST(UsersE2E, ATooLongFieldIsRefusedWithItsLineAndNothingIsWritten) {
  SimProcess sim(loopback::kUsersE2e.host(2));
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const QString path = dir.filePath("users.txt");
  std::string list;
  // Only i == 6, the seventh line, has a seven-character login, two over the limit of five named
  // in the message.
  for (int i = 0; i < 10; ++i) list += (i == 6 ? "toolong" : "ok") + std::string("\tp\tn\n");
  writeFile(path, list);
  const CtlResult set = ctl(loopback::kUsersE2e.host(2), {"users", "set", path});
  // Exit code 4 means a refused file, with nothing written to the device.
  EXPECT_EQ(set.exitCode, 4);
  EXPECT_NE(set.err.find("line 7: login of 7 characters; at most 5"), std::string::npos) << set.err;
  const CtlResult show = ctl(loopback::kUsersE2e.host(2), {"users", "show"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  // The simulator's own accounts, unchanged, show that the refusal came before any write.
  EXPECT_EQ(show.out, kSimAccounts);
}

// raw 38 prints the accounts' reply as --trace does, its 404 payload bytes left
// out; --show-passwords prints it whole.
TEST(UsersE2E, RawReadOfTheAccountsHidesThemUnlessAsked) {
  const char* host = loopback::kUsersE2e.host(3);
  SimProcess sim(host);
  ASSERT_TRUE(sim.ready());
  const std::string passwordHex = "76 65 6C 6D 6F 72";  // "velmor", the first password
  const CtlResult hidden = ctl(host, {"raw", "38"});
  ASSERT_EQ(hidden.exitCode, 0) << hidden.err;
  // The output must start with the frame's first three bytes.
  EXPECT_EQ(hidden.out.rfind("02 00 01 ", 0), 0u) << hidden.out;
  // 38 is 0x26: the command byte, then ACK, then the size of the hidden payload.
  EXPECT_NE(hidden.out.find(" 26 06 (404 bytes, not shown)\n"), std::string::npos) << hidden.out;
  EXPECT_EQ(hidden.out.find(passwordHex), std::string::npos) << hidden.out;

  const CtlResult shown = ctl(host, {"raw", "38", "--show-passwords"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.out.find(passwordHex), std::string::npos) << shown.out;
  // 9 bytes up to ACK, 404 of payload, two of checksum and ETX make 416 bytes, which is 1248
  // characters.
  EXPECT_EQ(shown.out.size(), (9 + 404 + 3) * 3) << shown.out;  // "XX " per byte, the last "XX\n"
}
