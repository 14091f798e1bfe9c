/*
 * Exercises the product page against a fake device: reading the product structure and the
 * products, building list labels from starred units, writing one or all products, preparing new
 * ones, and clamping structures larger than the store. Each test drives the page's click handlers.
 * The fixture's device then answers the queued requests, either all at once through serve or one
 * frame at a time through lan2. The checks cover page texts, the store, and the requests the
 * device saw by command code and number. Ending the connection drops the structure read on it, so
 * the next read starts over; the last test covers ProdStore alone.
 */
#include <gtest/gtest.h>

#include "base/text_format.h"
#include "config/cell_value.h"
#include "products_fixture.h"
#include "support/table_device.h"

using namespace vantor;
using namespace vantor::test;

using ProductsTest = ProductsFixture;
using Texts = std::vector<std::string>;
using Ints = std::vector<int>;

TEST_F(ProductsTest, GetAllStructRunsTheWholeChainAndShowsProductZero) {
  connectMain();
  device.channel.clearQueue();
  products().GetHDProdClick();
  EXPECT_EQ(page().progress, "Reading the product structure");
  EXPECT_TRUE(products().busy());
  // One exchange at a time, to see the progress text after each reply.
  device.channel.sendNextCmd();
  Texts progress;
  // Each frame the tool writes is answered singly; byte 7 of the frame is its command code, read
  // before its reply is served.
  while (!lan2().writes.empty()) {
    const int code = lan2().writes.front().at(7);
    dev.serve(lan2(), 1);
    // Progress after a reply already names the next request: after 61's reply it reads field 1 of
    // 6, and the last product's reply clears it, giving the eleven entries below; replies to 62
    // and 64 are not recorded.
    if (code != 62 && code != 64) progress.push_back(page().progress);
  }
  // The tables were not loaded: their list first, for the descriptors' widths.
  EXPECT_EQ(dev.productCodes(), (Ints{62, 61, 60, 60, 60, 60, 60, 60, 50, 50, 50, 50}));
  EXPECT_EQ(dev.numbers(60), (Ints{0, 1, 2, 3, 4, 5}));
  // Number 500, one past the last product, asks for the count; products 0, 1 and 2 follow because
  // the count came back as 3.
  EXPECT_EQ(dev.numbers(50), (Ints{500, 0, 1, 2}));
  EXPECT_EQ(progress, (Texts{"Reading field 1 of 6", "Reading field 2 of 6", "Reading field 3 of 6",
                             "Reading field 4 of 6", "Reading field 5 of 6", "Reading field 6 of 6",
                             "Reading the product count", "Reading product 1 of 3",
                             "Reading product 2 of 3", "Reading product 3 of 3", ""}));
  EXPECT_FALSE(products().busy());
  EXPECT_TRUE(device.productsLoaded);
  EXPECT_TRUE(page().panelProdVisible);
  EXPECT_TRUE(page().current);
  EXPECT_EQ(page().listBoxProdHint, "Produtos da linha");
  EXPECT_EQ(page().hedProg, "Nº Prod: 3");
  // Fields 1 and 4 have units beginning with "*": integer field 1 and text field 0.
  EXPECT_EQ(page().listBoxProd, (Texts{"1000; P001; ", "500; P002; ", "2000; P003; "}));
  EXPECT_EQ(page().listBoxProdIndex, 0);
  // Number, three integer fields, two texts.
  ASSERT_EQ(page().prodGrid.size(), 6u);
  EXPECT_EQ(page().prodGrid[5].name, "Descricao");
  EXPECT_EQ(cells(), (Texts{"0", "1000", "10", "25", "P001", "Arroz 1 kg"}));
  EXPECT_EQ(page().prodGridHint, "1000; P001; ");
  EXPECT_EQ(page().helpParProd, "numero do produto");
  // The number row's range ends at 499, one below the store's 500 products.
  EXPECT_EQ(page().rangeParProd, "DEF: 0  [0 - 499]");
  // Grid rows 1 and 4, the starred ones, are the fields that feed the labels.
  EXPECT_EQ(store().listFields(), (std::vector<size_t>{1, 4}));
}

TEST_F(ProductsTest, LoadedTablesAreNotAskedForAgain) {
  // Marked as loaded, the table list is skipped, so the first request is 61 rather than 62.
  device.tablesLoaded = true;
  connectMain();
  device.channel.clearQueue();
  products().GetHDProdClick();
  serve();
  EXPECT_EQ(dev.requests.front().first, 61);
  EXPECT_EQ(store().count(), 3u);
}

