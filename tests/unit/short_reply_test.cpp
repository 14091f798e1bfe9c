// A reply that does not carry its data changes no data: after every store of
// the device has been filled from whole replies, a bare acknowledgement (the
// reply frame with no payload) to each command of the catalogue leaves every
// store, grid and "current" mark as it was.
#include <gtest/gtest.h>

#include "base/text_format.h"
#include "link/command_catalogue.h"
#include "support/link_fixture.h"
#include "support/product_device.h"
#include "support/table_device.h"

using namespace vantor;
using namespace vantor::test;

namespace {

Bytes pattern(size_t bytes, uint8_t first) {
  Bytes out(bytes);
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>('A' + (first + i) % 26);
  return out;
}

template <typename Range>
std::string joined(const Range& items) {
  std::string out;
  for (const auto& item : items) out += format("%s|", std::string(item).c_str());
  return out;
}

// Everything the device's replies fill, as one text to compare.
std::string heldData(Device& d) {
  std::string out;
  for (const BlockLayout& layout : blockLayouts()) {
    for (uint32_t v : d.configBlocks.values(layout.id)) out += format("%u ", v);
    out += format("%d%d;", d.configBlocks.controls.current[index(layout.id)],
                  d.configBlocks.filled(layout.id));
    out += joined(d.configBlocks.controls.cells[index(layout.id)]);
  }
  const ParTableStore& tables = d.parTables.store();
  out += format("tables %zu %d;", tables.tableCount(), d.parTables.controls.current);
  out += joined(d.parTables.controls.listTabs);
  for (size_t t = 0; t < tables.tableCount(); ++t)
    for (size_t r = 0; r < tables.table(t).paramCount; ++r) {
      const ParDescriptor& p = tables.table(t).params[r];
      out += format("%s %s %u %u %u %u;", p.name.c_str(), p.unit.c_str(), p.min, p.max, p.def,
                    p.value);
    }
  const ProdStore& products = d.products.store();
  out += format("products %s %u %zu;", products.structure().title.c_str(),
                products.structure().capacity, products.count());
  for (size_t n = 0; n < products.count(); ++n) {
    out += joined(products.record(n).texts);
    for (uint32_t v : products.record(n).ints) out += format("%u ", v);
  }
  for (const UserAccount& a : d.userLogins.accounts())
    out += a.login + "/" + a.password + "/" + a.name + ";";
  out += joined(d.userLogins.controls.grid.at(1));
  const LabelPrinterControls& label = d.labelPrinter.controls;
  out += joined(label.erLbTexts) + joined(label.erLbValues);
  for (uint8_t v : label.validity) out += format("%u ", v);
  const LiveStatusFields& status = d.liveStatus.fields();
  out += format("%d %s %s %s %s;", status.current, status.peso.c_str(), status.comStat.c_str(),
                status.errorApp.c_str(), d.shell.statusBar[1].c_str());
  out += joined(d.terminal.controls().memo4);
  out += d.clockSerial.controls.dateStr + ";" + joined(d.clockSerial.controls.memo3);
  const MemoryAccessControls& memory = d.memoryAccess.controls;
  out += memory.dataRAM + ";" + memory.stEEP + ";" + joined(memory.memEEpPag);
  out += d.pesoCounters.controls.edit5 + ";";
  out += format("trace %u;", d.weightTrace.counter());
  return out;
}

struct ShortReplyTest : LinkFixture {
  // Fills every store from whole replies: the tables and products from the
  // hand-written devices, the rest from payloads of their full length.
  void fillEveryStore() {
    connectMain();
    device.channel.clearQueue();
    TableDevice tables;
    tables.tables = {{"Pesagem", 1, {{"PesoAlvo", "alvo", "g", 0, 5000, 450, 450}}},
                     {"Saidas", 2, {{"Atraso", "atraso", "ms", 0, 1000, 100, 250}}}};
    device.parTables.GetAllParClick();
    device.channel.sendNextCmd();
    tables.serve(lan2());
    ProductDevice products;
    device.products.GetHDProdClick();
    device.channel.sendNextCmd();
    products.serve(lan2());
    ASSERT_EQ(device.products.store().count(), 3u);

    uint8_t seed = 0;
    for (const BlockLayout& layout : blockLayouts())
      ask(codeNumber(layout.readCode), pattern(4 * layout.values, ++seed));
    device.memoryAccess.controls.numBPg = 8;
    const struct {
      Cmd code;
      size_t bytes;
    } whole[] = {{Cmd::StatusPoll, 56},
                 {Cmd::ReadUserLogins, 404},
                 {Cmd::ReadLabelErrorTexts, 816},
                 {Cmd::ReadLabelValidity, 36},
                 {Cmd::ReadTerminalDisplay, 496},
                 {Cmd::ReadClock, 14},
                 {Cmd::ReadSerialRx, 256},
                 {Cmd::ReadRamWord, 4},
                 {Cmd::ReadEeprom, 9},
                 {Cmd::ReadWeighingCounters, 12}};
    for (const auto& w : whole) ask(codeNumber(w.code), pattern(w.bytes, ++seed));
    Bytes trace(4 + 2 * 20, 1);
    trace[0] = 2, trace[1] = trace[2] = trace[3] = 0;  // two samples
    ask(codeNumber(Cmd::WeightTrace), trace);
    device.channel.clearQueue();
    lan2().writes.clear();
  }
};

TEST_F(ShortReplyTest, ABareAcknowledgementOfAnyCodeChangesNoStore) {
  fillEveryStore();
  ASSERT_EQ(device.weightTrace.counter(), 2u);
  const std::string before = heldData(device);
  ASSERT_NE(before.find("Pesagem"), std::string::npos);
  for (const CommandRow& row : commandCatalogue()) {
    if (row.code == Cmd::ReadVersion) continue;  // a text of any length, the empty one too
    SCOPED_TRACE(format("command %d", codeNumber(row.code)));
    ask(codeNumber(row.code), Bytes{});
    device.channel.clearQueue();
    lan2().writes.clear();
    EXPECT_EQ(heldData(device), before);
  }
}

// A short reply ends its request: a sweep waiting for it stops and names it,
// and the window's error line says how short it was.
TEST_F(ShortReplyTest, AShortReplyEndsItsRequestWithThatReason) {
  connectMain();
  std::vector<std::pair<Cmd, RequestEnd>> ended;
  Subscription<Cmd, RequestEnd> seen(device.channel.onRequestEnded, [&](Cmd code, RequestEnd end) {
    ended.emplace_back(code, end);
  });
  ask(codeNumber(Cmd::ReadUserLogins), Bytes(10, 'x'));
  EXPECT_EQ(
      ended,
      (std::vector<std::pair<Cmd, RequestEnd>>{{Cmd::ReadUserLogins, RequestEnd::ShortReply}}));
  EXPECT_EQ(shell().errorBar[1], "Short reply 38: 10 of 404 bytes");
  EXPECT_EQ(device.userLogins.controls.message, "Get All: short reply");
  EXPECT_STREQ(requestEndText(RequestEnd::ShortReply), "short reply");
}

}  // namespace
