// vantorctl against devices that send what they should not: texts with
// escape sequences and control bytes, and a trace poll answered with another
// reply, with bytes that are no frame, or never. Addresses of
// loopback::kHostileDeviceE2e.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <string>

#include "frame_codec.h"
#include "loopback_peers.h"
#include "processes.h"
#include "sim_device.h"
#include "status_shape.h"
#include "support/loopback_addresses.h"

using namespace vantor::e2e;
using namespace vantor::test;

namespace {

std::string text(const rwsim::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Any byte below 0x20 but the line end, or DEL.
bool hasControlBytes(const std::string& out) {
  for (const char c : out)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) return true;
  return false;
}

}  // namespace

// A version that clears the screen, rings the bell and returns the cursor is
// printed as text that shows those bytes; JSON escapes them as JSON does.
TEST(HostileDeviceE2E, DeviceTextsArePrintedAsPrintableTextAndEscapedInJson) {
  const std::string hostile = "RW4000 \x1b[2J\a\rEVIL \xe9";
  rwsim::Bytes version{0x06};
  version.insert(version.end(), hostile.begin(), hostile.end());
  version.push_back(0);
  rwsim::SimDevice sim;
  const std::string replies = text(rwsim::encodeFrame(rwsim::Frame{1, 70, version})) +
                              text(sim.reply(rwsim::Frame{2, 51, {}}));
  const char* host = loopback::kHostileDeviceE2e.host(0);
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "text");
    ScriptedDevice device(host, 47000, replies);
    ASSERT_TRUE(device.listening());
    QStringList args{"--host", host, "--timeout", "5", "status"};
    if (json) args << "--json";
    const CtlResult r = runCtl(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(hasControlBytes(r.out)) << r.out;
    if (json) {
      EXPECT_NE(r.out.find("RW4000 \\u001b[2J\\u0007\\rEVIL"), std::string::npos) << r.out;
      const auto document = nlohmann::json::parse(r.out, nullptr, false);
      ASSERT_FALSE(document.is_discarded()) << r.out;
      // The device's 0xE9 is its code page's "é"; the controls come back as they were sent.
      EXPECT_EQ(document.value("Version", ""), "RW4000 \x1b[2J\a\rEVIL \xc3\xa9");
    } else {
      EXPECT_EQ(r.out.rfind("Version: RW4000 \\x1B[2J\\x07\\rEVIL \xc3\xa9\n", 0), 0u) << r.out;
    }
  }
}

// The device takes the trace poll (command 14) but answers it wrongly or not
// at all: the recording is no trace (exit 3), and the message names what came.
// A recording shorter than two reply timeouts ends before the channel gives the
// poll up; a longer one ends when it does.
TEST(HostileDeviceE2E, ATracePollAnsweredWronglyOrNeverEndsWithExit3) {
  const char* host = loopback::kHostileDeviceE2e.host(1);
  QTemporaryDir dir;
  const QString path = dir.filePath("trace.txt");
  struct Case {
    const char* fault;
    QStringList options;
    std::string message;
  } cases[] = {
      {"mute:14", {"--seconds", "1"}, "no trace recorded in 1 s: no reply to command 14"},
      {"stray:14",
       {"--seconds", "1"},
       "no trace recorded in 1 s: unexpected reply 51 to command 14"},
      {"nostx:14",
       {"--seconds", "1"},
       "no trace recorded in 1 s: bytes without STX instead of the reply to command 14"},
      {"stray:14",
       {"--seconds", "5", "--reply-timeout", "200"},
       "no good reply to command 14 (sent twice; last error: unexpected reply 51 to command 14)"},
      {"nostx:14",
       {"--seconds", "5", "--reply-timeout", "200"},
       "no good reply to command 14 (sent twice; last error: bytes without STX instead of the "
       "reply to command 14)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault + (" " + c.options.join(' ').toStdString()));
    SimProcess sim(host, {c.fault});
    ASSERT_TRUE(sim.ready());
    const CtlResult r = runCtl(QStringList{"--host", host, "trace", "record", path} + c.options);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.err, "vantorctl: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
}

// The device answers a status request with a header that announces 16 384
// bytes, and 100 ms later with the good reply: the reply is taken as soon as it
// is whole, well within the reply timeout, so status neither retries nor fails.
TEST(HostileDeviceE2E, AReplyBehindADamagedHeaderIsTakenAtOnce) {
  const char* host = loopback::kHostileDeviceE2e.host(2);
  for (const char* fault : {"damaged-head:51", "damaged-head:70"}) {
    SCOPED_TRACE(fault);
    SimProcess sim(host, {fault});
    ASSERT_TRUE(sim.ready());
    const CtlResult r = runCtl({"--host", host, "--timeout", "5", "status"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(looksLikeStatusOutput(r.out)) << r.out;
  }
}
