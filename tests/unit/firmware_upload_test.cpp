// The firmware window's logic against a fake socket: the boot loader's
// conversation byte for byte, from the application to the boot loader and back.
#include "firmware/firmware_upload.h"

#include <gtest/gtest.h>

#include <functional>

#include "firmware/call_fw.h"
#include "support/fakes.h"
#include "support/hex_image.h"
#include "support/link_fixture.h"
#include "support/temp_dir.h"

namespace vantor::test {
namespace {

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One window's logic on fake seams, with the helpers that drive its conversation.
struct FirmwareRig {
  FakeSeams seams;
  FirmwareUpload fw{seams};
  TempDir dir;
  std::vector<FirmwareEvent> events;
  Subscription<FirmwareEvent> recorded{fw.onEvent,
                                       [this](FirmwareEvent e) { events.push_back(e); }};

  FakeSocket& lan2() { return seams.bootLoaderSocket(); }
  FakeTimer& cmdTime() { return *seams.timers.at(0); }
  FakeTimer& timeOutConect() { return *seams.timers.at(1); }
  FakeTimer& writeTime() { return *seams.timers.at(2); }
  const FirmwareView& view() { return fw.view(); }

  // Everything written to the socket so far, taken.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const Bytes& w : lan2().writes) out.emplace_back(w.begin(), w.end());
    lan2().writes.clear();
    return out;
  }
  void reply(const std::string& s) { lan2().receive(text(s)); }
  bool saw(FirmwareEvent e) const {
    return std::find(events.begin(), events.end(), e) != events.end();
  }

  std::string file(const std::string& bytes, const std::string& name = "fw.hex") {
    const std::string path = dir.file(name);
    writeWhole(path, bytes);
    return path;
  }

  // Shows the window and answers the version query with `version`.
  void showWith(const std::string& version) {
    fw.host = "127.0.0.210";
    fw.FormShow();
    lan2().connect();
    ASSERT_EQ(sent(), std::vector<std::string>{"F"});
    reply(version);
  }

