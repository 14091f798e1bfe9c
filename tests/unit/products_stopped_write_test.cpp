// A "Save All ->Device" whose link is cut between products: the notice it
// leaves, the file's values kept over the read after the reconnect, and a
// retry that completes the write.
#include <gtest/gtest.h>

#include "base/text_format.h"
#include "products_fixture.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr size_t kProducts = 5;

FakeProduct deviceProduct(size_t n) { return {{format("D%zu", n), "device"}, {100, 1, 2}}; }
FakeProduct fileProduct(size_t n) {
  return {{format("F%zu", n), "from file"}, {static_cast<uint32_t>(200 + n), 3, 4}};
}

struct StoppedSaveAllTest : ProductsFixture {
  TempDir dir;

  // Five products on the device, read; then p.csv with other values for all
  // five loaded at 14:02.
  StoppedSaveAllTest() {
    dev.products.clear();
    for (size_t n = 0; n < kProducts; ++n) dev.products.push_back(deviceProduct(n));
    readAll();
    for (size_t n = 0; n < kProducts; ++n) {
      const FakeProduct p = fileProduct(n);
      for (size_t k = 1; k <= p.ints.size(); ++k) store().setIntField(n, k, p.ints[k - 1]);
      for (size_t f = 0; f < p.texts.size(); ++f) store().setTextField(n, f, p.texts[f]);
    }
    const std::string path = dir.file("p.csv");
    EXPECT_TRUE(device.prodFile.ExpProdClick(path));
    seams.clockImpl.local.hour = 14;
    seams.clockImpl.local.minute = 2;
    EXPECT_TRUE(device.prodFile.InpProdClick(path).read);
  }
  // "Save All ->Device" answered for `answered` products, then the link is cut
  // with the next one sent (or still queued).
  void saveAllCutAfter(size_t answered, bool nextSent = true) {
    products().SetAutoClick();
    if (nextSent) serve(answered);
    lan2().fail();
  }
  // The automatic reconnect a second later.
  void reconnectMain() {
    reconnect().fire();
    lan2().connect();
    lan2().receive(replyFrame(70, Bytes{0}));
    lan2().receive(replyFrame(51, Bytes(56, 0)));
    lan2().writes.clear();
  }
  bool deviceHolds(size_t n, const FakeProduct& p) const {
    return dev.products.at(n).texts == p.texts && dev.products.at(n).ints == p.ints;
  }
};

}  // namespace

// Where the link is cut: after `answered` products, and the notice then.
struct Cut {
  size_t answered;
  bool nextSent;  // the next product's request went out before the cut
  const char* notice;
};

void PrintTo(const Cut& c, std::ostream* out) {
  *out << "cut after " << c.answered << (c.nextSent ? ", the next sent" : ", the next queued");
}

struct CutSaveAllTest : StoppedSaveAllTest, ::testing::WithParamInterface<Cut> {};

// The notice names the products written, the one in flight and those not
// written; it stays through the reconnect, and a retry then writes the file's
// values to every product and clears it.
TEST_P(CutSaveAllTest, LeavesItsNoticeAndARetryCompletesTheFile) {
  const Cut& c = GetParam();
  saveAllCutAfter(c.answered, c.nextSent);
  EXPECT_EQ(page().notice, c.notice);
  EXPECT_TRUE(products().holdsUnwrittenValues());
  EXPECT_EQ(products().valueSource().described(), "the values loaded from p.csv at 14:02");
  for (size_t n = 0; n < kProducts; ++n)
    EXPECT_EQ(deviceHolds(n, fileProduct(n)), n < c.answered) << n;

  reconnectMain();
  EXPECT_EQ(page().notice, c.notice);  // the reconnect leaves it standing
  dev.requests.clear();
  products().SetAutoClick();  // the retry reads this connection's products first
  serve();
  EXPECT_EQ(dev.numbers(31), (std::vector<int>{0, 1, 2, 3, 4}));
  for (size_t n = 0; n < kProducts; ++n) EXPECT_TRUE(deviceHolds(n, fileProduct(n))) << n;
  EXPECT_EQ(page().notice, "");
  EXPECT_FALSE(products().holdsUnwrittenValues());
  EXPECT_EQ(page().message, "5 products written");
  EXPECT_EQ(products().lastOutcome().operation, "Save All ->Device");
  EXPECT_TRUE(products().lastOutcome().done());
}

