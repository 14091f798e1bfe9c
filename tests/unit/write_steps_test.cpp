// Where a restore that ends early stopped, and what it had written.
#include "base/write_steps.h"

#include <gtest/gtest.h>

using namespace vantor;

TEST(WriteSteps, SaysWhatWasWrittenWhatMayBeAndWhatWasNot) {
  const std::vector<std::string> tables = {"A", "B", "C", "D"};
  const std::string from = "the values from bump.txt";
  struct Case {
    const char* what;
    // Counts only the steps whose reply came. A step that was sent but not answered is shown by
    // `sent` instead.
    size_t confirmed;  // steps whose reply came
    bool sent;         // the next step's request went out
    RunStop why;
    std::string text;
  } cases[] = {
      {"at the first, unsent", 0, false, RunStop::ConnectionLost,
       "Writing stopped at table 1 of 4 (link lost): tables 1-4 were not written"},
      {"at the first, sent", 0, true, RunStop::ConnectionLost,
       "Writing stopped at table 1 of 4 (link lost): table 1 (A) was sent without a reply, so it "
       "may or may not hold the values from bump.txt; tables 2-4 were not written"},
      {"in the middle", 2, true, RunStop::NoReply,
       "Writing stopped at table 3 of 4 (no reply): tables 1-2 hold the values from bump.txt; "
       "table 3 (C) was sent without a reply, so it may or may not hold them; table 4 was not "
       "written"},
      {"refused", 1, true, RunStop::Refused,
       "Writing stopped at table 2 of 4 (refused): table 1 holds the values from bump.txt; table "
       "2 (B) was refused by the device; tables 3-4 were not written"},
      {"answered short", 3, true, RunStop::ShortReply,
       "Writing stopped at table 4 of 4 (short reply): tables 1-3 hold the values from bump.txt; "
       "table 4 (D) was answered short, so it may or may not hold them"},
      {"at the last, unsent", 3, false, RunStop::ConnectionLost,
       "Writing stopped at table 4 of 4 (link lost): tables 1-3 hold the values from bump.txt; "
       "table 4 was not written"},
      {"all written", 4, false, RunStop::ConnectionLost,
       "All 4 tables were written with the values from bump.txt; reading them back stopped (link "
       "lost)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table names are given here, and they appear in the text for the step that stopped, for
    // example "table 3 (C)".
    WriteSteps steps("table", tables);
    for (size_t i = 0; i < c.confirmed; ++i) {
      steps.sent();
      // Sending the same request twice must not move on to the next step. Only confirmed() does
      // that, so each case still stops at step confirmed + 1.
      steps.sent();  // a repeat of the same request
      steps.confirmed();
    }
    // A request that went out without a reply turns the wording for the stopped step into "may or
    // may not hold", rather than "was not written".
    if (c.sent) steps.sent();
    EXPECT_EQ(steps.stopText(c.why, from), c.text);
  }
  // Products are named by their numbers starting at 0, while the position counts from 1. Here
  // product 1 is step 2 of 3.
  WriteSteps products("product", 3, 0);  // known by their numbers from 0
  products.sent();
  products.confirmed();
  products.sent();
  EXPECT_EQ(products.stopText(RunStop::NoReply, "the values from p.csv"),
            "Writing stopped at product 1 (2 of 3, no reply): product 0 holds the values from "
            "p.csv; product 1 was sent without a reply, so it may or may not hold them; product 2 "
            "was not written");
  products.confirmed();
  // After three confirms the wording changes from "stopped at" to "All 3 ... were written", even
  // though this last confirm had no sent() before it.
  products.confirmed();
  EXPECT_EQ(products.stopText(RunStop::NoReply, "the values from p.csv"),
            "All 3 products were written with the values from p.csv; reading them back stopped "
            "(no reply)");
  // With a single step, the wording is singular: "The product" and "it".
  WriteSteps one("product", 1, 0);
  one.confirmed();
  EXPECT_EQ(one.stopText(RunStop::NoReply, "the values from p.csv"),
            "The product was written with the values from p.csv; reading it back stopped (no "
            "reply)");
  // A fixed text that needs no WriteSteps object, for a stop that happens before any step is sent.
  EXPECT_EQ(WriteSteps::beforeWriting(), "stopped before writing anything");
}
