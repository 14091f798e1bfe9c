// The reject-text writes and label uploads of LabelPrinter cut at each step:
// one outcome per operation, a notice that says what the device may hold and
// stays until the user acts, and a retry that writes the same values and
// clears it.
#include <gtest/gtest.h>

#include "support/link_fixture.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// How a step of a write ends.
enum class Cut {
  BeforeSending,  // the link ends while the request is queued
  AfterSending,   // the link ends while the request awaits its reply
  Refused,        // the device answers with a refusal
  Silent,         // no reply, even to the repeat
};

struct LabelPrinterOutcomeTest : LinkFixture {
  TempDir dir;
  std::vector<OperationOutcome> outcomes;
  Subscription<const OperationOutcome&> watch{
      device.labelPrinter.onOutcome, [this](const OperationOutcome& o) { outcomes.push_back(o); }};

  LabelPrinter& printer() { return device.labelPrinter; }
  LabelPrinterControls& controls() { return device.labelPrinter.controls; }

  LabelPrinterOutcomeTest() { connectMain(); }

  // Sends the next request; its code, or 0 when nothing went out.
  int sendNext() {
    device.channel.sendNextCmd();
    const std::vector<int> codes = sentCodes();
    return codes.empty() ? 0 : codes.back();
  }
  // Sends the next request and lets the device take it.
  Bytes answerNext(const Bytes& payload = {}) {
    device.channel.sendNextCmd();
    const Bytes w = lan2().takeWrite();
    EXPECT_FALSE(w.empty());
    if (w.empty()) return {};
    lan2().receive(replyFrame(w.at(7), payload));
    return Bytes(w.begin() + 8, w.end() - 3);
  }
  // Ends the step of `code` as `cut` says; the link is up again afterwards.
  void cut(Cut how, int code) {
    if (how != Cut::BeforeSending) {
      ASSERT_EQ(sendNext(), code);
    }
    switch (how) {
      case Cut::BeforeSending:
      case Cut::AfterSending:
        lan2().close();
        break;
      case Cut::Refused:
        lan2().receive(replyFrame(code, {}, 7, 0x15));
        break;
      case Cut::Silent:
        silence();
        ASSERT_EQ(sendNext(), code) << "sent once more";
        silence();
        break;
    }
    if (how == Cut::BeforeSending || how == Cut::AfterSending) connectMain();
  }
  std::string loadLabel(size_t size) {
    const std::string path = dir.file("label.prn");
    writeWhole(path, std::string(size, 'L'));
    EXPECT_TRUE(printer().SetPrintClick(path));
    return path;
  }
};

const std::array<std::string, kRejectSlots> kTexts{"Acima", "Abaixo", "NoRead", "NoCad",
                                                   "JaAp",  "NoPeso", "Parada"};

}  // namespace

TEST_F(LabelPrinterOutcomeTest, ARejectTextWriteCutAtItsStepSaysSoUntilARetryWritesTheSameValues) {
  const std::string kSent =
      "reject-text block 1 was sent without a reply, so it may or may not hold the values from "
      "rejects.txt";
  struct Case {
    Cut how;
    OperationStop stop;
    std::string notice;
  } cases[] = {
      {Cut::BeforeSending, OperationStop::LinkLost,
       "Writing stopped at reject-text block 1 of 1 (link lost): reject-text block 1 was not "
       "written"},
      {Cut::AfterSending, OperationStop::LinkLost,
       "Writing stopped at reject-text block 1 of 1 (link lost): " + kSent},
      {Cut::Refused, OperationStop::Request,
       "Writing stopped at reject-text block 1 of 1 (refused): reject-text block 1 was refused "
       "by the device"},
      {Cut::Silent, OperationStop::Request,
       "Writing stopped at reject-text block 1 of 1 (no reply): " + kSent},
  };
  RejectValues values{};
  values[2] = 33;  // value 3 from the file; the others as the device holds them
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    Bytes block(816, 0);
    block[810] = 9;  // value 5
    printer().GetErLbClick();
    answerNext(block);
    outcomes.clear();

    printer().writeRejectLabels(kTexts, values, ValueSource::file("rejects.txt", "14:02"));
    cut(c.how, 44);
    ASSERT_EQ(outcomes.size(), 1u) << "one outcome for the write";
    EXPECT_FALSE(outcomes[0].done());
    EXPECT_EQ(outcomes[0].stop, c.stop);
    EXPECT_EQ(outcomes[0].operation, "SetErLb");
    EXPECT_EQ(controls().rejectNotice, c.notice);

    // The grid keeps what the stopped write was writing, and "SetErLb" writes
    // exactly that again, with the same values.
    // A read the user did not start (as one after a reconnect) keeps them on the grid.
    device.channel.queueCmd(Cmd::ReadLabelErrorTexts);
    answerNext(block);
    EXPECT_EQ(controls().erLbTexts[1], kTexts[0]);
    outcomes.clear();
    controls().progress = "something else";
    EXPECT_EQ(controls().rejectNotice, c.notice) << "nothing but the user's act takes it away";
    printer().SetErLbClick();
    const Bytes written = answerNext();
    ASSERT_EQ(written.size(), 816u);
    for (size_t i = 0; i < kRejectSlots; ++i)
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[100 * (i + 1)])), kTexts[i]);
    EXPECT_EQ(written[806], 33) << "value 3 from the file, not the grid's 1";
    EXPECT_EQ(written[810], 9) << "value 5 as the device held it";
    EXPECT_EQ(controls().rejectNotice, "");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].done());
    EXPECT_EQ(outcomes[0].text(), "Reject texts written with the values from rejects.txt");
    EXPECT_TRUE(printer().lastOutcome().done());
  }
}

