/*
 * Checks how Signal delivers emissions to connected slots and how BoundedLog limits what it keeps.
 * A slot joins through connect, which returns an Id for disconnect, or through a Subscription,
 * which stays connected only while it exists. Slots may connect and disconnect while an emission
 * is running. BoundedLog keeps a fixed number of the newest lines and cuts over-long ones.
 */
#include "base/signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bounded_log.h"

using namespace vantor;

TEST(Signal, EverySubscriberHearsEachEmissionInOrderUntilItLeaves) {
  Signal<int> signal;
  std::vector<std::string> heard;
  const auto a = signal.connect([&](int v) { heard.push_back("a" + std::to_string(v)); });
  {
    Subscription<int> b(signal, [&](int v) { heard.push_back("b" + std::to_string(v)); });
    // Subscriber b exists only inside this block, so emission 1 reaches both slots in the order
    // they joined, a before b.
    signal(1);
  }
  // b's Subscription has been destroyed, so only a hears 2; after disconnect(a), 3 reaches no one.
  signal(2);
  signal.disconnect(a);
  signal(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2"}));
  EXPECT_TRUE(signal.empty());
}

TEST(Signal, SlotsMayJoinAndLeaveWhileTheSignalIsEmitted) {
  Signal<> signal;
  std::vector<std::string> heard;
  // The first slot captures this by reference, so it reads the Id assigned two lines below, before
  // any emission.
  Signal<>::Id second = 0;
  signal.connect([&] {
    heard.push_back("first");
    signal.disconnect(second);  // a slot removed during an emission is not called
    signal.connect([&] { heard.push_back("late"); });  // called from the next emission
  });
  second = signal.connect([&] { heard.push_back("second"); });
  signal();
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
  heard.clear();
  signal();
  // The late slot joined during the first emission and is called from this one; each call of the
  // first slot connects one more.
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
}

TEST(BoundedLog, KeepsTheNewestLinesAndSaysOnceThatOlderOnesWentAway) {
  BoundedLog log(4);
  for (int i = 0; i < 4; ++i) log.append("line " + std::to_string(i));
  EXPECT_EQ(log.dropped(), 0u);
  log.append("line 4");
  EXPECT_EQ(
      std::vector<std::string>(log.begin(), log.end()),
      (std::vector<std::string>{
          "line 2", "line 3", "(older lines dropped: only the newest lines are kept)", "line 4"}));
  for (int i = 5; i < 12; ++i) log.append("line " + std::to_string(i));
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.end()),
            (std::vector<std::string>{"line 8", "line 9", "line 10", "line 11"}));
  EXPECT_EQ(log.total(), 13u);  // twelve lines and the notice
  EXPECT_EQ(log.dropped(), 9u);
}

TEST(BoundedLog, CutsALongLineWithAMark) {
  BoundedLog log;
  log.append(std::string(BoundedLog::kMaxLineBytes, 'a'));
  log.append(std::string(BoundedLog::kMaxLineBytes + 88, 'b'));
  EXPECT_EQ(log[0], std::string(BoundedLog::kMaxLineBytes, 'a'));
  EXPECT_EQ(log[1], std::string(BoundedLog::kMaxLineBytes, 'b') + " [... 88 more bytes]");
}
