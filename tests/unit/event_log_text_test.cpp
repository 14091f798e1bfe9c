// The event-log decoder: the image of the log area in, the file text out.
#include "monitor/event_log_text.h"

#include <gtest/gtest.h>

using namespace vantor;

namespace {

// The image is taken to start at this address; the stored end pointer is read relative to it, so
// each test passes the same base to logImage and eventLogText.
constexpr uint32_t kBase = 0x20010000;

// A log area image holding these (identifier, time word) events.
Bytes logImage(const std::vector<std::pair<uint8_t, uint32_t>>& events, uint32_t base = kBase) {
  // Identifiers start at byte 12 and time words at byte 100012, which leaves room for 100000
  // one-byte identifiers.
  Bytes image(kLogImageBytes, 0);
  // The end pointer, stored little-endian in bytes 4 to 7, is kBase + 12 + count: two events give
  // kBase + 14, read back as a count of 2.
  const uint32_t end = base + 12 + static_cast<uint32_t>(events.size());
  for (int k = 0; k < 4; ++k) image[4 + k] = static_cast<uint8_t>(end >> (8 * k));
  for (size_t i = 0; i < events.size(); ++i) {
    image[12 + i] = events[i].first;
    for (int k = 0; k < 4; ++k)
      image[100012 + 4 * i + k] = static_cast<uint8_t>(events[i].second >> (8 * k));
  }
  return image;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    // A missing CR LF fails the test and ends the split, and the lines found before it are still
    // returned.
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

}  // namespace

TEST(EventLogText, EmptyLogHasTheTwoHeadingLinesOnly) {
  const std::string text = eventLogText(logImage({}), kBase, " RW4000 SIM 8.10", "127.0.0.180");
  EXPECT_EQ(text, " RW4000 SIM 8.10\tIP:127.0.0.180\r\nN LOG: 0\r\n");
}

TEST(EventLogText, ResetTimesAreTheBaseOfTheEventsAfterThem) {
  // 3723456 ms is 1 h 2 min 3.456 s. The event after it adds its 1000 ms to that base, giving
  // 1:02:04.456. The reset at 90000000 ms sets a new base, so its follower at 0 ms shows day 1,
  // hour 1.
  const auto l = lines(
      eventLogText(logImage({{0, 3723456}, {6, 1000}, {0, 90000000}, {7, 0}}), kBase, "id", "h"));
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[1], "N LOG: 4");
  EXPECT_EQ(l[2], "     0\tID:00\tTime: 1: 2: 3.456\t***RESET***");
  EXPECT_EQ(l[3], "     1\tID:06\tD: 0 T: 1:02:04.456\t\t\tPeso");
  // 25 hours in the reset's own line, not reduced to a day.
  EXPECT_EQ(l[4], "     2\tID:00\tTime:25: 0: 0.000\t***RESET***");
  EXPECT_EQ(l[5], "     3\tID:07\tD: 1 T: 1:00:00.000\t W UP");
}

TEST(EventLogText, EveryIdentifierHasItsLine) {
  struct Case {
    uint8_t id;
    uint32_t word;
    const char* line;
  };
  // An event with no reset before it is timed from zero. 4294967295 ms is 49 days and 61367295 ms,
  // that is 17:02:47.295. Identifiers print as two lowercase hex digits, and 64 and 255 get no
  // label after the tab.
  const Case cases[] = {
      {1, 0x07EA0C0A, "     0\tID:01\tDate:10/12/2026\t*********"},
      {2, 5, "     0\tID:02\tD: 0 T: 0:00:00.005\t BarCode1"},
      {3, 61001, "     0\tID:03\tD: 0 T: 0:01:01.001\t BarCode2"},
      {4, 0, "     0\tID:04\tD: 0 T: 0:00:00.000\t\t\t\t\tPrint INI"},
      {5, 0, "     0\tID:05\tD: 0 T: 0:00:00.000\t\t\t\t\tPrint FIN"},
      {8, 0, "     0\tID:08\tD: 0 T: 0:00:00.000\t\tIN H BAL"},
      {11, 0, "     0\tID:0b\tD: 0 T: 0:00:00.000\t\tIN H APL"},
      {13, 0, "     0\tID:0d\tD: 0 T: 0:00:00.000\t\tIN L RJT"},
      {16, 0, "     0\tID:10\tD: 0 T: 0:00:00.000\t\t\t\tOUT H RJT"},
      {19, 0, "     0\tID:13\tD: 0 T: 0:00:00.000\t\t\t\tOUT H RED"},
      {31, 0, "     0\tID:1f\tD: 0 T: 0:00:00.000\t\t\t\tOUT L   7"},
      {40, 0, "     0\tID:28\tD: 0 T: 0:00:00.000\t KEY  ON   3"},
      {47, 0, "     0\tID:2f\tD: 0 T: 0:00:00.000\t KEY  ON  DW"},
      {59, 0, "     0\tID:3b\tD: 0 T: 0:00:00.000\t KEY OFF ENT"},
      {64, 0, "     0\tID:40\tD: 0 T: 0:00:00.000\t"},
      {255, 4294967295u, "     0\tID:ff\tD:49 T:17:02:47.295\t"},
  };
  for (const Case& c : cases) {
    const auto l = lines(eventLogText(logImage({{c.id, c.word}}), kBase, "id", "h"));
    ASSERT_EQ(l.size(), 3u) << int(c.id);
    EXPECT_EQ(l[2], c.line) << int(c.id);
  }
}

