// Where a restore that ends early stopped, and what it had written.
#include "base/write_steps.h"

#include <gtest/gtest.h>

using namespace vantor;

TEST(WriteSteps, SaysWhatWasWrittenWhatMayBeAndWhatWasNot) {
  const std::vector<std::string> tables = {"A", "B", "C", "D"};
  struct Case {
    const char* what;
    size_t confirmed;  // steps whose reply came
    bool sent;         // the next step's request went out
    RunStop why;
    std::string text;
  } cases[] = {
      {"at the first, unsent", 0, false, RunStop::ConnectionLost,
       "stopped at table 1 of 4 (A): tables 1-4 not written"},
      {"at the first, sent", 0, true, RunStop::ConnectionLost,
       "stopped at table 1 of 4 (A): table 1 sent without a reply, so it may or may not be "
       "written; tables 2-4 not written"},
      {"in the middle", 2, true, RunStop::NoReply,
       "stopped at table 3 of 4 (C): tables 1-2 written; table 3 sent without a reply, so it may "
       "or may not be written; table 4 not written"},
      {"refused", 1, true, RunStop::Refused,
       "stopped at table 2 of 4 (B): table 1 written; table 2 refused by the device; tables 3-4 "
       "not written"},
      {"answered short", 3, true, RunStop::ShortReply,
       "stopped at table 4 of 4 (D): tables 1-3 written; table 4 answered short, so it may or may "
       "not be written"},
      {"at the last, unsent", 3, false, RunStop::ConnectionLost,
       "stopped at table 4 of 4 (D): tables 1-3 written; table 4 not written"},
      {"all written", 4, false, RunStop::ConnectionLost,
       "stopped after writing all 4 tables, while reading them back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSteps steps("table", tables);
    for (size_t i = 0; i < c.confirmed; ++i) {
      steps.sent();
      steps.sent();  // a repeat of the same request
      steps.confirmed();
    }
    if (c.sent) steps.sent();
    EXPECT_EQ(steps.stopText(c.why), c.text);
  }
  WriteSteps products("product", 3, 0);  // known by their numbers from 0
  products.sent();
  products.confirmed();
  products.sent();
  EXPECT_EQ(products.stopText(RunStop::NoReply),
            "stopped at product 1 (2 of 3): product 0 written; product 1 sent without a reply, so "
            "it may or may not be written; product 2 not written");
  products.confirmed();
  products.confirmed();
  EXPECT_EQ(products.stopText(RunStop::NoReply),
            "stopped after writing all 3 products, while reading them back");
  WriteSteps one("product", 1, 0);
  one.confirmed();
  EXPECT_EQ(one.stopText(RunStop::NoReply),
            "stopped after writing the product, while reading it back");
  EXPECT_EQ(WriteSteps::beforeWriting(), "stopped before writing anything");
}
