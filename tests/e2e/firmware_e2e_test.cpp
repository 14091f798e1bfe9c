// `vantorctl firmware` against the simulator's boot loader over loopback: the
// whole change from the application back to the application, and its faults.
// Each test has its own address of loopback::kFirmwareE2e; the stand-in boot
// loaders that misbehave take loopback::kFirmwareFaultsE2e.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <optional>

#include "loopback_peers.h"
#include "processes.h"
#include "support/hex_image.h"
#include "support/loopback_addresses.h"

using namespace vantor;
using namespace vantor::e2e;

using namespace vantor::test;

namespace {

std::string writeImage(const QTemporaryDir& dir, const std::string& text,
                       const char* name = "fw.hex") {
  const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const std::string& image64k() {
  static const std::string text = test::hexImage(64 * 1024);
  return text;
}

}  // namespace

TEST(FirmwareE2E, UploadsA64KiBImageFromTheApplicationBackToTheApplication) {
  SimProcess sim(loopback::kFirmwareE2e.host(0));
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const std::string path = writeImage(dir, image64k());
  std::string shown;
  const CtlResult r = runCtlOnTerminal(
      {"--host", loopback::kFirmwareE2e.host(0), "firmware", QString::fromStdString(path)},
      [&](const std::string& text) { shown = text; }, 60000);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Firmware written; the device runs \" RW40"), std::string::npos) << r.out;
  // Progress went by on the terminal: boot mode, the lines with their ETA, the write.
  EXPECT_NE(r.err.find("boot mode requested"), std::string::npos);
  EXPECT_NE(r.err.find(" of 4097, "), std::string::npos);
  EXPECT_NE(r.err.find("ETA 0:"), std::string::npos);
  EXPECT_NE(r.err.find("writing: WRITING"), std::string::npos);
  EXPECT_EQ(r.err.find("vantorctl:"), std::string::npos) << r.err;
  // The application answers the main port again.
  EXPECT_EQ(runCtl({"--host", loopback::kFirmwareE2e.host(0), "status"}).exitCode, 0);
  // And a second change starts from the application once more.
  const CtlResult again =
      runCtl({"--host", loopback::kFirmwareE2e.host(0), "firmware", QString::fromStdString(path)});
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

const std::string kLeftInBootMode =
    "vantorctl: the device is left in boot mode; `vantorctl firmware --reset` restarts its "
    "application\n";

// A refused line leaves the device in its boot loader, and the message says
// so; `firmware --reset` brings its application back, and on a device that
// runs its application it changes nothing.
TEST(FirmwareE2E, ALineTheBootLoaderRefusesEndsWithExit5AndResetBringsTheApplicationBack) {
  const char* host = loopback::kFirmwareE2e.host(1);
  SimProcess sim(host, {"boot-nak"});
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const CtlResult r =
      runCtl({"--host", host, "firmware", QString::fromStdString(writeImage(dir, image64k()))});
  EXPECT_EQ(r.exitCode, 5) << r.err;
  EXPECT_EQ(r.err, "vantorctl: the boot loader refused line 10 of 4097\n" + kLeftInBootMode);
  EXPECT_NE(runCtl({"--host", host, "--timeout", "2", "status"}).exitCode, 0);

  const CtlResult reset = runCtl({"--host", host, "firmware", "--reset"});
  EXPECT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_NE(reset.out.find("Reset; the device runs \" RW40"), std::string::npos) << reset.out;
  EXPECT_EQ(runCtl({"--host", host, "status"}).exitCode, 0);

  const CtlResult again = runCtl({"--host", host, "firmware", "--reset"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "The device runs its application \"RW4000 APP 3.4\"; nothing to reset\n");

  // Neither a file nor --reset, or both: a usage error.
  EXPECT_EQ(runCtl({"--host", host, "firmware"}).exitCode, 2);
  EXPECT_EQ(runCtl({"--host", host, "firmware", "--reset", "fw.hex"}).exitCode, 2);
}

// The boot loader drops the link in the middle of the first upload: the link
// comes back and the upload starts again from the first line.
TEST(FirmwareE2E, AnUploadCutByALostLinkStartsAgainWhenTheLinkComesBack) {
  SimProcess sim(loopback::kFirmwareE2e.host(2), {"boot-drop"});
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const CtlResult r = runCtl({"--host", loopback::kFirmwareE2e.host(2), "firmware",
                              QString::fromStdString(writeImage(dir, image64k()))});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(runCtl({"--host", loopback::kFirmwareE2e.host(2), "status"}).exitCode, 0);
}

// Nothing listens on the range's fourth address: a refused file ends the run before any
// connection is tried (4, not 1), an unreadable one too.
TEST(FirmwareE2E, ACorruptFileIsRefusedBeforeAnythingIsConnected) {
  QTemporaryDir dir;
  std::string text = test::hexImage(256, 16, "\n");
  text[text.find('\n') + 5] = 'G';
  const CtlResult r = runCtl({"--host", loopback::kFirmwareE2e.host(3), "firmware",
                              QString::fromStdString(writeImage(dir, text))});
  EXPECT_EQ(r.exitCode, 4) << r.err;
  EXPECT_NE(r.err.find("refused, nothing was sent: line 2: character 5 is not a hex digit"),
            std::string::npos)
      << r.err;
  const CtlResult missing =
      runCtl({"--host", loopback::kFirmwareE2e.host(3), "firmware", dir.filePath("none.hex")});
  EXPECT_EQ(missing.exitCode, 4) << missing.err;
  EXPECT_NE(missing.err.find("Cannot open"), std::string::npos) << missing.err;
}

TEST(FirmwareE2E, ADeviceThatNeverAnswersEndsWithExit1AfterTheTimeout) {
  QTemporaryDir dir;
  const CtlResult r =
      runCtl({"--host", loopback::kFirmwareE2e.host(3), "--timeout", "1", "firmware",
              QString::fromStdString(writeImage(dir, test::hexImage(64)))});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("no answer from " + std::string(loopback::kFirmwareE2e.host(3)) +
                       ":47000 within 1 s"),
            std::string::npos)
      << r.err;
  // The last error is the socket's own reason, not a panel's caption.
  EXPECT_NE(r.err.find("(last error: Connection refused)"), std::string::npos) << r.err;
}