TEST(EventLogText, ACountOutsideTheArrayIsClampedAndSaysSo) {
  struct Case {
    uint32_t end;
    const char* heading;
    size_t lines;
  };
  // The count is the end pointer minus kBase minus 12, kept signed: kBase gives -12 and kBase - 1
  // gives -13, and both clamp to 0. 100001 is above the 100000 slots and is clamped, while exactly
  // 100000 shows unmarked. Each line total is the clamped count plus the two heading lines.
  const Case cases[] = {
      {kBase, "N LOG: 0 (clamped from -12)", 2},
      {kBase + 12 + 100001, "N LOG: 100000 (clamped from 100001)", 100002},
      {kBase + 12 + 100000, "N LOG: 100000", 100002},
      {kBase - 1, "N LOG: 0 (clamped from -13)", 2},
  };
  for (const Case& c : cases) {
    Bytes image = logImage({});
    for (int k = 0; k < 4; ++k) image[4 + k] = static_cast<uint8_t>(c.end >> (8 * k));
    const auto l = lines(eventLogText(image, kBase, "id", "h"));
    ASSERT_EQ(l.size(), c.lines);
    EXPECT_EQ(l[1], c.heading);
  }
}

TEST(EventLogText, AShortImageReadsAsZerosPastItsEnd) {
  Bytes image = logImage({{2, 7}, {6, 8}});
  image.resize(100012 + 4);  // the second time word is missing
  const auto l = lines(eventLogText(image, kBase, "id", "h"));
  // The first time word, 7, is still whole; only bytes past the cut read as zero, so the second
  // event shows 0.000.
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[2], "     0\tID:02\tD: 0 T: 0:00:00.007\t BarCode1");
  EXPECT_EQ(l[3], "     1\tID:06\tD: 0 T: 0:00:00.000\t\t\tPeso");
}

TEST(EventLogText, FileNameIsTheCaptionInTheDataDirectory) {
  EXPECT_EQ(eventLogPath("c:/Harbo/", "RW4000 Vantor8.10"), "c:/Harbo/RW4000 Vantor8.10.log");
}

TEST(EventLogText, ASmallerLogOfTheSameLayoutReadsItsEventsAlike) {
  // Three events: identifiers at 12, time words right after the third, at 15.
  const EventLogLayout small{3};
  ASSERT_EQ(small.timesOffset(), 15u);
  // areaBytes is timesOffset plus four bytes per event: 15 + 3 * 4 = 27.
  ASSERT_EQ(small.areaBytes(), 27u);
  const std::vector<std::pair<uint8_t, uint32_t>> events = {{0, 3723456}, {6, 1000}, {2, 7}};
  Bytes image(small.areaBytes(), 0);
  const uint32_t end = kBase + 12 + 5;  // two events more than the log holds
  for (int k = 0; k < 4; ++k) image[4 + k] = static_cast<uint8_t>(end >> (8 * k));
  for (size_t i = 0; i < events.size(); ++i) {
    image[12 + i] = events[i].first;
    for (int k = 0; k < 4; ++k)
      image[15 + 4 * i + k] = static_cast<uint8_t>(events[i].second >> (8 * k));
  }
  EXPECT_EQ(eventLogCount(image, kBase, small).stated, 5);
  const auto l = lines(eventLogText(image, kBase, "id", "h", small));
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[1], "N LOG: 3 (clamped from 5)");
  // The same events in the device's own log give the same lines.
  const auto device = lines(eventLogText(logImage(events), kBase, "id", "h"));
  ASSERT_EQ(device.size(), 5u);
  EXPECT_EQ(device[1], "N LOG: 3");
  EXPECT_EQ(std::vector<std::string>(l.begin() + 2, l.end()),
            std::vector<std::string>(device.begin() + 2, device.end()));
  // The ID 2 event comes 7 ms after the reset at 3723456 ms, so 3723463 ms is 1:02:03.463; the ID
  // 6 event between them does not move the base.
  EXPECT_EQ(l[4], "     2\tID:02\tD: 0 T: 1:02:03.463\t BarCode1");
}
