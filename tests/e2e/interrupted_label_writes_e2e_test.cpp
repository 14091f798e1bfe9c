// vantorctl's reject-text writes and label uploads against rw4000-sim when
// the link is cut in the middle of the writing (cut-at:CODE:N) or a request is
// never answered (mute:CODE): the command ends with the connection's exit code
// (or the no-reply one) and says, on its second stderr line,
// where the writing stopped and what the device may hold; the same command run
// again completes the write. Each case has its own address of
// loopback::kLabelCutsE2e.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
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

std::string label(size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>('A' + i % 26));
  return bytes;
}

// Row 3 of the label validity table: label position 3.
std::string position3(const char* host) {
  const CtlResult v = ctl(host, {"label", "validity"});
  EXPECT_EQ(v.exitCode, 0) << v.err;
  size_t at = 0;
  for (int row = 0; row < 3 && at != std::string::npos; ++row) at = v.out.find('\n', at + 1);
  return at == std::string::npos ? "" : v.out.substr(at + 1, v.out.find('\n', at + 1) - at - 1);
}

}  // namespace

TEST(InterruptedLabelWritesE2E, AWriteCutMidWaySaysWhereItStoppedAndRunningItAgainCompletesIt) {
  QTemporaryDir dir;
  const QString file = dir.filePath("file");
  const std::string path = file.toStdString();
  const std::string texts = "ACIMA\nABAIXO\nNOREAD\nNOCAD\nJAAP\nNOPESO\nPARADA\n";
  struct Case {
    const char* what;
    const char* fault;
    int exitCode;
    std::string firstLine;  // a pattern of the first line on stderr, after "vantorctl: "
    QStringList command;
    std::string bytes;  // the file the command writes from
    std::string stop;   // the second line on stderr
    std::string out;    // stdout of the run that completes
    // What the device holds, read with vantorctl.
    std::function<std::string(const char* host)> held;
    std::string heldBefore, heldAfter;  // after the cut, after the second run
  };
  const auto rejectTexts = [](const char* host) {
    const CtlResult r = ctl(host, {"reject-texts", "show"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  };
  const std::string lost = "connection to [0-9.]+:47000: .+";
  const Case cases[] = {
      {"reject-texts set, cut at the write",
       "cut-at:44:1",
       1,
       lost,
       {"reject-texts", "set", file},
       texts,
       "Writing stopped at reject-text block 1 of 1 (link lost): reject-text block 1 was sent "
       "without a reply, so it may or may not hold the values from " +
           path,
       "",
       rejectTexts,
       "",  // the simulator's own texts, taken before the cut
       "1\tACIMA\n1\tABAIXO\n1\tNOREAD\n1\tNOCAD\n1\tJAAP\n1\tNOPESO\n1\tPARADA\n"},
      {"label upload, cut at chunk 2",
       "cut-at:40:2",
       1,
       lost,
       {"label", "upload", file, "--pos", "3", "--id", "5"},
       label(2500),
       "Writing stopped at chunk 2 of 3 (link lost): chunk 1 holds the values from " + path +
           "; chunk 2 was sent without a reply, so it may or may not hold them; chunk 3 was not "
           "written",
       "Sent\n",
       position3,
       "0\t0\t0\t0",
       "1\t5\t197\t9"},
      {"label upload, cut at the closing command",
       "cut-at:41:1",
       1,
       lost,
       {"label", "upload", file, "--pos", "3", "--id", "5"},
       label(2500),
       "Writing stopped at the closing command (link lost): chunks 1-3 hold the values from " +
           path +
           "; the closing command was sent without a reply, so the device may or may not have "
           "taken the label",
       "Sent\n",
       position3,
       "0\t0\t0\t0",
       "1\t5\t197\t9"},
      {"label upload, the closing command never answered",
       "mute:41",
       3,
       "no reply to command 41 \\(sent twice, 200 ms each\\)",
       {"--reply-timeout", "200", "label", "upload", file, "--pos", "3", "--id", "5"},
       label(2500),
       "Writing stopped at the closing command (no reply): chunks 1-3 hold the values from " +
           path +
           "; the closing command was sent without a reply, so the device may or may not have "
           "taken the label",
       "Sent\n",
       position3,
       "0\t0\t0\t0",
       "1\t5\t197\t9"},
  };
  const char* hosts[] = {loopback::kLabelCutsE2e.host(0), loopback::kLabelCutsE2e.host(1),
                         loopback::kLabelCutsE2e.host(2), loopback::kLabelCutsE2e.host(3)};
  static_assert(std::size(hosts) == std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const char* host = hosts[i];
    SimProcess sim(host);
    ASSERT_TRUE(sim.ready());
    writeFile(file, c.bytes);
    const std::string before = c.held(host);
    sim.control(QStringLiteral("fault ") + c.fault);
    const CtlResult r = ctl(host, c.command);
    sim.control("clear");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    const size_t firstEnd = r.err.find('\n');
    EXPECT_TRUE(
        std::regex_match(r.err.substr(0, firstEnd), std::regex("vantorctl: " + c.firstLine)))
        << r.err;
    EXPECT_EQ(r.err.substr(firstEnd + 1), "vantorctl: " + c.stop + "\n");
    EXPECT_EQ(c.held(host), c.heldBefore.empty() ? before : c.heldBefore);

    const CtlResult again = ctl(host, c.command);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, c.out);
    EXPECT_EQ(c.held(host), c.heldAfter);
  }
}