INSTANTIATE_TEST_SUITE_P(
    EachProduct, CutSaveAllTest,
    ::testing::Values(
        Cut{0, false,
            "Writing stopped at product 0 (1 of 5, link lost): products 0-4 were not written"},
        Cut{0, true,
            "Writing stopped at product 0 (1 of 5, link lost): product 0 was sent without a "
            "reply, so it may or may not hold the values from p.csv; products 1-4 were not "
            "written"},
        Cut{1, true,
            "Writing stopped at product 1 (2 of 5, link lost): product 0 holds the values from "
            "p.csv; product 1 was sent without a reply, so it may or may not hold them; products "
            "2-4 were not written"},
        Cut{2, true,
            "Writing stopped at product 2 (3 of 5, link lost): products 0-1 hold the values from "
            "p.csv; product 2 was sent without a reply, so it may or may not hold them; products "
            "3-4 were not written"},
        Cut{4, true,
            "Writing stopped at product 4 (5 of 5, link lost): products 0-3 hold the values from "
            "p.csv; product 4 was sent without a reply, so it may or may not hold them"}));

// A read of this connection's products that the user did not start (the
// retry's) puts the kept values back over the device's, and the page shows them.
TEST_F(StoppedSaveAllTest, TheKeptValuesGoBackOverTheReadAfterTheReconnect) {
  saveAllCutAfter(2);
  reconnectMain();
  dev.requests.clear();
  products().SetAutoClick();
  // The whole read, none of the writes: 62, 61, 64, six fields, the count, five products.
  serve(3 + 6 + 1 + kProducts);
  ASSERT_TRUE(dev.numbers(31).empty());
  EXPECT_EQ(store().textField(4, 0), "F4");
  EXPECT_EQ(page().listBoxProd.at(4), store().label(4));
  EXPECT_EQ(products().valueSource().values(), "the values from p.csv");
}

// A read the user starts drops the kept values and the notice: the next
// "Save All" writes what the device sent, and names it so.
TEST_F(StoppedSaveAllTest, AReadTheUserStartsDropsTheKeptValues) {
  saveAllCutAfter(2);
  reconnectMain();
  ASSERT_TRUE(products().holdsUnwrittenValues());
  ASSERT_NE(page().notice, "");
  seams.clockImpl.local.minute = 5;
  device.channel.clearQueue();
  products().GetHDProdClick();
  serve();
  EXPECT_EQ(page().notice, "");
  EXPECT_FALSE(products().holdsUnwrittenValues());
  EXPECT_EQ(store().textField(4, 0), "D4");
  EXPECT_EQ(products().valueSource().described(), "the values read from the device at 14:05");
}

// A device whose product layout changed while the link was down takes none of
// the kept values: they are dropped, the notice says so and nothing is written.
TEST_F(StoppedSaveAllTest, AChangedLayoutDropsTheKeptValuesAndSaysSo) {
  saveAllCutAfter(2);
  reconnectMain();
  dev.widths = {21, 31};
  for (FakeProduct& p : dev.products) p.texts = {"D", "d"};
  dev.requests.clear();
  products().SetAutoClick();
  serve();
  EXPECT_TRUE(dev.numbers(31).empty());
  EXPECT_FALSE(products().holdsUnwrittenValues());
  EXPECT_EQ(page().notice,
            "Writing stopped at product 2 (3 of 5, link lost): products 0-1 hold the values from "
            "p.csv; product 2 was sent without a reply, so it may or may not hold them; products "
            "3-4 were not written; the device's product layout has changed since, so those "
            "values were dropped");
}
