// Each multi-step operation ends in one outcome: done, or stopped with where
// and what it had written by then; the page's line is the outcome's text.
#include "link/operation_outcome.h"

#include <gtest/gtest.h>

#include "base/text_format.h"
#include "link/outcome_watch.h"
#include "par_tables_fixture.h"
#include "products_fixture.h"
#include "snapshot/snapshot_products.h"
#include "support/link_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// The outcomes a feature raises, kept in order.
struct Outcomes {
  // Collects the outcomes the signal raises from construction on.
  explicit Outcomes(Signal<const OperationOutcome&>& signal) : watch(signal) {}
  OutcomeWatch watch;
  // Expects one outcome since the last take; with none it returns a default outcome, with several
  // the last.
  OperationOutcome single() {
    std::vector<OperationOutcome> all = watch.take();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? OperationOutcome{} : all.back();
  }
};

// A save-all sweep of three steps whose device falls silent at step k (from 1).
struct StopCase {
  // k counts steps from 1; written is the expected text of what was written when the device went
  // silent.
  size_t k;
  const char* written;
};

}  // namespace

TEST(OperationOutcomeTest, TheTextNamesTheStepAndTheReasonOrWhatWasDone) {
  OperationOutcome notBuilt;
  notBuilt.operation = "SetSys";
  notBuilt.stop = OperationStop::NotBuilt;
  notBuilt.detail = "SetSys not sent: SysPar row 0";
  OperationOutcome lost;
  lost.operation = "Read All";
  lost.stop = OperationStop::LinkLost;
  // A done outcome's text is its detail; a request stop gives step, "stopped:", reason and detail,
  // or the operation name when the step is empty; NotBuilt gives the detail alone and LinkLost a
  // fixed phrase.
  const struct {
    OperationOutcome outcome;
    const char* text;
  } cases[] = {
      {doneOutcome("Save All", "7 tables written"), "7 tables written"},
      {requestStopped("Read All", "Reading table 3 of 7", RequestEnd::NoReply, "to parameter 12"),
       "Reading table 3 of 7 stopped: no reply to parameter 12"},
      {requestStopped("Save All", "Writing table 4 of 7", RequestEnd::Refused),
       "Writing table 4 of 7 stopped: refused"},
      {requestStopped("Set All", "", RequestEnd::BadReply), "Set All: no good reply"},
      {notBuilt, "SetSys not sent: SysPar row 0"},
      {lost, "the link was lost"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.outcome.text(), c.text);
    // done() holds exactly when stop is None.
    EXPECT_EQ(c.outcome.done(), c.outcome.stop == OperationStop::None);
  }
}

using TablesOutcomeTest = ParTablesFixture;

TEST_F(TablesOutcomeTest, SaveAllEndsDoneAfterItsReReadOrSaysWhereItStoppedAndWhatItWrote) {
  Outcomes outcomes(tables().onOutcome);
  readAll();
  EXPECT_EQ(outcomes.single().text(), "3 tables read: 7 values");
  tables().SaveAllDefClick();
  // Save All Def ends only after the tables are read back, so the done text names both.
  serve();
  const OperationOutcome done = outcomes.single();
  EXPECT_TRUE(done.done());
  EXPECT_EQ(done.operation, "Save All Def");
  EXPECT_EQ(done.text(), "3 tables written, read back");
  EXPECT_EQ(page().message, done.text());

  const StopCase cases[] = {
      {1, "table 1 sent without a reply, so it may or may not be written; tables 2-3 not written"},
      {2,
       "table 1 written; table 2 sent without a reply, so it may or may not be written; table 3 "
       "not written"},
      {3, "tables 1-2 written; table 3 sent without a reply, so it may or may not be written"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.k);
    readAll();
    outcomes.watch.forget();
    tables().SaveAllDefClick();
    // Sends the first write, answers k-1 requests, then two silent periods leave the k-th
    // unanswered.
    device.channel.sendNextCmd();
    dev.serve(lan2(), c.k - 1);
    silence();
    silence();
    const OperationOutcome stopped = outcomes.single();
    EXPECT_FALSE(stopped.done());
    EXPECT_EQ(stopped.stop, OperationStop::Request);
    EXPECT_EQ(stopped.request, RequestEnd::NoReply);
    EXPECT_EQ(stopped.step, format("Writing table %zu of 3", c.k));
    // Tables count from 1: those before k written, k uncertain, those after not written; k = 2
    // gives table 1 written, 2 uncertain, 3 not written.
    EXPECT_EQ(stopped.written, c.written);
    // The stop text appears both in the page's progress line and as lastOutcome.
    EXPECT_EQ(page().progress, stopped.text());
    EXPECT_EQ(tables().lastOutcome().text(), stopped.text());
  }
}

using ProductsOutcomeTest = ProductsFixture;

