// vantorctl snapshot against rw4000-sim, for what a plant relies on: the
// reject-label values come back as they were saved (not as the 1 that
// "reject-texts set" writes) and a diff names a value that differs; a link
// lost in the middle of a save or a restore ends the command with that reason
// and where it stopped. Each test has its own address of
// loopback::kSnapshotTrustE2e.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <regex>
#include <string>

#include "processes.h"
#include "support/loopback_addresses.h"
#include "test_files.h"

using namespace vantor::e2e;
using namespace vantor::test;

namespace {

CtlResult ctl(const char* host, QStringList args) {
  return runCtl(QStringList{"--host", host} + args);
}

TEST(SnapshotTrustE2E, RejectLabelValuesSurviveSaveChangeAndRestore) {
  const char* host = loopback::kSnapshotTrustE2e.host(0);
  SimProcess sim(host);
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const QString snap = dir.filePath("snap"), texts = dir.filePath("texts.txt");

  const CtlResult before = ctl(host, {"reject-texts", "show"});
  ASSERT_EQ(before.exitCode, 0) << before.err;
  ASSERT_NE(before.out.find("\n7\t"), std::string::npos) << before.out;  // the seventh value
  ASSERT_EQ(ctl(host, {"snapshot", "save", snap}).exitCode, 0);
  EXPECT_NE(readFile(snap + "/reject-texts.txt").find("\r\n2\r\n3\r\n"), std::string::npos);

  // "reject-texts set" writes new texts and the value 1 in every entry.
  writeFile(texts, "a\nb\nc\nd\ne\nf\ng\n");
  ASSERT_EQ(ctl(host, {"reject-texts", "set", texts}).exitCode, 0);
  const CtlResult changed = ctl(host, {"reject-texts", "show"});
  ASSERT_EQ(changed.out, "1\ta\n1\tb\n1\tc\n1\td\n1\te\n1\tf\n1\tg\n");

  const CtlResult diff = ctl(host, {"snapshot", "diff", "--only", "reject-texts", snap});
  EXPECT_EQ(diff.exitCode, 6) << diff.err;
  EXPECT_NE(diff.out.find("reject-texts: Cx parada value: device 1, snapshot 7\n"),
            std::string::npos)
      << diff.out;
  EXPECT_NE(diff.out.find("reject-texts: P. Abaixo value: device 1, snapshot 2\n"),
            std::string::npos)
      << diff.out;

  const CtlResult restored = ctl(host, {"snapshot", "restore", "--only", "reject-texts", snap});
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(restored.out, "reject-texts: written and read back\n");
  EXPECT_EQ(ctl(host, {"reject-texts", "show"}).out, before.out);
  EXPECT_EQ(ctl(host, {"snapshot", "diff", snap}).exitCode, 0);
}

// The simulator closes the main connection when the N-th request of a code
// arrives (cut-at:CODE:N): the command ends non-zero with the link's reason
// and, on its second line, the part and the step it stopped at.
TEST(SnapshotTrustE2E, ALinkLostInASaveOrARestoreEndsItWithWhereItStopped) {
  const char* host = loopback::kSnapshotTrustE2e.host(1);
  SimProcess sim(host);
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const QString snap = dir.filePath("snap"), cut = dir.filePath("cut");
  ASSERT_EQ(ctl(host, {"snapshot", "save", snap}).exitCode, 0);
  const std::string texts = ctl(host, {"reject-texts", "show"}).out;

  struct Case {
    const char* what;
    const char* fault;
    QStringList command;
    std::string stop;  // the second line on stderr
  };
  const Case cases[] = {
      {"save, reading the reject labels",
       "cut-at:43:1",
       {"snapshot", "save", cut},
       "stopped at part 5 of 5 (reject-texts) while reading; no snapshot saved"},
      {"restore, reading before any write",
       "cut-at:43:1",
       {"snapshot", "restore", "--only", "blocks,reject-texts", snap},
       "stopped at part 2 of 2 (reject-texts) while reading; nothing written to the device"},
      {"restore, writing the reject labels",
       "cut-at:44:1",
       {"snapshot", "restore", "--only", "blocks,reject-texts", snap},
       "stopped at part 2 of 2 (reject-texts): blocks written and read back; reject-texts "
       "written in part or not at all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim.control(QStringLiteral("fault ") + c.fault);
    const CtlResult r = ctl(host, c.command);
    sim.control("clear");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const size_t firstEnd = r.err.find('\n');
    EXPECT_TRUE(std::regex_match(
        r.err.substr(0, firstEnd),
        std::regex("vantorctl: connection to " + std::string(host) + ":47000: .+")))
        << r.err;
    EXPECT_EQ(r.err.substr(firstEnd + 1), "vantorctl: " + c.stop + "\n");
  }
  EXPECT_FALSE(QDir(cut).exists());
  EXPECT_EQ(ctl(host, {"reject-texts", "show"}).out, texts);  // the cut write never arrived
}

}  // namespace
