/*
 * Tests the product table file, in both directions. Export through ExpProdClick writes one line
 * per field and one column per product, with ";" after every cell. Import through InpProdClick or
 * InpProdBytes loads such a file into the store and reports each problem in the memo9 control.
 * Every test starts from a fixture that has connected and run "Get All Struct" against the fake
 * product device, so the store holds the layout and three products. reread reconnects and reads
 * again, putting the device's values back between cases. Results are checked through the memo
 * lines, the ProdFileRead's read flag, problem count and gaps, and the store's records.
 */
#include "config/prod_table_file.h"

#include <gtest/gtest.h>

#include "products_fixture.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

using Texts = std::vector<std::string>;

namespace {

// The three products of the product device, as "Save Product" writes them:
// a single LF after every line.
const std::string kSaved =
    "Numero;0;1;2;\n"
    "Peso;1000;500;2000;\n"
    "TolNeg;10;5;20;\n"
    "Tara;25;20;30;\n"
    "Codigo;P001;P002;P003;\n"
    "Descricao;Arroz 1 kg;Feijao 500 g;Acucar 2 kg;\n";

// The constructor's readAll gives every test the product structure and three products, because
// without a structure nothing is read.
struct ProdFileTest : ProductsFixture {
  TempDir dir;
  ProdFileGroup& group() { return device.prodFile; }
  // memo9 is where import and export write their lines; tests clear it before a step so that only
  // that step's lines are compared.
  Texts& memo() { return device.prodFile.controls.memo9; }
  ProdFileTest() { readAll(); }
  // A new connection that reads the device's products again.
  void reread() {
    // Dropping the link before readAll makes the following read replace the whole store with the
    // device's products, undoing edits made by an earlier case.
    device.connection.LanOffClick();
    readAll();
  }
  // Feeds the text as raw bytes with no file on disk, so CR, NUL and high bytes reach the reader
  // exactly as written.
  ProdFileRead read(const std::string& text) {
    return group().InpProdBytes(
        ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  std::vector<ProdRecord> records(size_t n) {
    std::vector<ProdRecord> out;
    for (size_t i = 0; i < n; ++i) out.push_back(store().record(i));
    return out;
  }
};

// Erases only the CR of each CR LF pair, one byte at the found position; "a;\r\nb;\r\n" becomes
// "a;\nb;\n", and a CR alone is kept.
std::string withLf(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

}  // namespace

// Each line is a field name followed by each product's value, all ended by ";" and a single LF;
// the memo then holds just the count line.
TEST_F(ProdFileTest, SaveProductWritesOneLinePerFieldAndOneColumnPerProduct) {
  const std::string path = dir.file("prod.csv");
  ASSERT_TRUE(group().ExpProdClick(path));
  EXPECT_EQ(readWhole(path), kSaved);
  EXPECT_EQ(memo(), (Texts{"3 products written to " + path}));
}

// With no products, each line holds only its field name and the ";" after it.
TEST_F(ProdFileTest, AnEmptyStoreWritesTheNamesOnly) {
  dev.products.clear();
  reread();
  const std::string path = dir.file("empty.csv");
  ASSERT_TRUE(group().ExpProdClick(path));
  EXPECT_EQ(readWhole(path), "Numero;\nPeso;\nTolNeg;\nTara;\nCodigo;\nDescricao;\n");
}

TEST_F(ProdFileTest, AFileSavedReadsBackUnchanged) {
  const std::string path = dir.file("prod.csv");
  // Field 3's limit is raised to the full 32-bit range first, so that 0xFFFFFFFF can be stored and
  // round-tripped.
  dev.fields[3].max = 0xFFFFFFFFu;
  reread();
  store().setIntField(1, 3, 0xFFFFFFFFu);  // written as -1, read back as the same bits
  const std::vector<ProdRecord> before = records(3);
  ASSERT_TRUE(group().ExpProdClick(path));
  // Changing two values after the export shows that the import, not the untouched store, restores
  // them.
  store().setIntField(0, 1, 1);
  store().setTextField(2, 1, "changed");
  memo().clear();
  const ProdFileRead result = group().InpProdClick(path);
  EXPECT_TRUE(result.read);
  EXPECT_EQ(result.problems, 0u);
  EXPECT_EQ(memo(), (Texts{"Nº Prod Device: 3 Nº Prod File: 3"}));
  EXPECT_EQ(records(3), before);
  EXPECT_EQ(store().count(), 3u);
  EXPECT_EQ(device.channel.queue().size(), 0u);  // nothing goes to the device
}

// A spreadsheet on Windows writes CR LF; the file reads exactly as with LF.
TEST_F(ProdFileTest, CrLfAndLfFilesReadAlike) {
  const std::string changed =
      "Numero;0;1;2;\r\nPeso;1;2;3;\r\nTolNeg;4;5;6;\r\nTara;7;8;9;\r\n"
      "Codigo;A;B;C;\r\nDescricao;a;b;c;\r\n";
  // records(4) is compared between the CR LF and LF reads, so a fourth entry created by a stray CR
  // would show as a difference.
  ASSERT_EQ(read(changed).problems, 0u);
  const std::vector<ProdRecord> crlf = records(4);
  const Texts crlfMemo = memo();
  reread();
  memo().clear();
  ASSERT_EQ(read(withLf(changed)).problems, 0u);
  EXPECT_EQ(records(4), crlf);
  EXPECT_EQ(memo(), crlfMemo);
  EXPECT_EQ(memo(), (Texts{"Nº Prod Device: 3 Nº Prod File: 3"}));  // no phantom product
  EXPECT_EQ(store().count(), 3u);
  // Product 2's Tara comes from "Tara;7;8;9;": its third value is 9.
  EXPECT_EQ(store().intField(2, 3), 9u);
  EXPECT_EQ(store().textField(2, 1), "c");
}

// A file whose lines are not lines is refused and leaves the store as it was;
// one cut short is read as far as it goes, with what it left out named, so a
// load that takes files only whole can refuse it.
TEST_F(ProdFileTest, LineEndsAndCutsAreRefusedOrNamed) {
  const std::string changed =
      "Numero;0;1;2;\r\nPeso;1;2;3;\r\nTolNeg;4;5;6;\r\nTara;7;8;9;\r\n"
      "Codigo;A;B;C;\r\nDescricao;a;b;c;\r\n";
  // Removes every occurrence of gone, not just the first.
  const auto without = [](std::string text, const std::string& gone) {
    for (size_t at; (at = text.find(gone)) != std::string::npos;) text.erase(at, gone.size());
    return text;
  };
  const std::string count = "Nº Prod Device: 3 Nº Prod File: 3";
  const std::string loneCr =
      "line 5 holds a CR not followed by LF (lines end in LF or CR LF, "
      "never in CR alone)";
  // In the cut cases, only the fields present load. Cut before "Tara", Peso becomes 1, Tara keeps
  // 25, and the missing fields are named in gaps. Cutting three bytes leaves "c" after the last
  // ";", which is ignored; cutting two leaves "c;" with no line end.
  struct Case {
    const char* what;
    std::string file;
    bool read;
    Texts memo;
    Texts gaps;
    std::vector<uint32_t> pesoAndTara;  // product 0 afterwards; the device holds 1000 and 25
  } cases[] = {
      {"CR LF", changed, true, {count}, {}, {1, 7}},
      {"LF", withLf(changed), true, {count}, {}, {1, 7}},
      {"CR alone",  // it once made one line of 28 cells: 28 products, 25 of them blank
       [&] {
         std::string t = changed;
         for (size_t at; (at = t.find("\r\n")) != std::string::npos;) t.replace(at, 2, "\r");
         return t;
       }(),
       false,
       {"Invalid File: line 1 holds a CR not followed by LF (lines end in LF or CR LF, never in CR "
        "alone)"},
       {},
       {1000, 25}},
      {"no line end at all",
       without(changed, "\r\n"),
       false,
       {"Invalid File: no line end in the whole file, yet it holds several fields (lines end in LF "
        "or CR LF)"},
       {},
       {1000, 25}},
      {"a CR inside a line, after lines that loaded",
       [&] {
         std::string t = changed;
         return t.replace(t.find("Codigo;A"), 8, "Codigo;\rA");
       }(),
       false,
       {"Invalid File: " + loneCr},
       {},
       {1000, 25}},
      {"cut in the middle, at a line end",
       changed.substr(0, changed.find("Tara")),
       true,
       {"not in the file: Tara, Codigo, Descricao", count},
       {"not in the file: Tara, Codigo, Descricao"},
       {1, 25}},
      {"cut inside the last value",
       changed.substr(0, changed.size() - 3),
       true,
       {"Line 6: text after the last \";\" ignored: c",
        "line 6 has no line end: the file is cut short", count},
       {"line 6 has no line end: the file is cut short"},
       {1, 7}},
      {"cut after the last value's \";\"",
       changed.substr(0, changed.size() - 2),
       true,
       {"line 6 has no line end: the file is cut short", count},
       {"line 6 has no line end: the file is cut short"},
       {1, 7}},
  };
  // The device's own records; every refused case must leave the store equal to these after its
  // reread.
  const std::vector<ProdRecord> before = records(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reread();
    memo().clear();
    const ProdFileRead result = read(c.file);
    EXPECT_EQ(result.read, c.read);
    EXPECT_EQ(memo(), c.memo);
    EXPECT_EQ(result.gaps, c.gaps);
    EXPECT_EQ(store().count(), 3u);
    EXPECT_EQ((std::vector<uint32_t>{store().intField(0, 1), store().intField(0, 3)}),
              c.pesoAndTara);
    if (!c.read) {
      EXPECT_EQ(records(3), before);
    }
  }
}

// A cell that is no number or lies outside its field's limits is not loaded;
// the line, the product and the field are named, the stored value stays.
TEST_F(ProdFileTest, IntegerCellsAreCheckedAgainstTheirFields) {
  struct Case {
    std::string cell;
    std::string message;  // empty: loaded
  };
  const Case cases[] = {
      {"1500", ""},
      {" 750", ""},
      {"abc", "Line 2, product 1, Peso: 'abc' is not a number; kept 500"},
      {"", "Line 2, product 1, Peso: '' is not a number; kept 500"},
      {"12.5", "Line 2, product 1, Peso: '12.5' is not a number; kept 500"},
      {"99999999999", "Line 2, product 1, Peso: '99999999999' is not a number; kept 500"},
      {"60001", "Line 2, product 1, Peso: 60001 is outside 1 .. 60000; kept 500"},
      {"0", "Line 2, product 1, Peso: 0 is outside 1 .. 60000; kept 500"},
      {"-5", "Line 2, product 1, Peso: -5 is outside 1 .. 60000; kept 500"},
      // The file's bytes are the device's code page: named as their characters,
      // controls shown, never passed raw into a message.
      {"\xE9\x80\x1B",
       "Line 2, product 1, Peso: '\xC3\xA9\xE2\x82\xAC\\x1B' is not a number; kept 500"},
  };
  for (const Case& c : cases) {
    // Resetting to 500 before each case makes "kept 500" prove that the bad cell was not stored.
    store().setIntField(1, 1, 500);
    memo().clear();
    // Only Numero and Peso lines are given, so just product 1's Peso cell varies; products 0 and 2
    // load their Peso values.
    const ProdFileRead result = read("Numero;0;1;2;\nPeso;1000;" + c.cell + ";2000;\n");
    if (c.message.empty()) {
      EXPECT_EQ(result.problems, 0u) << c.cell;
      // std::stoi skips the leading space, so " 750" is expected as 750, matching what the reader
      // stores.
      EXPECT_EQ(store().intField(1, 1), static_cast<uint32_t>(std::stoi(c.cell))) << c.cell;
    } else {
      EXPECT_EQ(result.problems, 1u) << c.cell;
      EXPECT_EQ(memo().front(), c.message);
      EXPECT_EQ(store().intField(1, 1), 500u) << c.cell;
    }
    EXPECT_EQ(store().intField(2, 1), 2000u) << c.cell;  // the rest of the line loads
  }
}

// Six columns against three stored products add three entries, and the page's count and list
// follow.
TEST_F(ProdFileTest, ExtraColumnsRaiseTheCountUpToTheDevicesCapacity) {
  const std::string more =
      "Numero;0;1;2;3;4;5;\nPeso;1;2;3;4;5;6;\n"
      "TolNeg;0;0;0;0;0;0;\nTara;0;0;0;0;0;0;\n"
      "Codigo;A;B;C;D;E;F;\nDescricao;a;b;c;d;e;f;\n";
  ProdFileRead result = read(more);
  EXPECT_EQ(result.problems, 0u);
  EXPECT_EQ(memo(), (Texts{"Nº Prod Device: 3 Nº Prod File: 6"}));
  EXPECT_EQ(store().count(), 6u);
  EXPECT_EQ(page().hedProg, "Nº Prod: 6");
  // New entries are labelled with text field 1.
  EXPECT_EQ(page().listBoxProd,
            (Texts{"1000; P001; ", "500; P002; ", "2000; P003; ", "d", "e", "f"}));
  // Product 5's Peso is the sixth value of "Peso;1;2;3;4;5;6;".
  EXPECT_EQ(store().intField(5, 1), 6u);

  // With capacity 4, columns 4 and 5 are dropped and reported once, as a single problem, while the
  // count still rises from 3 to 4.
  dev.capacity = 4;
  reread();
  memo().clear();
  store().setTextField(4, 0, "kept");
  result = read(more);
  EXPECT_EQ(result.problems, 1u);
  EXPECT_EQ(memo(), (Texts{"2 product columns past the 4 products the device holds were ignored",
                           "Nº Prod Device: 3 Nº Prod File: 6"}));
  EXPECT_EQ(store().count(), 4u);
  // Index 4 lies past the capacity, so "kept" there shows that no dropped column was stored.
  EXPECT_EQ(store().textField(4, 0), "kept");  // not stored past the capacity
}

// Field names are compared but do not steer loading: "Weight" still fills field 1 by position,
// "Extra" past the six fields loads nothing, and each mismatch counts one problem.
TEST_F(ProdFileTest, NamesAreComparedAndLinesPastTheFieldsNotLoaded) {
  const ProdFileRead result =
      read("Numero;0;\nWeight;777;\nTolNeg;1;\nTara;2;\nCodigo;K;\nDescricao;k;\nExtra;9;\n");
  EXPECT_EQ(result.problems, 2u);
  EXPECT_EQ(memo(), (Texts{"Not found->> Weight", "Not found->> Extra",
                           "Nº Prod Device: 3 Nº Prod File: 1"}));
  EXPECT_EQ(store().intField(0, 1), 777u);  // matched by position all the same
}

// Five problems: a single summary for cells over 199 characters naming the first line, then the 20
// and 40 character field cuts, then the "tail" after the last ";".
TEST_F(ProdFileTest, LongCellsAndTextsAreCutAndReported) {
  const std::string huge(250, 'x');
  const ProdFileRead result =
      read("Numero;0;1;\nPeso;1;1;\nTolNeg;1;1;\nTara;1;1;\nCodigo;" + huge + ";" + huge +
           ";\nDescricao;ok;" + std::string(60, 'y') + ";tail\n");
  EXPECT_EQ(memo(), (Texts{"Cells longer than 199 characters were cut to 199 (the first in line 5)",
                           "Line 5, product 0, Codigo: text cut to 20 characters",
                           "Line 5, product 1, Codigo: text cut to 20 characters",
                           "Line 6, product 1, Descricao: text cut to 40 characters",
                           "Line 6: text after the last \";\" ignored: tail",
                           "Nº Prod Device: 3 Nº Prod File: 2"}));
  EXPECT_EQ(result.problems, 5u);
  EXPECT_EQ(store().textField(0, 0), std::string(20, 'x'));
  EXPECT_EQ(store().textField(1, 1), std::string(40, 'y'));
}

// Export warns per product and field, before the count line, but still writes the texts unchanged,
// so this file reads back with shifted columns.
TEST_F(ProdFileTest, ATextHoldingASemicolonIsNamedWhenSaved) {
  store().setTextField(1, 1, "Feijao; 500 g");
  store().setTextField(2, 0, "A\nB");
  const std::string path = dir.file("prod.csv");
  ASSERT_TRUE(group().ExpProdClick(path));
  EXPECT_EQ(memo(),
            (Texts{"Product 1, Descricao: the text holds \";\" and does not read back as it is",
                   "Product 2, Codigo: the text holds a line end and does not read back as it is",
                   "3 products written to " + path}));
  // The file keeps its format: the text as it is.
  EXPECT_NE(readWhole(path).find("Descricao;Arroz 1 kg;Feijao; 500 g;Acucar 2 kg;\n"),
            std::string::npos);
}

// Both failures return false and append the reason after ": ", and the store keeps its three
// products.
TEST_F(ProdFileTest, AFileThatCannotBeOpenedOrCreatedIsNamedWithItsReason) {
  const std::string missing = dir.file("missing.csv");
  EXPECT_FALSE(group().InpProdClick(missing).read);
  const std::string nowhere = dir.file("no/such/folder/prod.csv");
  EXPECT_FALSE(group().ExpProdClick(nowhere));
  ASSERT_EQ(memo().size(), 2u);
  EXPECT_TRUE(memo()[0].starts_with("Cannot open " + missing + ": ")) << memo()[0];
  EXPECT_TRUE(memo()[1].starts_with("Cannot create " + nowhere + ": ")) << memo()[1];
  EXPECT_EQ(store().count(), 3u);
}

// A device that never connected has no product structure, so even a valid line is refused; the
// length 10 is the text's full size.
TEST_F(ProdFileTest, WithoutAStructureNothingIsRead) {
  FakeSeams otherSeams;
  Device fresh(otherSeams);  // never connected
  const std::string text = "Numero;0;\n";
  EXPECT_FALSE(
      fresh.prodFile.InpProdBytes(ByteView(reinterpret_cast<const uint8_t*>(text.data()), 10))
          .read);
  EXPECT_EQ(fresh.prodFile.controls.memo9,
            (Texts{"No product structure: \"Get All Struct\" reads it from the device first"}));
}

// Fed in pieces of any size, a file reads as it does whole.
TEST_F(ProdFileTest, TheReaderTakesAnySlices) {
  // The text ends in a lone CR, so with one-byte slices the reader receives that CR with nothing
  // after it and can only judge it at finish.
  const std::string text = kSaved + "Extra;1;\r";
  // Each store is a copy, so both readers change their own and the fixture's store stays as read.
  ProdStore whole = store();
  ProdTableFileReader a(whole);
  a.feed(text);
  a.finish();
  // Steps of 1, 2 and 7 put slice edges inside cells and between CR and LF.
  for (size_t step : {1u, 2u, 7u}) {
    ProdStore sliced = store();
    ProdTableFileReader b(sliced);
    for (size_t at = 0; at < text.size(); at += step)
      b.feed(std::string_view(text).substr(at, step));
    b.finish();
    EXPECT_EQ(b.messages(), a.messages()) << step;
    EXPECT_EQ(b.refusal(), a.refusal()) << step;
    EXPECT_EQ(b.gaps(), a.gaps()) << step;
    for (size_t n = 0; n < 3; ++n) EXPECT_EQ(sliced.record(n), whole.record(n)) << step;
  }
}