TEST_F(ProductsOutcomeTest, SaveAllEndsDoneOrSaysWhichProductsItWrote) {
  Outcomes outcomes(products().onOutcome);
  readAll();
  EXPECT_EQ(outcomes.single().text(), "3 products read");
  products().SetAutoClick();
  serve();
  EXPECT_EQ(outcomes.single().text(), "3 products written");
  EXPECT_EQ(page().message, "3 products written");

  const StopCase cases[] = {
      {1,
       "product 0 sent without a reply, so it may or may not be written; products 1-2 not written"},
      {2,
       "product 0 written; product 1 sent without a reply, so it may or may not be written; "
       "product 2 not written"},
      {3, "products 0-1 written; product 2 sent without a reply, so it may or may not be written"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.k);
    outcomes.watch.forget();
    products().SetAutoClick();
    // Products count from 0, so step k writes product k-1.
    serve(c.k - 1);
    silence();
    silence();
    const OperationOutcome stopped = outcomes.single();
    EXPECT_EQ(stopped.operation, "Save All ->Device");
    EXPECT_EQ(stopped.stop, OperationStop::Request);
    EXPECT_EQ(stopped.step, format("Writing product %zu", c.k - 1));
    EXPECT_EQ(stopped.written, c.written);
    EXPECT_EQ(page().progress, stopped.text());
    // Drops requests still queued behind the stop so the next round starts from an empty queue.
    device.channel.clearQueue();
  }
}

// A device that answers the count request with a whole product: the read
// stopped, and the snapshot part must not take what the store holds as the
// device's products (it used to, from the reply's code and busy()).
TEST_F(ProductsOutcomeTest, TheSnapshotPartTakesAReadThatStoppedWithoutAFailedRequestAsNotDone) {
  readAll();
  ProductsSnapshotPart part(device);
  Outcomes outcomes(products().onOutcome);
  part.startRead();
  device.channel.sendNextCmd();
  // Answers the structure request and one per field, leaving the count request written and
  // unanswered.
  dev.serve(lan2(), dev.fields.size() + 1);  // the structure and its fields
  ASSERT_EQ(lan2().writes.size(), 1u);
  lan2().writes.clear();
  // Command 50 with a product record answers the count request, so the read stops on an unusable
  // reply.
  lan2().receive(replyFrame(50, dev.record(1)));  // a product instead of the count
  // readComplete must report not done though the store still holds the earlier products.
  EXPECT_FALSE(part.readComplete(Cmd::ReadProduct));
  const OperationOutcome stopped = outcomes.single();
  EXPECT_EQ(stopped.stop, OperationStop::UnusableReply);
  EXPECT_EQ(stopped.text(), "Reading the product count stopped: a product came instead");
  EXPECT_EQ(page().progress, stopped.text());
}

struct BlocksOutcomeTest : LinkFixture {
  BlocksOutcomeTest() {
    connectMain();
    // Drops requests queued on connect; GetParFileClick with no file builds the grids.
    device.channel.clearQueue();
    device.configBlocks.GetParFileClick(std::nullopt);  // grids from the (zeroed) blocks
  }
  // Answers `count` requests of the six in turn (all that come: SIZE_MAX).
  void answer(size_t count) {
    // Each turn sends the next request and answers it with an empty reply of the same code;
    // nothing written means the queue ran dry.
    for (size_t i = 0; i < count; ++i) {
      device.channel.sendNextCmd();
      if (lan2().writes.empty()) return;
      const Bytes request = lan2().takeWrite();
      lan2().receive(replyFrame(request.at(7), {}));
    }
    // Sends one more request after the answered ones, so with count k-1 the k-th write is out and
    // unanswered.
    device.channel.sendNextCmd();
  }
};

TEST_F(BlocksOutcomeTest, SetAllParEndsDoneOrNamesTheBlockItStoppedAtAndThoseWritten) {
  Outcomes outcomes(device.configBlocks.onOutcome);
  ASSERT_TRUE(device.configBlocks.takeBackupImage(Bytes(340, 1), "blocks.bin"));
  // Loading the image raises an outcome of its own; forget drops it.
  outcomes.watch.forget();
  device.configBlocks.SetAllParClick();
  answer(kBlockCount);
  std::string all;
  // The expected text lists the set buttons of all blocks in backup order, comma-separated.
  for (BlockId id : kBackupOrder)
    all += (all.empty() ? "" : ", ") + std::string(blockLayout(id).setButton);
  const OperationOutcome done = outcomes.single();
  EXPECT_EQ(done.operation, "SetAllPar");
  EXPECT_EQ(done.text(), "All 6 blocks written: " + all);
  EXPECT_EQ(device.configBlocks.controls.message, done.text());

  for (size_t k : {size_t{1}, size_t{2}, size_t{6}}) {
    SCOPED_TRACE(k);
    answer(SIZE_MAX);  // the writes queued behind the last stop still go out
    outcomes.watch.forget();
    device.configBlocks.SetAllParClick();
    answer(k - 1);
    silence();
    silence();
    std::vector<OperationOutcome> raised = outcomes.watch.take();
    ASSERT_FALSE(raised.empty());
    // More outcomes may follow; the first raised is the stop.
    const OperationOutcome& stopped = raised.front();
    EXPECT_EQ(stopped.operation, "SetAllPar");
    EXPECT_EQ(stopped.step,
              format("Writing %s (%zu of 6)", blockLayout(kBackupOrder[k - 1]).setButton, k));
    std::string written;
    // Blocks before step k in backup order count as written.
    for (size_t i = 0; i + 1 < k; ++i)
      written +=
          (written.empty() ? "" : ", ") + std::string(blockLayout(kBackupOrder[i]).setButton);
    EXPECT_EQ(stopped.written, k == 1
                                   ? "no block written"
                                   : format("%zu of 6 blocks written: %s", k - 1, written.c_str()));
    // The control message begins with the step text.
    EXPECT_EQ(device.configBlocks.controls.message.substr(0, stopped.step.size()), stopped.step);
  }
}