  // Uploads `bytes` to a device in boot mode, answering every line with "0",
  // and returns the lines sent between "U0" and "W".
  std::vector<std::string> upload(const std::string& bytes) {
    showWith("0QX7 BOOT 2.1");
    EXPECT_TRUE(fw.BtStrtClick(file(bytes)));
    EXPECT_EQ(sent(), std::vector<std::string>{"U0"});
    std::vector<std::string> lines;
    for (int guard = 0; guard < 100000; ++guard) {
      reply("0");
      const std::vector<std::string> out = sent();
      EXPECT_EQ(out.size(), 1u);
      if (out.empty() || out[0] == "W") break;
      lines.push_back(out[0]);
    }
    return lines;
  }
};

struct FirmwareFixture : ::testing::Test, FirmwareRig {};

TEST_F(FirmwareFixture, ShowingTheWindowConnectsAndAsksTheVersion) {
  fw.host = "127.0.0.210";
  fw.FormShow();
  EXPECT_EQ(lan2().host, "127.0.0.210");
  EXPECT_EQ(lan2().port, 47000);
  EXPECT_TRUE(fw.autoVersion());
  lan2().connect();
  EXPECT_EQ(view().errorBar[0], "Conect Boot");
  EXPECT_FALSE(view().conectEnabled);
  EXPECT_EQ(fw.state(), 'F');
  EXPECT_EQ(sent(), std::vector<std::string>{"F"});
}

TEST_F(FirmwareFixture, TheVersionDecidesBetweenBootModeAndUpload) {
  struct Case {
    std::string reply;
    std::string edit2;
    bool boot, upload;
  };
  const Case cases[] = {
      {"0QX7 BOOT 2.1", "QX7 BOOT 2.1", false, true},
      {"0RW4000 APP 3.4", "RW4000 APP 3.4", true, false},
      {"0", "", true, false},
      {"1QX7 BOOT 2.1", "ERR", false, false},  // enables nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    FakeSeams s;
    FirmwareUpload f(s);
    f.FormShow();
    s.bootLoaderSocket().connect();
    s.bootLoaderSocket().receive(text(c.reply));
    EXPECT_EQ(f.view().edit2, c.edit2);
    EXPECT_EQ(f.view().btBootEnabled, c.boot);
    EXPECT_EQ(f.view().btStrtEnabled, c.upload);
    EXPECT_EQ(f.state(), c.reply[0] == '0' ? 0 : 'F');
  }
}

// The whole change: application, boot mode request, the device restarts (the
// socket drops and comes back), upload, write, status polling, reset.
TEST_F(FirmwareFixture, WholeLifecycleThroughTheRestartIntoTheBootLoader) {
  showWith("0RW4000 APP 3.4");
  ASSERT_TRUE(view().btBootEnabled);
  fw.BtBootClick();
  EXPECT_EQ(sent(), std::vector<std::string>{"B"});
  EXPECT_EQ(view().edit2, "Wait....");
  EXPECT_FALSE(cmdTime().enabled());
  reply("0");
  EXPECT_TRUE(cmdTime().enabled());
  EXPECT_EQ(cmdTime().interval(), 250);
  cmdTime().fire();
  EXPECT_EQ(sent(), std::vector<std::string>{"F"});
  EXPECT_EQ(view().edit2Colour, Edit2Colour::Yellow);
  reply("0RW4000 APP 3.4");  // changes nothing, the timer keeps running
  EXPECT_EQ(fw.state(), 'B');
  EXPECT_TRUE(cmdTime().enabled());

  lan2().closeByPeer();  // the device restarts
  EXPECT_EQ(view().errorBar[1], "Fail Boot");
  EXPECT_EQ(view().errorBar[2], "1");
  EXPECT_EQ(view().errorBar[0], "Sconect Boot");
  EXPECT_TRUE(timeOutConect().enabled());
  EXPECT_EQ(timeOutConect().interval(), 250);
  timeOutConect().fire();
  EXPECT_FALSE(timeOutConect().enabled());
  EXPECT_EQ(lan2().state, FakeSocket::State::Opening);
  lan2().connect();
  EXPECT_EQ(view().errorBar[1], "");
  EXPECT_EQ(sent(), std::vector<std::string>{"F"});
  reply("0QX7 BOOT 2.1");
  EXPECT_EQ(view().edit2Colour, Edit2Colour::Window);
  ASSERT_TRUE(view().btStrtEnabled);
  EXPECT_FALSE(view().btBootEnabled);

  const std::string image = hexImage(64);
  ASSERT_TRUE(fw.BtStrtClick(file(image)));
  EXPECT_EQ(view().progressMaximum, static_cast<int64_t>(image.size()));
  EXPECT_EQ(view().wrFl, Colour::Red);
  EXPECT_EQ(sent(), std::vector<std::string>{"U0"});
  std::vector<std::string> lines;
  for (;;) {
    reply("0");
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    if (out[0] == "W") break;
    lines.push_back(out[0]);
  }
  std::vector<std::string> expected;
  for (const FirmwareLine& l : splitFirmwareLines(text(image))) expected.push_back(l.text);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(view().progressPosition, view().progressMaximum);
  EXPECT_EQ(fw.state(), 'W');

  reply("0");
  EXPECT_EQ(view().wrFl, Colour::Green);
  EXPECT_EQ(fw.state(), 'S');
  const std::pair<const char*, const char*> polls[] = {
      {"01", "STARTED"}, {"02", "WRITING"}, {"02", "WRITING"}, {"00", "IDLE"}};
  for (const auto& [status, word] : polls) {
    ASSERT_TRUE(cmdTime().enabled());
    cmdTime().fire();
    EXPECT_FALSE(cmdTime().enabled());
    EXPECT_EQ(sent(), std::vector<std::string>{"S"});
    reply(status);
    EXPECT_EQ(view().edit2, word);
  }
  EXPECT_FALSE(saw(FirmwareEvent::ClosedOk));
  cmdTime().fire();
  EXPECT_EQ(sent(), std::vector<std::string>{"S"});
  reply("04");
  EXPECT_EQ(view().edit2, "WRITED");
  EXPECT_EQ(sent(), std::vector<std::string>{"R"});
  EXPECT_EQ(fw.state(), 0);
  EXPECT_TRUE(saw(FirmwareEvent::ClosedOk));
  EXPECT_FALSE(cmdTime().enabled());
}

TEST_F(FirmwareFixture, CrLfAndLfFilesSendTheSameLines) {
  const auto crlf = upload(hexImage(200, 16, "\r\n"));
  FirmwareRig other;
  const auto lf = other.upload(hexImage(200, 16, "\n"));
  EXPECT_EQ(crlf.size(), 14u);
  EXPECT_EQ(crlf, lf);
  for (const std::string& line : crlf) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
}

TEST_F(FirmwareFixture, ALineOf499CharactersIsSentWhole) {
  const std::string longest = hexRecord(0x00, 0, std::vector<uint8_t>(244, 0x5A));
  ASSERT_EQ(longest.size(), 499u);
  const auto lines = upload(longest + "\r\n:00000001FF\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], longest);
}

TEST_F(FirmwareFixture, ALastLineWithoutLineEndGoesBeforeWriteAndEmptyLinesAreSkipped) {
  const std::string data = hexRecord(0x00, 0x10, {1, 2, 3, 4});
  const auto lines = upload("\r\n" + data + "\r\n\r\n\n:00000001FF");
  EXPECT_EQ(lines, (std::vector<std::string>{data, ":00000001FF"}));
}

TEST_F(FirmwareFixture, ACorruptFileIsRefusedBeforeAnythingIsSent) {
  showWith("0QX7 BOOT 2.1");
  std::string image = hexImage(64, 16, "\n");
  const size_t third = image.find('\n', image.find('\n') + 1) + 1;
  image[third + 10] = image[third + 10] == 'A' ? 'B' : 'A';  // breaks its checksum
  EXPECT_FALSE(fw.BtStrtClick(file(image)));
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(view().edit2, "ERR");
  EXPECT_NE(view().message.find("line 3: checksum"), std::string::npos) << view().message;
  EXPECT_EQ(fw.state(), 0);
  EXPECT_TRUE(saw(FirmwareEvent::FileRefused));
  EXPECT_EQ(view().wrFl, Colour::ButtonFace);
}

TEST_F(FirmwareFixture, AFileThatCannotBeOpenedIsReportedAndTheWindowStaysIdle) {
  showWith("0QX7 BOOT 2.1");
  EXPECT_FALSE(fw.BtStrtClick(dir.file("missing.hex")));
  EXPECT_TRUE(sent().empty());
  EXPECT_NE(view().message.find("Cannot open"), std::string::npos) << view().message;
  EXPECT_EQ(fw.state(), 0);
  EXPECT_TRUE(view().btStrtEnabled);
}

TEST_F(FirmwareFixture, StatusCharactersWithoutAWordShowAQuestionMarkAndPollingGoesOn) {
  upload(hexImage(16));
  reply("0");  // the write is accepted
  const std::pair<const char*, const char*> cases[] = {
      {"07", "?7"}, {"03", "FAILED"}, {"0", "?"}, {"0A", "?A"}};
  for (const auto& [status, shown] : cases) {
    SCOPED_TRACE(status);
    cmdTime().fire();
    EXPECT_EQ(sent(), std::vector<std::string>{"S"});
    reply(status);
    EXPECT_EQ(view().edit2, shown);
    EXPECT_EQ(fw.state(), 'S');
    EXPECT_TRUE(cmdTime().enabled());
  }
}

// The write has a time limit of its own, from "W": a boot loader that never
// answers it, stays IDLE or WRITING, or answers what no status word names ends
// the write phase unconfirmed. Polling stops and the message says what the
// boot loader reported last; "WRITED" in time stops the limit.
TEST(FirmwareWriteTime, AWriteNotConfirmedInTimeStopsThePollingAndSaysWhatCameLast) {
  struct Case {
    const char* name;
    bool writeAnswered;
    std::vector<std::string> statuses;
    std::string report;
  };
  const Case cases[] = {
      {"IDLE", true, {"00", "00", "00"}, "its last status was \"00\" (IDLE)"},
      {"WRITING", true, {"01", "02", "02"}, "its last status was \"02\" (WRITING)"},
      {"unknown", true, {"02", "0X"}, "its last status was \"0X\" (no known status)"},
      {"escape", true, {"0\x1b"}, "its last status was \"0\\x1B\" (no known status)"},
      {"no status", true, {}, "it took the write but answered no status request"},
      {"write unanswered", false, {}, "it never answered the write request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirmwareRig rig;
    rig.upload(hexImage(16));
    ASSERT_EQ(rig.fw.state(), 'W');
    EXPECT_TRUE(rig.writeTime().enabled());
    EXPECT_EQ(rig.writeTime().interval(), FirmwareUpload::kWriteTimeoutMs);
    EXPECT_EQ(rig.view().message, "Writing: the boot loader must confirm within 120 s.");
    if (c.writeAnswered) rig.reply("0");
    for (const std::string& status : c.statuses) {
      rig.cmdTime().fire();
      EXPECT_EQ(rig.sent(), std::vector<std::string>{"S"});
      rig.reply(status);
      EXPECT_TRUE(rig.writeTime().enabled());  // polling goes on within the limit
    }
    EXPECT_FALSE(rig.saw(FirmwareEvent::WriteUnconfirmed));
    rig.writeTime().fire();
    EXPECT_TRUE(rig.saw(FirmwareEvent::WriteUnconfirmed));
    EXPECT_EQ(rig.fw.lastWriteReport(), c.report);
    EXPECT_EQ(rig.view().message,
              "The boot loader did not confirm the write within 120 s; " + c.report + ".");
    EXPECT_EQ(rig.fw.state(), 0);
    EXPECT_FALSE(rig.writeTime().enabled());
    EXPECT_FALSE(rig.cmdTime().enabled());
    EXPECT_TRUE(rig.view().btStrtEnabled);
    rig.cmdTime().fire();
    rig.reply("02");  // a late status changes nothing
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.fw.state(), 0);
  }

  FirmwareRig inTime;
  inTime.fw.setWriteTimeoutMs(1500);
  inTime.upload(hexImage(16));
  EXPECT_EQ(inTime.writeTime().interval(), 1500);
  EXPECT_EQ(inTime.view().message, "Writing: the boot loader must confirm within 1.5 s.");
  inTime.reply("0");
  inTime.cmdTime().fire();
  inTime.sent();
  inTime.reply("04");
  EXPECT_TRUE(inTime.saw(FirmwareEvent::ClosedOk));
  EXPECT_FALSE(inTime.writeTime().enabled());
}

TEST_F(FirmwareFixture, AFailedReplyHaltsTheExchangeInPlace) {
  showWith("0QX7 BOOT 2.1");
  ASSERT_TRUE(fw.BtStrtClick(file(hexImage(64))));
  sent();
  reply("0");
  EXPECT_EQ(sent().size(), 1u);
  reply("1");
  EXPECT_EQ(view().edit2, "ERR");
  EXPECT_EQ(
      view().message,
      "The boot loader refused line 1 of 5 (\"1\"). Upload starts again from the first line.");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(fw.state(), 'U');
  EXPECT_TRUE(saw(FirmwareEvent::ReplyFailed));
}

// Whichever step the boot loader refused (a line, the write, a status
// request), Upload is enabled and takes the chosen file from its first line.
TEST(FirmwareRefusal, UploadStartsAgainFromTheFirstLineAfterEveryRefusedStep) {
  struct Case {
    const char* refused;
    int linesAcked;  // acknowledged before the refusal; 5 takes the write
    bool writeAcked;
  };
  const Case cases[] = {
      {"line 3 of 5", 2, false}, {"the write", 5, false}, {"the status request", 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    FirmwareRig r;
    r.showWith("0QX7 BOOT 2.1");
    const std::string image = hexImage(64);
    ASSERT_TRUE(r.fw.BtStrtClick(r.file(image)));
    r.sent();
    for (int i = 0; i <= c.linesAcked; ++i) r.reply("0");
    if (c.writeAcked) {
      r.reply("0");
      r.cmdTime().fire();
      ASSERT_EQ(r.sent().back(), "S");
    }
    r.sent();
    r.reply("1");
    EXPECT_EQ(r.view().edit2, "ERR");
    EXPECT_NE(r.view().message.find(std::string("refused ") + c.refused), std::string::npos)
        << r.view().message;
    EXPECT_TRUE(r.view().btStrtEnabled);
    ASSERT_TRUE(r.fw.BtStrtClick(r.file(image)));
    EXPECT_EQ(r.fw.state(), 'U');
    EXPECT_FALSE(r.cmdTime().enabled());
    EXPECT_FALSE(r.writeTime().enabled());
    EXPECT_EQ(r.sent(), std::vector<std::string>{"U0"});
    r.reply("0");
    EXPECT_EQ(r.sent(), std::vector<std::string>{splitFirmwareLines(text(image))[0].text});
    EXPECT_EQ(r.fw.linesSent(), 1u);
  }
}

// A reply is taken by its first character, with or without a line end after
// it; a read that no request waits for is logged and shown, and changes nothing.
TEST_F(FirmwareFixture, RepliesAreTakenByTheirFirstCharacterAndUnaskedOnesAreShown) {
  seams.newestSocket().receive(text("0"));  // nothing was asked yet, the link not even opened
  ASSERT_EQ(fw.log().size(), 1u);
  EXPECT_EQ(fw.log().back(), "Ignored \"0\": no request awaits a reply");
  EXPECT_EQ(view().message, "Unexpected read from the boot loader: \"0\"");

  showWith("0QX7 BOOT 2.1\r\n");
  EXPECT_EQ(view().edit2, "QX7 BOOT 2.1");
  ASSERT_TRUE(fw.BtStrtClick(file(hexImage(64))));
  sent();
  reply("0\r\n");
  EXPECT_EQ(fw.linesSent(), 1u);
  EXPECT_EQ(sent().size(), 1u);
  reply("0");
  reply("\r\n");  // the line end of that reply, read on its own: no reply
  EXPECT_EQ(fw.linesSent(), 2u);
  EXPECT_EQ(view().edit2, "QX7 BOOT 2.1");
  for (int i = 0; i < 4; ++i) reply("0\r\n");  // three lines, then the write
  EXPECT_EQ(sent().back(), "W");
  reply("0\r\n");
  cmdTime().fire();
  sent();
  reply("02\r\n");
  EXPECT_EQ(view().edit2, "WRITING");
  cmdTime().fire();
  sent();
  reply("04\r\n");
  EXPECT_EQ(view().edit2, "WRITED");
  EXPECT_EQ(sent(), std::vector<std::string>{"R"});
  EXPECT_TRUE(saw(FirmwareEvent::ClosedOk));
  reply("0");  // nothing asked for it
  EXPECT_EQ(view().message, "Unexpected read from the boot loader: \"0\"");
  EXPECT_EQ(fw.log().size(), 2u);
  // A flood is quoted in part, so that the message still fits the window.
  reply(std::string(2000, 'x'));
  EXPECT_EQ(view().message, "Unexpected read from the boot loader: \"" + std::string(24, 'x') +
                                "...\" (2000 bytes)");
}

// Reset restarts the device into its application: the halted upload ends and
// the link the restart drops reports no upload lost.
TEST_F(FirmwareFixture, ResetEndsAHaltedUpload) {
  showWith("0QX7 BOOT 2.1");
  ASSERT_TRUE(fw.BtStrtClick(file(hexImage(64))));
  sent();
  reply("0");
  reply("1");
  sent();
  fw.BtRSTClick();
  EXPECT_EQ(sent(), std::vector<std::string>{"R"});
  EXPECT_EQ(fw.state(), 0);
  EXPECT_EQ(view().wrFl, Colour::ButtonFace);
  EXPECT_TRUE(view().progressLine.empty());
  lan2().closeByPeer();
  EXPECT_EQ(view().message, "Reset sent; the device restarts into its application.");
  EXPECT_FALSE(saw(FirmwareEvent::UploadInterrupted));
}

TEST_F(FirmwareFixture, AbortStopsAfterTheLineInFlightAndANewUploadStartsFromTheFirstLine) {
  showWith("0QX7 BOOT 2.1");
  const std::string image = hexImage(160);
  ASSERT_TRUE(fw.BtStrtClick(file(image)));
  EXPECT_TRUE(view().abortEnabled);
  sent();
  for (int i = 0; i < 3; ++i) reply("0");
  const auto first = sent();
  ASSERT_EQ(first.size(), 3u);
  fw.AbortClick();
  EXPECT_EQ(fw.state(), 0);
  EXPECT_FALSE(view().abortEnabled);
  EXPECT_TRUE(view().btStrtEnabled);
  EXPECT_EQ(view().wrFl, Colour::ButtonFace);
  EXPECT_EQ(view().message, "Upload aborted after line 3 of 11; the device stays in boot mode.");
  reply("0");  // the acknowledgement of the line in flight
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(fw.log().empty());

  ASSERT_TRUE(fw.BtStrtClick(file(image)));
  EXPECT_EQ(sent(), std::vector<std::string>{"U0"});
  reply("0");
  EXPECT_EQ(sent(), std::vector<std::string>{first[0]});

  // Upload clicked again before the reply to the line in flight came: "U0"
  // waits for that reply, which is not taken for its acknowledgement.
  reply("0");
  sent();
  fw.AbortClick();
  ASSERT_TRUE(fw.BtStrtClick(file(image)));
  EXPECT_TRUE(sent().empty());
  reply("0");  // the line in flight
  EXPECT_EQ(sent(), std::vector<std::string>{"U0"});
  EXPECT_EQ(fw.linesSent(), 0u);
  reply("0");
  EXPECT_EQ(sent(), std::vector<std::string>{first[0]});
}

TEST_F(FirmwareFixture, ALinkLostDuringTheUploadEndsItAndTheWindowReconnects) {
  showWith("0QX7 BOOT 2.1");
  ASSERT_TRUE(fw.BtStrtClick(file(hexImage(160))));
  sent();
  reply("0");
  reply("0");
  sent();
  lan2().closeByPeer();
  EXPECT_EQ(fw.state(), 0);
  EXPECT_TRUE(saw(FirmwareEvent::UploadInterrupted));
  EXPECT_NE(view().message.find("after line 2 of 11"), std::string::npos) << view().message;
  timeOutConect().fire();
  lan2().connect();
  EXPECT_EQ(sent(), std::vector<std::string>{"F"});
  reply("0QX7 BOOT 2.1");
  ASSERT_TRUE(fw.BtStrtClick(file(hexImage(160))));
  EXPECT_EQ(sent(), std::vector<std::string>{"U0"});
}

TEST_F(FirmwareFixture, AnUploadStartedWhileTheVersionIsAskedStartsWhenTheVersionArrives) {
  showWith("0QX7 BOOT 2.1");
  ASSERT_TRUE(fw.BtStrtClick(file(hexImage(160))));
  sent();
  lan2().closeByPeer();
  ASSERT_TRUE(view().btStrtEnabled);
  timeOutConect().fire();
  lan2().connect();
  EXPECT_EQ(sent(), std::vector<std::string>{"F"});
  // Upload is clicked before the version reply came: the version, however
  // long, is the reply "U0" waits for, not two replies in one read.
  ASSERT_TRUE(fw.BtStrtClick(file(hexImage(160))));
  EXPECT_TRUE(sent().empty());
  reply("0QX7 BOOT 2.1");
  EXPECT_EQ(sent(), std::vector<std::string>{"U0"});
  EXPECT_TRUE(fw.log().empty());
  reply("0");
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(fw.linesSent(), 1u);
}

TEST_F(FirmwareFixture, ProgressLineCountsLinesPercentAndTimeLeft) {
  showWith("0QX7 BOOT 2.1");
  const std::string image = hexImage(16 * 9, 16, "\n");  // 9 data lines and the end
  ASSERT_TRUE(fw.BtStrtClick(file(image)));
  EXPECT_EQ(view().progressLine, "line 0 of 10, 0 %, ETA -:--");
  seams.clockImpl.nowMs += 5000;
  reply("0");
  // One line in 5 s, nine to go: 45 s.
  const int64_t percent = 44 * 100 / static_cast<int64_t>(image.size());
  EXPECT_EQ(view().progressLine, "line 1 of 10, " + std::to_string(percent) + " %, ETA 0:45");
  seams.clockImpl.nowMs += 5000 * 4;
  for (int i = 0; i < 4; ++i) reply("0");
  EXPECT_EQ(view().progressLine.substr(0, 13), "line 5 of 10,");
  EXPECT_EQ(view().progressLine.substr(view().progressLine.size() - 8), "ETA 0:25");
}

TEST_F(FirmwareFixture, ClosingTheWindowStopsTheReconnect) {
  showWith("0RW4000 APP 3.4");
  lan2().fail();
  ASSERT_TRUE(timeOutConect().enabled());
  fw.FormClose();
  EXPECT_FALSE(timeOutConect().enabled());
  EXPECT_FALSE(cmdTime().enabled());
  EXPECT_EQ(lan2().state, FakeSocket::State::Closed);
}

TEST_F(FirmwareFixture, TheErrorCounterWrapsAfter255) {
  fw.FormShow();
  for (int i = 0; i < 256; ++i) lan2().fail();
  EXPECT_EQ(fw.errorCount(), 0);
  EXPECT_EQ(view().errorBar[2], "0");
  lan2().fail();
  EXPECT_EQ(view().errorBar[2], "1");
}

// Every way an upload ends is told once, as one outcome naming the step,
// why, and how much of the file had gone out; what follows (a reset, a lost
// link) tells nothing more.
TEST(FirmwareOutcome, EveryEndOfAnUploadIsOneOutcome) {
  struct Case {
    const char* name;
    int acks;  // "0" replies after "U0": 12 ask the write, 13 acknowledge it
    std::function<void(FirmwareRig&)> then;
    OperationStop stop;
    std::string text;
    std::string written;
  };
  const std::string notAsked = " of 11 lines sent; the write was not asked";
  const std::string asked = "all 11 lines sent and the write asked; the device did not confirm it";
  const auto poll = [](const std::string& status) {
    return [status](FirmwareRig& r) {
      r.cmdTime().fire();
      r.reply(status);
    };
  };
  const Case cases[] = {
      {"done", 13, [&](FirmwareRig& r) { poll("04")(r); }, OperationStop::None,
       "Firmware written: 11 lines sent, the write confirmed", ""},
      {"link lost at a line", 2, [](FirmwareRig& r) { r.lan2().closeByPeer(); },
       OperationStop::LinkLost, "Sending line 2 of 11 stopped: the link was lost", "2" + notAsked},
      {"start refused", 0, [](FirmwareRig& r) { r.reply("1"); }, OperationStop::Request,
       "Starting the upload stopped: refused with \"1\"", "0" + notAsked},
      {"line refused", 3, [](FirmwareRig& r) { r.reply("1"); }, OperationStop::Request,
       "Sending line 3 of 11 stopped: refused with \"1\"", "3" + notAsked},
      {"write refused", 12, [](FirmwareRig& r) { r.reply("1"); }, OperationStop::Request,
       "Asking the write stopped: refused with \"1\"", asked},
      {"write not confirmed", 13,
       [&](FirmwareRig& r) {
         poll("02")(r);
         r.writeTime().fire();
       },
       OperationStop::Request,
       "Confirming the write stopped: no reply confirming the write within 120 s; its last "
       "status was \"02\" (WRITING)",
       asked},
      {"link lost while writing", 13, [](FirmwareRig& r) { r.lan2().closeByPeer(); },
       OperationStop::LinkLost, "Confirming the write stopped: the link was lost", asked},
      {"aborted", 3, [](FirmwareRig& r) { r.fw.AbortClick(); }, OperationStop::Cancelled,
       "Sending line 3 of 11 stopped: aborted; the device stays in boot mode", "3" + notAsked},
      {"window closed", 1, [](FirmwareRig& r) { r.fw.FormClose(); }, OperationStop::Cancelled,
       "Sending line 1 of 11 stopped: the window was closed", "1" + notAsked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirmwareRig r;
    std::vector<OperationOutcome> outcomes;
    Subscription<const OperationOutcome&> told{
        r.fw.onOutcome, [&](const OperationOutcome& o) { outcomes.push_back(o); }};
    r.showWith("0QX7 BOOT 2.1");
    ASSERT_TRUE(r.fw.BtStrtClick(r.file(hexImage(160))));
    for (int i = 0; i < c.acks; ++i) r.reply("0");
    EXPECT_TRUE(outcomes.empty());
    c.then(r);
    r.fw.BtRSTClick();
    r.lan2().closeByPeer();
    ASSERT_EQ(outcomes.size(), 1u);
    const OperationOutcome& o = outcomes[0];
    EXPECT_EQ(o.operation, "Upload");
    EXPECT_EQ(o.stop, c.stop);
    EXPECT_EQ(o.text(), c.text);
    EXPECT_EQ(o.written, c.written);
    EXPECT_EQ(r.fw.lastOutcome().text(), c.text);
  }
}

// A file that cannot be taken, and a refused request outside an upload, end
// with an outcome too: a driver without a window learns every end from it.
TEST_F(FirmwareFixture, AFileProblemAndARefusedVersionQueryAreOutcomes) {
  std::vector<OperationOutcome> outcomes;
  Subscription<const OperationOutcome&> told{
      fw.onOutcome, [&](const OperationOutcome& o) { outcomes.push_back(o); }};
  showWith("0QX7 BOOT 2.1");
  EXPECT_FALSE(fw.BtStrtClick(dir.file("missing.hex")));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].stop, OperationStop::FileProblem);
  EXPECT_EQ(outcomes[0].text(), view().message);
  EXPECT_NE(outcomes[0].text().find("Cannot open"), std::string::npos) << outcomes[0].text();

  fw.BtFWClick();
  reply("1");
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[1].operation, "Version query");
  EXPECT_EQ(outcomes[1].request, RequestEnd::Refused);
  EXPECT_EQ(outcomes[1].text(), "Asking the version stopped: refused with \"1\"");
}

struct CallFwTest : LinkFixture {
  CallFw callFw{device.connection, device.channel, device.liveStatus, device.shell};
};

TEST_F(CallFwTest, ClosesTheMainLinkAndReconnectsOnlyWhenTheWindowClosesWithOk) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    connectMain();
    std::string shownHost;
    bool linkOpenWhileShown = true;
    callFw.CallFWClick([&](const std::string& host) {
      shownHost = host;
      linkOpenWhileShown = lan2().state != FakeSocket::State::Closed;
      return ok;
    });
    EXPECT_EQ(shownHost, "127.0.0.9");
    EXPECT_FALSE(linkOpenWhileShown);
    EXPECT_EQ(lan2().state, ok ? FakeSocket::State::Opening : FakeSocket::State::Closed);
    lan2().close();
  }
}

