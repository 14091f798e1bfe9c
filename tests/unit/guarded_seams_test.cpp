#include "link/guarded_seams.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/fakes.h"

using namespace vantor;
using namespace vantor::test;

namespace {
struct ThrowingListener : SocketListener {
  int reads = 0;
  void socketRead(ByteView) override {
    ++reads;
    throw std::runtime_error("Socket Error # 10061");
  }
  void socketError(const std::string&) override { throw 7; }
};
}  // namespace

// Socket and timer events come from the event loop; nothing thrown there may reach
// it. What a feature throws becomes the alert and ends only that event.
TEST(GuardedSeams, ExceptionsOfSocketAndTimerEventsBecomeAlerts) {
  FakeSeams platform;
  Shell shell;
  std::vector<std::string> alerts;
  shell.onAlert.connect([&](const std::string& t) { alerts.push_back(t); });
  GuardedSeams seams(platform, shell);

  auto socket = seams.makeSocket();
  ThrowingListener listener;
  socket->setListener(&listener);
  FakeSocket& fake = platform.newestSocket();
  EXPECT_NO_THROW(fake.receive(Bytes{1, 2}));
  EXPECT_NO_THROW(fake.receive(Bytes{3}));
  EXPECT_NO_THROW(fake.fail());
  EXPECT_EQ(listener.reads, 2);

  auto timer = seams.makeTimer();
  timer->setCallback([] { throw std::runtime_error("'abc' is not a valid integer value"); });
  timer->setEnabled(true);
  EXPECT_NO_THROW(platform.timers.at(0)->fire());

  EXPECT_EQ(alerts,
            (std::vector<std::string>{"Socket Error # 10061", "Socket Error # 10061",
                                      "Unknown error", "'abc' is not a valid integer value"}));
}

// A peer that reads nothing: what waits to be written stays within the bound.
// Past it the socket writes nothing more, says so once, and writes again once
// it connects anew.
TEST(GuardedSeams, APeerThatReadsNothingIsNoLongerWrittenTo) {
  FakeSeams platform;
  Shell shell;
  std::vector<std::string> alerts;
  shell.onAlert.connect([&](const std::string& t) { alerts.push_back(t); });
  GuardedSeams seams(platform, shell);
  auto socket = seams.makeSocket();
  socket->open("127.0.0.9", 49000);
  FakeSocket& fake = platform.newestSocket();
  fake.connect();

  const Bytes answer(1000, 0x41);
  for (int i = 0; i < 3000; ++i) socket->write(answer);
  EXPECT_LE(fake.unsent, GuardedSeams::kMaxUnsentBytes + answer.size());
  EXPECT_GT(fake.unsent, GuardedSeams::kMaxUnsentBytes);
  const std::string said =
      "Stopped answering 127.0.0.9:49000: it left 1024 KiB unread; nothing more is sent to it "
      "until it connects again";
  EXPECT_EQ(alerts, std::vector<std::string>{said});
  ASSERT_FALSE(shell.memo1.empty());
  EXPECT_EQ(shell.memo1.back(), said);

  // Even once the peer reads again, this connection stays silent.
  fake.sent(fake.unsent);
  const size_t writes = fake.writes.size();
  socket->write(answer);
  EXPECT_EQ(fake.writes.size(), writes);

  // A new connection is written to again.
  fake.close();
  fake.connect();
  socket->write(answer);
  EXPECT_EQ(fake.writes.size(), writes + 1);
  EXPECT_EQ(alerts.size(), 1u);
}