TEST_F(ProductsTest, ListLabelsFollowTheStarredFields) {
  struct Case {
    std::vector<std::string> units;  // of fields 0 .. 5
    std::string label;               // of product 1
  };
  // Labels take the starred fields in row order, at most five, so the last case drops field 5;
  // with none starred only text field 0 is shown, and without a separator.
  const Case cases[] = {
      {{"", "", "", "", "", ""}, "P002"},  // none listed: text field 0
      {{"", "*g", "", "", "*", ""}, "500; P002; "},
      {{"*", "", "*", "", "", "*"}, "1; 5; Feijao 500 g; "},      // field 0: the product number
      {{"*", "*", "*", "*", "*", "*"}, "1; 500; 5; 20; P002; "},  // at most five
  };
  for (const Case& c : cases) {
    for (size_t f = 0; f < 6; ++f) dev.fields[f].unit = c.units[f];
    readAll();
    EXPECT_EQ(page().listBoxProd.at(1), c.label) << c.label;
    // Ending the connection drops this connection's structure, so the next case reads the
    // descriptors with their new units.
    device.connection.LanOffClick();
  }
}

TEST_F(ProductsTest, SetSelProdWritesTheShownProductInSeventySixBytes) {
  readAll();
  products().ListBoxProdChange(1);
  EXPECT_EQ(cells(), (Texts{"1", "500", "5", "20", "P002", "Feijao 500 g"}));
  // A code longer than its 20 characters is cut, and the grid shows the cut text.
  setCells({"1", "750", "-1", "30", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Feijao preto"});
  products().SetSelProdClick();
  // The check runs before anything is sent: TolNeg goes back to its stored 5 and the rest is still
  // written; once the reply arrives, the message gains the written product in front.
  EXPECT_EQ(page().message, "TolNeg: -1 is outside 0 .. 1000; kept 5");
  serve();
  ASSERT_EQ(dev.requests.size(), 1u);
  const Bytes& sent = dev.requests[0].second;
  ASSERT_EQ(sent.size(), 76u);  // 2 + 21 + 41 + 3 x 4
  // Bytes 0 and 1 hold the product number, low byte first.
  EXPECT_EQ(sent[0], 1);
  EXPECT_EQ(sent[1], 0);
  EXPECT_EQ(std::string(sent.begin() + 2, sent.begin() + 22), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(sent[22], 0);  // the terminating zero in the 21st byte
  // The description starts at byte 23 and fills 41 bytes, up to byte 63.
  EXPECT_EQ(std::string(sent.begin() + 23, sent.begin() + 35), "Feijao preto");
  // Integers follow from byte 64, four bytes each, low byte first: 750 is 0x2EE, so 0xEE then
  // 0x02.
  EXPECT_EQ(sent[64], 750 & 0xFF);
  EXPECT_EQ(sent[65], 750 >> 8);
  // -1 is 4294967295 unsigned: above TolNeg's 1000, so the cell went back.
  EXPECT_EQ(sent[68], 5);
  EXPECT_EQ(sent[72], 30);
  EXPECT_EQ(cells(), (Texts{"1", "750", "5", "30", "ABCDEFGHIJKLMNOPQRST", "Feijao preto"}));
  // Row 2 is TolNeg's grid row, the cell that was put back.
  EXPECT_EQ(page().badRow, 2);
  EXPECT_EQ(dev.products[1].texts[0], "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(dev.products[1].ints, (std::vector<uint32_t>{750, 5, 30}));
  EXPECT_EQ(page().listBoxProd.at(1), "750; ABCDEFGHIJKLMNOPQRST; ");
  EXPECT_EQ(page().message, "Product 1 written; TolNeg: -1 is outside 0 .. 1000; kept 5");
  EXPECT_EQ(products().selectedProduct(), 1);
}

TEST_F(ProductsTest, ACellThatIsNoNumberStopsSetSelProdWithNothingStored) {
  readAll();
  struct Case {
    Texts cells;
    int badRow;
  };
  const Case cases[] = {
      {{"0", "12x", "5", "20", "P001", "Arroz"}, 1},
      {{"0", "1200", "5", "", "P001", "Arroz"}, 3},
      {{"zero", "1200", "5", "20", "P001", "Arroz"}, 0},
  };
  for (const Case& c : cases) {
    setCells(c.cells);
    EXPECT_THROW(products().SetSelProdClick(), CellConversionError);
    EXPECT_EQ(page().badRow, c.badRow);
    EXPECT_EQ(store().intField(0, 1), 1000u);  // nothing stored
    EXPECT_EQ(store().textField(0, 1), "Arroz 1 kg");
    EXPECT_EQ(device.channel.queue().size(), 0u);
  }
}

TEST_F(ProductsTest, AProductNumberOutsideTheStoreIsNotWritten) {
  readAll();
  // 500 is one past the last product and 4294967295 does not fit the store; each is refused at the
  // number row with nothing queued.
  for (const char* number : {"-1", "500", "4294967295"}) {
    setCells({number, "1200", "5", "20", "P001", "Arroz"});
    products().SetSelProdClick();
    EXPECT_EQ(page().badRow, 0) << number;
    EXPECT_EQ(device.channel.queue().size(), 0u) << number;
  }
  EXPECT_EQ(page().message, "Not written: product number -1 is outside 0 .. 499");
}

TEST_F(ProductsTest, MkNewProdTwicePreparesTheSameProductTwice) {
  readAll();
  for (int i = 0; i < 2; ++i) products().MkNewProdClick();
  EXPECT_EQ(store().count(), 3u);  // only "Set Sel Prod" brings it to the device
  EXPECT_EQ(page().listBoxProd,
            (Texts{"1000; P001; ", "500; P002; ", "2000; P003; ", "Descricao", "Descricao"}));
  // Both clicks prepare product 3, the next number after the three stored, so the list shows it
  // twice while the selection rests on index 3.
  EXPECT_EQ(page().listBoxProdIndex, 3);
  // Texts from the names of their descriptors, integers from the defaults.
  EXPECT_EQ(cells(), (Texts{"3", "500", "5", "0", "Codigo", "Descricao"}));
  EXPECT_EQ(device.channel.queue().size(), 0u);
  products().SetSelProdClick();
  serve();
  // Command 31 carries the write, and only number 3 was sent.
  EXPECT_EQ(dev.numbers(31), (Ints{3}));
  ASSERT_EQ(dev.products.size(), 4u);
  EXPECT_EQ(dev.products[3].texts, (Texts{"Codigo", "Descricao"}));
}

TEST_F(ProductsTest, MkNewProdOnAFullDeviceSaysSo) {
  dev.capacity = 3;
  readAll();
  products().MkNewProdClick();
  EXPECT_EQ(page().listBoxProd.size(), 3u);
  EXPECT_EQ(page().message, "No room for a new product: the device holds 3");
}

// With a full store the last product is written too: numbers 0 .. 499.
TEST_F(ProductsTest, SaveAllWritesEveryProductOfTheStore) {
  struct Case {
    int announced;  // the device's count
    size_t products;
    size_t written;
  };
  // In the third case the device announces 600, yet only the 500 products the store holds are
  // written, in order from 0.
  const Case cases[] = {{-1, 3, 3}, {-1, 500, 500}, {600, 500, 500}};
  for (const Case& c : cases) {
    dev.products.resize(c.products, FakeProduct{{"X", "Y"}, {1, 2, 3}});
    dev.announcedCount = c.announced;
    readAll();
    products().SetAutoClick();
    serve();
    const Ints numbers = dev.numbers(31);
    ASSERT_EQ(numbers.size(), c.written);
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i));
    EXPECT_EQ(page().message, format("%zu products written", c.written));
    EXPECT_FALSE(products().busy());
    device.connection.LanOffClick();
  }
}

TEST_F(ProductsTest, ACountOfZeroAsksForNoProduct) {
  dev.products.clear();
  readAll();
  connectMain();
  device.channel.clearQueue();
  products().GetProgClick();
  serve();
  // Only the count is asked for; a count of 0 requests no product.
  EXPECT_EQ(dev.numbers(50), (Ints{500}));
  EXPECT_TRUE(page().listBoxProd.empty());
  EXPECT_EQ(page().listBoxProdIndex, -1);
  EXPECT_EQ(page().hedProg, "Nº Prod: 0");
  EXPECT_FALSE(products().busy());
  products().SetAutoClick();
  EXPECT_EQ(page().message, "No products to write");
  EXPECT_EQ(device.channel.queue().size(), 0u);
}

TEST_F(ProductsTest, GetSelProdRereadsTheChosenProductInItsPlace) {
  readAll();
  products().ListBoxProdChange(2);
  dev.products[2] = {{"P033", "Sal 1 kg"}, {1001, 11, 21}};
  products().GetSelProdClick();
  serve();
  // Only product 2 is reread, and it replaces entry 2 of the list in place.
  EXPECT_EQ(dev.numbers(50), (Ints{2}));
  EXPECT_EQ(page().listBoxProd, (Texts{"1000; P001; ", "500; P002; ", "1001; P033; "}));
  EXPECT_EQ(cells(), (Texts{"2", "1001", "11", "21", "P033", "Sal 1 kg"}));
}

TEST_F(ProductsTest, ChoosingAProductTellsTheLineSimulatorAndShowsIt) {
  readAll();
  std::vector<int> chosen;
  products().productChosen.connect([&](int n) { chosen.push_back(n); });
  products().ProdGridSelectCell(1);
  EXPECT_EQ(page().helpParProd, "peso nominal");
  // The range shows the default, the unit and the bounds of integer field 1.
  EXPECT_EQ(page().rangeParProd, "DEF: 500 *g [1 - 60000]");
  products().ListBoxProdChange(1);
  // The signal carries the list index of the chosen product.
  EXPECT_EQ(chosen, (Ints{1}));
  EXPECT_EQ(page().prodGridHint, "500; P002; ");
  EXPECT_EQ(page().helpParProd, "peso nominal");  // the grid's row stays
}

TEST_F(ProductsTest, AStructureLargerThanTheStoreIsClampedAndNotWritten) {
  // 52 text fields, one of them 200 bytes wide, and 60 integer rows.
  dev.widths = std::vector<uint8_t>(52, 2);
  dev.widths[1] = 200;
  dev.intCount = 60;
  dev.capacity = 900;
  dev.fields.assign(112, FakeField{"F", "", "", 0, 0xFFFFFFFFu, 0});
  dev.products = {FakeProduct{Texts(52, "a"), std::vector<uint32_t>(59, 7)}};
  dev.products[0].texts[1] = std::string(199, 'w');
  dev.products[0].ints[48] = 49;  // field 49, the last the store holds
  dev.products[0].texts[51] = "z";
  connectMain();
  device.channel.clearQueue();
  products().GetHDProdClick();
  serve();
  const ProdStructure& s = store().structure();
  // The store caps the count at 500, the text and integer fields at 50 each, and a text width at
  // 150; the integer count includes the number, so the grid has 50 integer rows and 50 text rows.
  EXPECT_EQ(s.capacity, 500u);
  EXPECT_EQ(s.textCount(), 50u);
  EXPECT_EQ(s.intCount, 50u);
  EXPECT_EQ(s.textWidths[1], 150u);
  EXPECT_EQ(page().prodGrid.size(), 100u);
  // Text fields are asked for by the device's numbers: 60 onwards.
  const Ints asked = dev.numbers(60);
  ASSERT_EQ(asked.size(), 100u);
  EXPECT_EQ(asked[49], 49);
  EXPECT_EQ(asked[50], 60);
  // Values come from their places in the device's layout.
  EXPECT_EQ(store().textField(0, 1), std::string(149, 'w'));
  EXPECT_EQ(store().textField(0, 49), "a");
  EXPECT_EQ(store().intField(0, 49), 49u);
  // The page says the clamped structure writes nothing; a write stays refused afterwards, with the
  // reason in the error bar.
  EXPECT_NE(page().message.find("writes none"), std::string::npos);
  products().SetSelProdClick();
  serve();
  EXPECT_TRUE(dev.numbers(31).empty());
  EXPECT_NE(shell().errorBar[1].find("larger than the tool holds"), std::string::npos);
}

// A capacity over 500 limits only the count the store holds: the layout fits,
// so a product is written as usual.
TEST_F(ProductsTest, ACapacityOver500ClampsTheCountOnlyAndProductsAreStillWritten) {
  dev.capacity = 900;
  readAll();
  EXPECT_EQ(store().structure().capacity, 500u);
  // The message names the device's 900 products, although the store holds 500.
  EXPECT_NE(page().message.find("900 products"), std::string::npos) << page().message;
  products().ListBoxProdChange(1);
  products().SetSelProdClick();
  serve();
  EXPECT_EQ(dev.numbers(31), Ints{1});
  EXPECT_EQ(shell().errorBar[1], "");
}

TEST_F(ProductsTest, ShortRepliesAreReported) {
  std::vector<std::pair<size_t, size_t>> shortReplies;
  device.channel.onShortReply.connect(
      [&](Cmd, size_t have, size_t wanted) { shortReplies.emplace_back(have, wanted); });
  // A descriptor is exactly its texts and three numbers: no value slot is read.
  readAll();
  EXPECT_TRUE(shortReplies.empty());
  // A record reply is 74 bytes, 21 + 41 + 3 × 4, which is the write's layout without its two-byte
  // number; removing 4 bytes drops the last integer.
  Bytes record = dev.record(0);
  record.resize(70);  // of 74
  products().GetSelProdClick();
  device.channel.sendNextCmd();
  lan2().writes.clear();
  lan2().receive(replyFrame(50, record));
  EXPECT_EQ(shortReplies, (std::vector<std::pair<size_t, size_t>>{{70, 74}}));
  // A short record changes nothing of the product held.
  EXPECT_EQ(store().intField(0, 2), dev.products[0].ints[1]);
  EXPECT_EQ(store().intField(0, 3), dev.products[0].ints[2]);
  EXPECT_NE(store().intField(0, 3), 0u);
  // A single product read names its number from 0, unlike the sweep's count from 1.
  EXPECT_EQ(page().progress, "Reading product 0 stopped: short reply");
}

TEST_F(ProductsTest, ASweepThatLosesItsReplyStopsAndSaysSo) {
  readAll();
  products().GetProgClick();
  serve(2);  // the count and product 0; then silence
  silence();
  silence();
  // The request for product 1 goes unanswered twice; the sweep counts from 1, so that product
  // reads as 2 of 3.
  EXPECT_EQ(page().progress, "Reading product 2 of 3 stopped: no reply");
  EXPECT_FALSE(products().busy());
}

TEST_F(ProductsTest, TheEndOfTheConnectionMarksTheProductsNotCurrent) {
  readAll();
  device.connection.LanOffClick();
  EXPECT_FALSE(device.productsLoaded);
  EXPECT_FALSE(page().current);
  EXPECT_EQ(page().message, kNotCurrentText);
  EXPECT_TRUE(page().panelProdVisible);  // for the rest of the run
  EXPECT_EQ(store().count(), 3u);        // the store keeps its products
  // With the products not current, preparing a new product, writing one and writing all each leave
  // the list and the queue untouched.
  products().MkNewProdClick();
  products().SetSelProdClick();
  products().SetAutoClick();
  EXPECT_EQ(page().listBoxProd.size(), 3u);
  EXPECT_EQ(device.channel.queue().size(), 0u);
  // Without this connection's structure, "Get All Product" reads it first.
  connectMain();
  device.channel.clearQueue();
  products().GetProgClick();
  EXPECT_EQ(device.channel.queue().size(), 2u);  // 62 and 61
}

TEST_F(ProductsTest, AShortCountIsAShortReplyAndNoCount) {
  for (const size_t have : {size_t{0}, size_t{2}, size_t{3}}) {
    std::vector<std::pair<size_t, size_t>> shortReplies;
    // The subscription lasts one pass, so each case collects only its own short replies.
    Subscription<Cmd, size_t, size_t> seen(
        device.channel.onShortReply,
        [&](Cmd, size_t got, size_t wanted) { shortReplies.emplace_back(got, wanted); });
    readAll();
    const size_t held = store().count();
    device.channel.clearQueue();
    products().GetProgClick();
    device.channel.sendNextCmd();
    lan2().writes.clear();
    lan2().receive(replyFrame(50, Bytes(have, 0)));
    // A count reply is wanted as 4 bytes; 0, 2 and 3 bytes are each short.
    EXPECT_EQ(shortReplies, (std::vector<std::pair<size_t, size_t>>{{have, 4}})) << have;
    EXPECT_EQ(store().count(), held) << have;
    EXPECT_EQ(page().progress, "Reading the product count stopped: short reply") << have;
    EXPECT_FALSE(products().busy());
    EXPECT_EQ(device.channel.queue().size(), 0u);
    device.connection.LanOffClick();
  }
}

TEST(ProdStore, AProductNeverStoredReadsEmptyAndAStoredOneKeepsItsPlace) {
  ProdStore store;
  const ProdStore& view = store;
  // The const view returns an empty record for a product never stored, without storing it.
  EXPECT_EQ(view.record(499), ProdRecord{});
  EXPECT_EQ(view.recordsHeld(), 0u);
  EXPECT_THROW((void)view.record(500), std::out_of_range);
  EXPECT_THROW((void)store.record(500), std::out_of_range);
  // The writable accessor stores the product it hands back.
  ProdRecord& third = store.record(3);
  third.ints[0] = 7;
  third.texts[1] = "kept";
  store.record(499).ints[0] = 9;  // stores every product up to the last
  EXPECT_EQ(view.recordsHeld(), 500u);
  // The reference taken before product 499 grew the store still reads its value.
  EXPECT_EQ(third.ints[0], 7);
  // intField counts from 1, so ints[0] is field 1, while textField indexes texts directly.
  EXPECT_EQ(view.intField(3, 1), 7u);
  EXPECT_EQ(view.textField(3, 1), "kept");
  EXPECT_EQ(view.intField(499, 1), 9u);
  // Products stored on the way to 499 read empty.
  EXPECT_EQ(view.record(200), ProdRecord{});
}