// After new firmware the device restarts: the connects it refuses meanwhile
// are no link errors, and the version it then runs is named. Errors after
// that count again.
TEST_F(CallFwTest, TheRestartAfterNewFirmwareIsNoLinkErrorAndTheNewVersionIsNamed) {
  std::vector<std::string> written;
  Subscription<const std::string&> recorded{callFw.onWritten,
                                            [&](const std::string& t) { written.push_back(t); }};
  connectMain();
  callFw.CallFWClick([](const std::string&) { return true; });
  for (int i = 0; i < 3; ++i) {
    lan2().fail();
    EXPECT_EQ(shell().error(ErrorPanel::MainLink), "Restarting");
    EXPECT_EQ(shell().error(ErrorPanel::MainErrors), "");
    EXPECT_EQ(device.connection.linkErrCount(), 0);
    ASSERT_TRUE(reconnect().enabled());
    reconnect().fire();
  }
  lan2().connect();
  lan2().receive(replyFrame(70, text(" RW4000 APP 3.5")));
  EXPECT_EQ(shell().status(StatusPanel::Version),
            "Firmware written; the device runs RW4000 APP 3.5");
  EXPECT_EQ(written, std::vector<std::string>{"Firmware written; the device runs RW4000 APP 3.5"});
  lan2().receive(replyFrame(51, Bytes(56, 0)));
  lan2().fail();
  EXPECT_EQ(shell().error(ErrorPanel::MainErrors), "Fail Master");
  EXPECT_EQ(device.connection.linkErrCount(), 1);
  // The next version reply is the device's version only.
  reconnect().fire();
  lan2().connect();
  lan2().receive(replyFrame(70, text(" RW4000 APP 3.5")));
  EXPECT_EQ(shell().status(StatusPanel::Version), " RW4000 APP 3.5");
  EXPECT_EQ(written.size(), 1u);
}

}  // namespace
}  // namespace vantor::test