// A read the user starts drops the notice and the stopped write's values: the
// grid shows the device's texts, and "SetErLb" writes them with the value 1.
TEST_F(LabelPrinterOutcomeTest, AReadTheUserStartsDropsTheNoticeAndTheStoppedWrite) {
  RejectValues values{};
  values[0] = 5;
  printer().writeRejectLabels(kTexts, values, ValueSource::file("rejects.txt", "14:02"));
  cut(Cut::AfterSending, 44);
  ASSERT_FALSE(controls().rejectNotice.empty());
  outcomes.clear();
  printer().GetErLbClick();
  EXPECT_EQ(controls().rejectNotice, "");
  Bytes block(816, 0);
  std::copy_n("Dev1", 4, block.begin() + 100);
  answerNext(block);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].text(), "Reject texts read");
  EXPECT_EQ(controls().erLbTexts[1], "Dev1");
  printer().SetErLbClick();
  const Bytes written = answerNext();
  ASSERT_EQ(written.size(), 816u);
  EXPECT_EQ(written[802], 1);
}

TEST_F(LabelPrinterOutcomeTest, AReadOfTheRejectTextsCutEndsInOneStoppedOutcome) {
  for (Cut how : {Cut::AfterSending, Cut::Refused, Cut::Silent}) {
    outcomes.clear();
    printer().GetErLbClick();
    cut(how, 43);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].done());
    EXPECT_EQ(outcomes[0].operation, "GetErLb");
    EXPECT_EQ(controls().rejectNotice, "") << "a read wrote nothing";
  }
}

TEST_F(LabelPrinterOutcomeTest, ALabelUploadCutAtEachStepSaysSoUntilARetryCompletesIt) {
  struct Case {
    // Chunks the device took before the cut; each reply sends the next step
    // at once, so a link that ends then ends with that step sent.
    size_t chunksTaken;
    Cut how;
    std::string notice;
    std::string progress;
  };
  const std::string source = "the values from " + dir.file("label.prn");
  const std::string closing = "Writing stopped at the closing command (";
  const Case cases[] = {
      {0, Cut::AfterSending,
       "Writing stopped at chunk 1 of 3 (link lost): chunk 1 was sent without a reply, so it may "
       "or may not hold " +
           source + "; chunks 2-3 were not written",
       "Label upload stopped at chunk 1 of 3: the link was lost"},
      {1, Cut::BeforeSending,
       "Writing stopped at chunk 2 of 3 (link lost): chunk 1 holds " + source +
           "; chunk 2 was sent without a reply, so it may or may not hold them; chunk 3 was not "
           "written",
       "Label upload stopped at chunk 2 of 3: the link was lost"},
      {2, Cut::Refused,
       "Writing stopped at chunk 3 of 3 (refused): chunks 1-2 hold " + source +
           "; chunk 3 was refused by the device",
       "Label upload stopped at chunk 3 of 3: refused"},
      {3, Cut::AfterSending,
       closing + "link lost): chunks 1-3 hold " + source +
           "; the closing command was sent without a reply, so the device may or may not have "
           "taken the label",
       "Label upload stopped at the closing command: the link was lost"},
      {3, Cut::Silent,
       closing + "no reply): chunks 1-3 hold " + source +
           "; the closing command was sent without a reply, so the device may or may not have "
           "taken the label",
       "Label upload stopped at the closing command: no reply"},
  };
  loadLabel(2500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    outcomes.clear();
    printer().SendPrtClick();
    for (size_t k = 0; k < c.chunksTaken; ++k) answerNext();
    cut(c.how, c.chunksTaken < 3 ? 40 : 41);
    ASSERT_EQ(outcomes.size(), 1u) << "one outcome for the upload";
    EXPECT_FALSE(outcomes[0].done());
    EXPECT_EQ(controls().uploadNotice, c.notice);
    EXPECT_EQ(controls().progress, c.progress);
    EXPECT_EQ(controls().msgPrt, PrtState::Error);

    printer().SendPrtClick();  // the retry sends the whole label again
    for (int k = 0; k < 3; ++k) answerNext();
    EXPECT_EQ(controls().uploadNotice, c.notice) << "until the retry has completed";
    answerNext(Bytes{1});
    EXPECT_EQ(controls().uploadNotice, "");
    EXPECT_EQ(controls().msgPrt, PrtState::Sent);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[1].done());
  }
  // Loading a label file is the user's act too: it takes the notice away.
  printer().SendPrtClick();
  cut(Cut::AfterSending, 40);
  ASSERT_FALSE(controls().uploadNotice.empty());
  loadLabel(10);
  EXPECT_EQ(controls().uploadNotice, "");
  // So is the label sent whole over the integrator link, once the device takes it.
  printer().SendPrtClick();
  cut(Cut::AfterSending, 40);
  ASSERT_FALSE(controls().uploadNotice.empty());
  outcomes.clear();
  printer().labelAnswered(true);
  EXPECT_EQ(controls().uploadNotice, "");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].text(), "Label sent");
}
