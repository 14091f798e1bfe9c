// vantorctl's diagnosis commands against rw4000-sim over loopback: the event
// log, RAM, EEPROM, the barcode buffer, the kill request and --trace. Each test
// has its own address of loopback::kDiagnosisE2e.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <regex>

#include "processes.h"
#include "support/loopback_addresses.h"
#include "test_files.h"

using namespace vantor::e2e;

using namespace vantor::test;

namespace {

// Counts overlapping matches, because the search resumes one character after each hit rather than
// after the whole match: "aa" in "aaa" counts 2.
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(DiagnosisE2E, LogDownloadsAndWritesTheDecodedFile) {
  SimProcess sim(loopback::kDiagnosisE2e.host(0), {}, {"--log-events", "300"});
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  // The default file: the window's log file in the data directory.
  const CtlResult r =
      runCtl({"--host", loopback::kDiagnosisE2e.host(0), "--data-dir", dir.path(), "log"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The default path is the data directory joined with the window's log file name; the command
  // prints this path on its first stdout line.
  const std::string path = QDir(dir.path()).filePath("RW4000 Vantor8.10.log").toStdString();
  EXPECT_EQ(r.out, path + "\n300 events\n");
  const std::string text = readFile(QString::fromStdString(path));
  // An rfind anchored at position 0 is a starts-with check: the file opens with the simulator's
  // header and this loopback address, then the event count line.
  EXPECT_EQ(text.rfind(" RW4000 SIM 8.10\tIP:" + std::string(loopback::kDiagnosisE2e.host(0)) +
                           "\r\nN LOG: 300\r\n",
                       0),
            0u)
      << text.substr(0, 80);
  // 302 lines are the header, the "N LOG" line and the 300 events; an equal count of bare "\n"
  // shows that every line feed has a carriage return before it.
  EXPECT_EQ(countOf(text, "\r\n"), 302u);
  EXPECT_EQ(countOf(text, "\n"), 302u);  // no bare line feed
  EXPECT_NE(text.find("***RESET***"), std::string::npos);
  EXPECT_NE(text.find("Date:10/12/2026"), std::string::npos);
  EXPECT_NE(text.find(" BarCode"), std::string::npos);
  EXPECT_NE(text.find("Print INI"), std::string::npos);

  // An explicit file; the default one is left alone.
  const QString other = QDir(dir.path()).filePath("other.log");
  // No --data-dir is given, so only the named file is written; its bytes must match the default
  // file byte for byte.
  const CtlResult again = runCtl({"--host", loopback::kDiagnosisE2e.host(0), "log", other});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(readFile(other), text);
}

TEST(DiagnosisE2E, RamWordsAreWrittenAndReadOverTheFullAddressRange) {
  SimProcess sim(loopback::kDiagnosisE2e.host(1));
  ASSERT_TRUE(sim.ready());
  const QString host = loopback::kDiagnosisE2e.host(1);
  struct Case {
    const char* address;
    const char* value;
    const char* shown;
  };
  // A value of -1 is stored as the 32-bit word 0xFFFFFFFF and shown in decimal and hex; 0xFFFFFFFC
  // is the last word-aligned address of the 32-bit range.
  for (const Case& c : {Case{"0x80000004", "-1", "4294967295 FFFFFFFF\n"},
                        Case{"4", "0x12345678", "305419896 12345678\n"},
                        Case{"0xFFFFFFFC", "4294967295", "4294967295 FFFFFFFF\n"}}) {
    const CtlResult w = runCtl({"--host", host, "ram", "write", c.address, c.value});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    const CtlResult r = runCtl({"--host", host, "ram", "read", c.address});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.shown) << c.address;
  }
  // Words never written read as 0; the upper half is its own address.
  EXPECT_EQ(runCtl({"--host", host, "ram", "read", "0x00000004"}).out, "305419896 12345678\n");
  EXPECT_EQ(runCtl({"--host", host, "ram", "read", "8"}).out, "0 00000000\n");
  // 0x1FFFFFFFF needs 33 bits, so the address is a usage error (exit 2), as is the non-numeric
  // value below.
  EXPECT_EQ(runCtl({"--host", host, "ram", "read", "0x1FFFFFFFF"}).exitCode, 2);
  EXPECT_EQ(runCtl({"--host", host, "ram", "write", "4", "x"}).exitCode, 2);
}

TEST(DiagnosisE2E, EepromBytesAreWrittenReadAndThePastTheEndStatusShown) {
  SimProcess sim(loopback::kDiagnosisE2e.host(2));
  ASSERT_TRUE(sim.ready());
  const QString host = loopback::kDiagnosisE2e.host(2);
  QStringList write{"--host", host, "eeprom", "write", "0x100"};
  // Twenty data bytes, E0 through F3, each written as two hex digits after the start address
  // 0x100.
  for (int i = 0; i < 20; ++i) write << QString::asprintf("%02X", 0xE0 + i);
  const CtlResult w = runCtl(write);
  ASSERT_EQ(w.exitCode, 0) << w.err;
  EXPECT_EQ(w.out, "status 0\n");
  // The address 256 is the decimal form of 0x100; the read prints 16 bytes per line, so 20 bytes
  // take one full line and a line of four.
  const CtlResult r = runCtl({"--host", host, "eeprom", "read", "256", "20"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "status 0\n"
            "E0 E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC ED EE EF\n"
            "F0 F1 F2 F3\n");
  // 16777215 is 0xFFFFFF, the last address that is accepted; a 2-byte read runs past it, and the
  // device's status byte 1 leads to exit 5.
  const CtlResult past = runCtl({"--host", host, "eeprom", "read", "16777215", "2"});
  EXPECT_EQ(past.exitCode, 5) << past.err;
  EXPECT_EQ(past.out, "status 1\n") << "a failed read has no data bytes";
  EXPECT_EQ(past.err, "vantorctl: the EEPROM read failed (status byte 1): no bytes were read\n");
  // A count of 129 and a start of 16777216 (2^24) are both usage errors with exit 2, unlike the
  // read above, which reaches the device.
  EXPECT_EQ(runCtl({"--host", host, "eeprom", "read", "0", "129"}).exitCode, 2);
  EXPECT_EQ(runCtl({"--host", host, "eeprom", "read", "16777216", "1"}).exitCode, 2);
}

TEST(DiagnosisE2E, BarcodesPrintsTheBufferAsTheWindowShowsIt) {
  SimProcess sim(loopback::kDiagnosisE2e.host(3));
  ASSERT_TRUE(sim.ready());
  const CtlResult r = runCtl({"--host", loopback::kDiagnosisE2e.host(3), "barcodes"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(countOf(r.out, "\n"), 650u);
  // The buffer listing starts with an empty line, then one "0xNN - c" entry per code, from 0x38
  // downward.
  EXPECT_EQ(r.out.substr(0, 20), "\n0x38 - 8\n0x37 - 7\n0");
  // Code 0x00 is listed with nothing after the dash.
  EXPECT_NE(r.out.find("\n0x00 - \n"), std::string::npos);
}

TEST(DiagnosisE2E, KillClosesTheNamedPortsConnectionsAndTraceShowsFrames) {
  SimProcess sim(loopback::kDiagnosisE2e.host(4));
  ASSERT_TRUE(sim.ready());
  QTcpSocket mob, integ;
  mob.connectToHost(loopback::kDiagnosisE2e.host(4), 46000);
  integ.connectToHost(loopback::kDiagnosisE2e.host(4), 49000);
  ASSERT_TRUE(mob.waitForConnected(5000));
  ASSERT_TRUE(integ.waitForConnected(5000));
  const CtlResult r = runCtl({"--host", loopback::kDiagnosisE2e.host(4), "kill", "mob"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The simulator closes the 46000 connection, and only that one (the 49000
  // connection sees no end within a while after it).
  EXPECT_TRUE(mob.state() == QAbstractSocket::UnconnectedState || mob.waitForDisconnected(5000));
  EXPECT_FALSE(integ.waitForDisconnected(300));
  // An unknown port name is a usage error.
  EXPECT_EQ(runCtl({"--host", loopback::kDiagnosisE2e.host(4), "kill", "bad"}).exitCode, 2);
  // "van" closes the main port's connections; the others stay.
  QTcpSocket main;
  main.connectToHost(loopback::kDiagnosisE2e.host(4), 47000);
  ASSERT_TRUE(main.waitForConnected(5000));
  // The port name is matched regardless of case.
  ASSERT_EQ(runCtl({"--host", loopback::kDiagnosisE2e.host(4), "kill", "VAN"}).exitCode, 0);
  EXPECT_TRUE(main.state() == QAbstractSocket::UnconnectedState || main.waitForDisconnected(5000));
  EXPECT_FALSE(integ.waitForDisconnected(300));

  const CtlResult traced =
      runCtl({"--host", loopback::kDiagnosisE2e.host(4), "--trace", "ram", "read", "4"});
  ASSERT_EQ(traced.exitCode, 0) << traced.err;
  // --trace writes each frame to stderr with an HH:MM:SS.mmm time stamp; the sent frame and the
  // reply start with the same four bytes.
  EXPECT_TRUE(std::regex_search(
      traced.err, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} TX  12 02 00 01")))
      << traced.err;
  EXPECT_TRUE(std::regex_search(traced.err, std::regex("RX  12 02 00 01 [0-9A-F ]+ \\[ok\\]")))
      << traced.err;
}

TEST(DiagnosisE2E, KillWithNobodyListeningFailsAsAConnection) {
  // Nothing listens on the last address of the range.
  const CtlResult r =
      runCtl({"--host", loopback::kDiagnosisE2e.host(5), "--timeout", "2", "kill", "van"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // The error names port 46990 rather than the main port 47000, so kill connects on that port.
  EXPECT_NE(r.err.find("46990"), std::string::npos) << r.err;
}

// A log download that the link breaks off ends with the link's own exit code;
// only a file that cannot be written is a file error.
TEST(DiagnosisE2E, LogEndsWithTheExitCodeOfWhatBrokeItOff) {
  struct Case {
    const char* fault;  // switched on while the blocks come; none: the file is a folder
    int exitCode;
    const char* message;  // in stderr
  };
  // The exit codes are 3 for a bad or missing reply, 5 for a refusal, 1 for a lost connection and
  // 4 for a file that cannot be written.
  const Case cases[] = {
      {"corrupt", 3, "no good reply to command"},
      {"silent", 3, "no reply to command"},
      {"short", 3, "short reply"},
      {"nak", 5, "the device refused the "},
      {"drop", 1, "connection to "},
      {nullptr, 4, "Cannot write"},
  };
  const char* hosts[] = {loopback::kLogFaultsE2e.host(0), loopback::kLogFaultsE2e.host(1),
                         loopback::kLogFaultsE2e.host(2), loopback::kLogFaultsE2e.host(3),
                         loopback::kLogFaultsE2e.host(4), loopback::kLogFaultsE2e.host(5)};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const QString host = hosts[i];
    SCOPED_TRACE(c.fault ? c.fault : "folder");
    // Slow replies, so a fault is on long before the last block.
    SimProcess sim(host, c.fault ? QStringList{"slow:20"} : QStringList{}, {"--log-events", "300"});
    ASSERT_TRUE(sim.ready());
    QTemporaryDir dir;
    // In the folder case the file argument is the temporary directory itself, so the command
    // cannot write it and fails with exit 4.
    const QString file = c.fault ? QDir(dir.path()).filePath("events.log") : dir.path();
    bool switched = false;
    // The callback sees the terminal output and switches the fault on once, when progress first
    // reaches block 3; the folder case never switches a fault.
    const CtlResult r = runCtlOnTerminal(
        {"--host", host, "--reply-timeout", "150", "log", file}, [&](const std::string& shown) {
          if (c.fault && !switched && shown.find("block 3 of") != std::string::npos) {
            switched = true;
            sim.control(QString("fault ") + c.fault);
          }
        });
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The download never completes, so nothing is printed to stdout, not even the path and event
    // count.
    EXPECT_EQ(r.out, "");
  }
}