namespace {

// A stand-in boot loader: the answer to each request, nothing where it stays silent.
struct BootScript {
  std::optional<std::string> version = "0QX7 BOOT 2.1";
  std::optional<std::string> line = "0";
  std::optional<std::string> write = "0";
  std::optional<std::string> status = "04";
};

AnsweringDevice::Answer bootLoader(const BootScript& script) {
  return [script](const std::string& request) -> std::optional<std::string> {
    if (request == "F") return script.version;
    if (request == "B" || request == "U0") return std::string("0");
    if (request == "W") return script.write;
    if (request == "S") return script.status;
    if (request == "R") return std::nullopt;
    return script.line;
  };
}

bool hasControlBytes(const std::string& text) {
  for (const char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) return true;
  return false;
}

}  // namespace

// A boot loader whose link is up but that does not go on, or confirms no
// write, is a protocol fault (3), not a lost connection (1); one that answers
// "1" refuses (5). Each message names the step and what came last.
TEST(FirmwareE2E, ABootLoaderThatStallsOrNeverConfirmsTheWriteEndsWithExit3) {
  const char* host = loopback::kFirmwareFaultsE2e.host(0);
  const std::string at = std::string(host) + ":47000";
  QTemporaryDir dir;
  const QString path = QString::fromStdString(writeImage(dir, test::hexImage(64)));  // 5 lines
  struct Case {
    const char* name;
    BootScript script;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"boot mode acknowledged, no restart",
       {.version = "0RW4000 APP 3.4"},
       3,
       "the device at " + at +
           " did not restart into its boot loader within 1 s of accepting boot mode"},
      {"a line never answered",
       {.line = std::nullopt},
       3,
       "the boot loader at " + at + " did not answer line 1 of 5 within 1 s\n" + kLeftInBootMode},
      // A reply is taken by its first character: with line ends the image is
      // written and reset, and only the application (none here) is missing.
      {"replies ending in CR LF",
       {.version = "0QX7 BOOT 2.1\r\n", .line = "0\r\n", .write = "0\r\n", .status = "04\r\n"},
       1,
       "the firmware is written, but the application did not answer on " + at + " within 1 s"},
      {"the write never answered",
       {.write = std::nullopt},
       3,
       "the boot loader did not confirm the write within 0.5 s; it never answered the write "
       "request\n" +
           kLeftInBootMode},
      {"the write refused",
       {.write = "1"},
       5,
       "the boot loader refused the write\n" + kLeftInBootMode},
      {"IDLE for ever",
       {.status = "00"},
       3,
       "the boot loader did not confirm the write within 0.5 s; its last status was \"00\" "
       "(IDLE)\n" +
           kLeftInBootMode},
      {"an unknown status with ESC",
       {.status = "0\x1b"},
       3,
       "the boot loader did not confirm the write within 0.5 s; its last status was "
       "\"0\\x1B\" (no known status)\n" +
           kLeftInBootMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsweringDevice device(host, 47000, bootLoader(c.script));
    ASSERT_TRUE(device.listening());
    const CtlResult r =
        runCtl({"--host", host, "--timeout", "1", "firmware", "--write-timeout", "0.5", path});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, "vantorctl: " + c.message + (c.message.ends_with('\n') ? "" : "\n"));
    EXPECT_FALSE(hasControlBytes(r.err)) << r.err;
  }
}

// The simulator's boot loader takes the image and then reports WRITING for
// ever: the write time limit ends the polling.
TEST(FirmwareE2E, AWriteStuckInWritingEndsAtTheWriteTimeout) {
  const char* host = loopback::kFirmwareFaultsE2e.host(1);
  SimProcess sim(host, {"boot-stuck"});
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const CtlResult r = runCtl({"--host", host, "firmware", "--write-timeout", "1",
                              QString::fromStdString(writeImage(dir, test::hexImage(64)))});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(r.err,
            "vantorctl: the boot loader did not confirm the write within 1 s; its last status was "
            "\"02\" (WRITING)\n" +
                kLeftInBootMode);
  EXPECT_LT(r.elapsedMs, 20000);
}
