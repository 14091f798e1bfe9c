/*
 * Tests for saving the fixture's parameter tables to a text file and reading such files back. The
 * "Read File" path appends its messages to memo7 and enables "Save All ->Device" only for an
 * accepted file. The tests also cover the piecewise reader, the whole-file load and writing a
 * loaded file to the device, including a link cut mid-write. Each test starts connected, with
 * every table read and the identification set to " RW4000 8.10"; a file's first line must match
 * that identification up to its first tab.
 */
#include "config/par_table_file.h"

#include <gtest/gtest.h>

#include <tuple>

#include "config/par_file_whole_load.h"
#include "par_tables_fixture.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using Texts = std::vector<std::string>;

// The exact text SaveFileAllClick writes for the fixture's tables. An identification line comes
// first, then a blank line and a title for each table, then one "tab name tab value" line per
// parameter, all ending in CR LF. Maximo's 4294967295 appears as -1, and Vazia, with no
// parameters, has only its title.
const std::string kSaved =
    " RW4000 8.10\tIP:127.0.0.9\r\n"
    "\r\nPesagem\r\n"
    "\tAlvo\t500\r\n\tTolerancia\t7\r\n\tMaximo\t-1\r\n\tFiltro\t3\r\n\tAtraso\t250\r\n"
    "\r\nVazia\r\n"
    "\r\nServico\r\n"
    "\tModo\t2\r\n\tSenha\t123\r\n";

// Adds a temporary directory for the files and shortcuts to the file group, its controls and the
// stored values.
struct ParFileTest : ParTablesFixture {
  TempDir dir;
  ParTableFileGroup& group() { return device.parTableFile; }
  ParFileControls& box() { return device.parTableFile.controls; }
  // Reads the store, not the grid, so a load can be checked even for tables not shown.
  uint32_t value(size_t t, size_t r) { return tables().store().table(t).params[r].value; }
  // Three is the fixture's table count; setting every value to 1 makes each value a load changes
  // visible.
  void setAll(uint32_t v) {
    for (size_t t = 0; t < 3; ++t)
      for (auto& d : tables().store().table(t).params) d.value = v;
  }
  // The device's version reply, which the files are identified by.
  void version(const std::string& text) {
    // Answers command 70 with the given text, which becomes the identification a file's first line
    // is compared with.
    ask(70, Bytes(text.begin(), text.end()));
    dev.serve(lan2());  // the table list that a model's version asks for, and its sweep
    // Cleared so later checks of the requests see only what the test itself causes.
    dev.requests.clear();
  }
  ParFileTest() {
    // The tables must be in the store before a file can be matched against them.
    readAll();
    version(" RW4000 8.10");
  }
};

}  // namespace

TEST_F(ParFileTest, SaveFileWritesNamesAndSignedValuesWithCrLf) {
  const std::string path = dir.file("tables.txt");
  ASSERT_TRUE(group().SaveFileAllClick(path));
  // Byte for byte, so the signed -1, the tabs and the CR LF line ends are all checked.
  EXPECT_EQ(readWhole(path), kSaved);
  // A successful save adds no message.
  EXPECT_TRUE(box().memo7.empty());
}

TEST_F(ParFileTest, ASavedFileReadsBackOnTheSameDevice) {
  const std::string path = dir.file("tables.txt");
  ASSERT_TRUE(group().SaveFileAllClick(path));
  // Setting every value to 1 makes it visible which values the read puts back.
  setAll(1);
  // An edited cell of the selected table; the read redraws the grid from the store, so it shows
  // "500" again.
  page().gridParTabs[0].value = "1";
  EXPECT_TRUE(group().ReadFileParClick(path));
  // "Version OK" for the matching first line, then each title found with its table index.
  EXPECT_EQ(box().memo7, (Texts{"Version OK", "0 Pesagem", "1 Vazia", "2 Servico"}));
  // Only an accepted file enables writing it to the device.
  EXPECT_TRUE(box().saveAllParEnabled);
  EXPECT_EQ(value(0, 0), 500u);
  // The file holds -1, which is read back as the 32-bit pattern 4294967295.
  EXPECT_EQ(value(0, 2), 4294967295u);  // written as -1, the same 32 bits come back
  EXPECT_EQ(value(2, 1), 123u);
  EXPECT_EQ(cells(),
            (Texts{"500", "7", "4294967295", "3", "250"}));  // the selected table shown again
  // A file read changes only the store and the page; the device is not written until Save All.
  EXPECT_EQ(device.channel.queue().size(), 0u);              // nothing goes to the device
}

TEST_F(ParFileTest, EachLineIsCheckedByPositionNameAndLimits) {
  // The IP after the tab differs from kSaved's, which does not matter since only the text before
  // the tab is compared.
  const std::string head = " RW4000 8.10\tIP:127.0.0.8\r\n\r\nPesagem\r\n";
  // These files hold only the first lines of the first table; the window
  // names what they leave out after the lines it read.
  const auto pesagem = [](int rows) {
    return "0 Pesagem: " + std::to_string(rows) + " of its 5 parameters in the file";
  };
  const std::string rest = "not in the file: 1 Vazia, 2 Servico";
  // Lines are matched by position within a table. With "Novo" inserted, row 0 expects Alvo and row
  // 1 expects Tolerancia, so both lines are "not found" and nothing loads. Alvo 9 is below min 10
  // and Tolerancia 51 is above max 50. Maximo -1 equals its max, so it loads. 4294967296 does not
  // fit 32 bits and is reported as not a number.
  struct Case {
    const char* what;
    std::string file;
    Texts memo;
    // Only table 0 is checked, as each file writes only into table 0.
    std::vector<uint32_t> table0;  // values of table 0 afterwards; all start at 1
  } cases[] = {
      {"loaded",
       head + "\tAlvo\t600\r\n\tTolerancia\t 8\r\n",
       {"Version OK", "0 Pesagem", pesagem(2), rest},
       {600, 8, 1, 1, 1}},
      {"renamed parameter",
       head + "\tAlvoX\t600\r\n\tTolerancia\t8\r\n",
       {"Version OK", "0 Pesagem", "0 not found->> AlvoX", pesagem(2), rest},
       {1, 8, 1, 1, 1}},
      {"inserted line shifts the rest",
       head + "\tNovo\t5\r\n\tAlvo\t600\r\n",
       {"Version OK", "0 Pesagem", "0 not found->> Novo", "1 not found->> Alvo", pesagem(2), rest},
       {1, 1, 1, 1, 1}},
      {"no number",
       head + "\tAlvo\tabc\r\n\tTolerancia\t\r\n\tMaximo\t12x\r\n",
       {"Version OK", "0 Pesagem", "0 not a number->> Alvo abc", "1 not a number->> Tolerancia ",
        "2 not a number->> Maximo 12x", pesagem(3), rest},
       {1, 1, 1, 1, 1}},
      {"out of limits",
       head + "\tAlvo\t9\r\n\tTolerancia\t51\r\n\tMaximo\t-1\r\n\tFiltro\t4294967296\r\n",
       {"Version OK", "0 Pesagem", "0 out of range->> Alvo 9", "1 out of range->> Tolerancia 51",
        "3 not a number->> Filtro 4294967296", pesagem(4), rest},
       {1, 1, 4294967295u, 1, 1}},
      {"other title still loads",
       " RW4000 8.10\tIP:x\r\n\r\nWeighing\r\n\tAlvo\t600\r\n",
       {"Version OK", "0 not found->> Weighing", pesagem(1), rest},
       {600, 1, 1, 1, 1}},
      {"lines of 0, 2, 4 fields and early parameters ignored",
       " RW4000 "
       "8."
       "10\r\n\tAlvo\t700\r\n\r\nPesagem\r\nAlvo\t600\r\n\tAlvo\t600\tx\r\n\t\t\r\n\tAlvo\t650\r\n",
       {"Version OK", "0 Pesagem", "0 not found->> ", "1 not found->> Alvo", pesagem(2), rest},
       {1, 1, 1, 1, 1}},
      {"LF line ends and no end on the last line",
       " RW4000 8.10\n\nPesagem\n\tAlvo\t600\n\tTolerancia\t9",
       {"Version OK", "0 Pesagem", "line 5 has no line end: the file is cut short", pesagem(2),
        rest},
       {600, 9, 1, 1, 1}},
      {"title past the listed tables ends the reading",
       head + "\tAlvo\t600\r\n\r\nVazia\r\n\r\nServico\r\n\r\nExtra\r\n\r\nPesagem\r\n",
       {"Version OK", "0 Pesagem", "1 Vazia", "2 Servico", pesagem(1),
        "2 Servico: 0 of its 2 parameters in the file"},
       {600, 1, 1, 1, 1}},
      {"wrong device",
       "RW4000 8.10\tIP:127.0.0.9\r\n\r\nPesagem\r\n\tAlvo\t600\r\n",
       {"Invalid File"},
       {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setAll(1);
    box().memo7.clear();
    const std::string path = dir.file("in.txt");
    writeWhole(path, c.file);
    // Only the "wrong device" case starts with "Invalid File": its first line lacks the leading
    // space of the identification.
    const bool valid = c.memo.front() == "Version OK";
    EXPECT_EQ(group().ReadFileParClick(path), valid);
    EXPECT_EQ(box().memo7, c.memo);
    // A refused file leaves Save All disabled.
    EXPECT_EQ(box().saveAllParEnabled, valid);
    // The row index is streamed so a failing row is named in the output.
    for (size_t r = 0; r < c.table0.size(); ++r) EXPECT_EQ(value(0, r), c.table0[r]) << "row " << r;
  }
}

// The window reads what it can of a file, but never a file whose lines are
// not lines, and names what a file cut short left out; a load that takes a
// file only whole refuses both, naming why.
TEST_F(ParFileTest, LineEndsAndCutsAreRefusedOrNamed) {
  // Replaces every occurrence; the search resumes past the inserted text, so a replacement that
  // contains the searched text is not matched again.
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  const std::string loneCr =
      "line 5 holds a CR not followed by LF (lines end in LF or CR LF, "
      "never in CR alone)";
  // Cut before Maximo: Pesagem's first two of five parameters are in the file, and the later
  // tables are missing.
  const std::string cutMiddle = "0 Pesagem: 2 of its 5 parameters in the file";
  const std::string cutRest = "not in the file: 1 Vazia, 2 Servico";
  const std::string cutValue = "line 14 has no line end: the file is cut short";
  const Texts whole = {"Version OK", "0 Pesagem", "1 Vazia", "2 Servico"};
  struct Case {
    const char* what;
    std::string file;
    Texts memo;                    // what the window's "Read File" shows
    std::vector<uint32_t> values;  // Alvo, Tolerancia, Modo, Senha afterwards; all start at 1
    std::string strict;            // why a whole load refuses it; empty: it loads
  } cases[] = {
      {"CR LF", kSaved, whole, {500, 7, 2, 123}, ""},
      {"LF", replaced(kSaved, "\r\n", "\n"), whole, {500, 7, 2, 123}, ""},
      {"CR alone",
       replaced(kSaved, "\r\n", "\r"),
       {"Invalid File: line 1 holds a CR not followed by LF (lines end in LF or CR LF, never in CR "
        "alone)"},
       {1, 1, 1, 1},
       "Invalid File: line 1 holds a CR not followed by LF (lines end in LF or CR LF, never in CR "
       "alone)"},
      {"no line end at all",
       replaced(kSaved, "\r\n", ""),
       {"Invalid File: no line end in the whole file, yet it holds several fields (lines end in "
        "LF or CR LF)"},
       {1, 1, 1, 1},
       "Invalid File: no line end in the whole file, yet it holds several fields (lines end in LF "
       "or CR LF)"},
      {"a CR inside a line",  // after a line that loaded: the store is put back
       replaced(kSaved, "\tTolerancia", "\tToler\rancia"),
       {"Version OK", "0 Pesagem", "Invalid File: " + loneCr},
       {1, 1, 1, 1},
       "Invalid File: " + loneCr},
      {"cut in the middle, at a line end",
       kSaved.substr(0, kSaved.find("\tMaximo")),
       {"Version OK", "0 Pesagem", cutMiddle, cutRest},
       {500, 7, 1, 1},
       "the file is incomplete: " + cutMiddle + "; " + cutRest},
      {"cut inside the last value",
       kSaved.substr(0, kSaved.size() - 3),
       {"Version OK", "0 Pesagem", "1 Vazia", "2 Servico", cutValue},
       {500, 7, 2, 12},
       "the file is incomplete: " + cutValue},
      {"cut inside a table's first line",
       kSaved.substr(0, kSaved.find("\tModo") + 3),
       {"Version OK", "0 Pesagem", "1 Vazia", "2 Servico",
        "line 13 has no line end: the file is "
        "cut short",
        "2 Servico: 0 of its 2 parameters in the file"},
       {500, 7, 1, 1},
       "the file is incomplete: line 13 has no line end: the file is cut short; 2 Servico: 0 of "
       "its 2 parameters in the file"},
  };
  // One path is reused; writeWhole replaces the file for each case.
  const std::string path = dir.file("in.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setAll(1);
    box().memo7.clear();
    writeWhole(path, c.file);
    // The window accepts a cut file, naming the gap, and refuses only a file whose last message
    // starts with "Invalid File".
    const bool accepted = !c.memo.back().starts_with("Invalid File");
    EXPECT_EQ(group().ReadFileParClick(path), accepted);
    EXPECT_EQ(box().memo7, c.memo);
    EXPECT_EQ(box().saveAllParEnabled, accepted);
    // Table 0's first two rows and table 2's two rows, the rows the cases write.
    EXPECT_EQ((std::vector<uint32_t>{value(0, 0), value(0, 1), value(2, 0), value(2, 1)}),
              c.values);

    // The whole-file load starts again from all values 1, so its effect on the store is not mixed
    // with the window read's.
    setAll(1);
    // The same text as bytes. A refusal carries the reason, and a file cut short is refused here
    // although the window loads it.
    const WholeParFileLoad strict = loadParFileWhole(group(), asBytes(c.file), "strict.txt");
    EXPECT_EQ(strict.loaded, c.strict.empty());
    EXPECT_EQ(strict.refusal, c.strict);
    // The messages match the window's even when the whole load refuses the file.
    EXPECT_EQ(strict.messages, c.memo);
  }
}

TEST_F(ParFileTest, AnEmptyFirstLineMatchesOnlyAnEmptyIdentification) {
  const std::string path = dir.file("empty.txt");
  // The first line is empty, so the file's identification is empty.
  writeWhole(path, "\r\n\r\nPesagem\r\n\tAlvo\t600\r\n");
  // The device's identification " RW4000 8.10" does not match an empty one.
  EXPECT_FALSE(group().ReadFileParClick(path));
  // After an empty version reply, the empty first line matches.
  version("");
  EXPECT_TRUE(group().ReadFileParClick(path));
  // memo7 is not cleared between reads, so the first refusal's "Invalid File" is still at its
  // front.
  EXPECT_EQ(box().memo7, (Texts{"Invalid File", "Version OK", "0 Pesagem",
                                "0 Pesagem: 1 of its 5 parameters in the file",
                                "not in the file: 1 Vazia, 2 Servico"}));
  EXPECT_EQ(value(0, 0), 600u);
}

TEST_F(ParFileTest, TheIdentificationIsComparedUpToItsFirstTab) {
  // The device's identification has a tab too; only the text before it is compared, so the files'
  // differing text after the tab is ignored.
  version(" RW4000 8.10\textra");
  const std::string path = dir.file("id.txt");
  writeWhole(path, " RW4000 8.10\tIP:1.2.3.4\r\n");
  EXPECT_TRUE(group().ReadFileParClick(path));
}

TEST_F(ParFileTest, AMessageInTheVersionPanelDoesNotChangeTheIdentification) {
  const std::string path = dir.file("id2.txt");
  ASSERT_TRUE(group().SaveFileAllClick(path));
  // The identification is not taken from the version panel's text, so another message shown there
  // does not break the match.
  shell().setStatus(StatusPanel::Version, "Log: 501 blocks");  // another feature's message there
  EXPECT_TRUE(group().ReadFileParClick(path));
  EXPECT_EQ(box().memo7.front(), "Version OK");
}

TEST_F(ParFileTest, ALineLongerThan999CharactersLosesItsEnd) {
  const std::string path = dir.file("long.txt");
  // A 1500-character line stands where the title Pesagem is expected.
  writeWhole(path, " RW4000 8.10\r\n\r\n" + std::string(1500, 'T') + "\r\n\r\nVazia\r\n");
  EXPECT_TRUE(group().ReadFileParClick(path));
  ASSERT_EQ(box().memo7.size(), 5u);
  // Only the first 999 characters are kept. The remaining 501 give no message of their own, and
  // the next title Vazia is still matched as table 1.
  EXPECT_EQ(box().memo7[1], "0 not found->> " + std::string(999, 'T'));
  EXPECT_EQ(box().memo7[2], "1 Vazia");
  EXPECT_EQ(box().memo7[3], "0 Pesagem: 0 of its 5 parameters in the file");
  EXPECT_EQ(box().memo7[4], "not in the file: 2 Servico");
}

TEST_F(ParFileTest, OneFileShowsItsFirst200MessagesThenHowManyMoreAndIsStillReadToItsEnd) {
  std::string file = " RW4000 8.10\r\n\r\nPesagem\r\n";
  // A thousand parameter lines that match nothing; each gives a "not found" message, numbered past
  // Pesagem's five rows.
  for (int i = 0; i < 1000; ++i) file += "\tp" + std::to_string(i) + "\t1\r\n";
  file += "\r\nVazia\r\n\r\nServico\r\n\tModo\t3\r\n";
  const std::string path = dir.file("unmatched.txt");
  writeWhole(path, file);
  // A message from before stays; each read appends to memo7.
  box().memo7 = {"from before"};
  for (int read = 1; read <= 2; ++read) {  // the limit holds for each file read
    SCOPED_TRACE(read);
    EXPECT_TRUE(group().ReadFileParClick(path));
    // Each read adds 200 messages plus the "... and N more" line, after the one kept message.
    ASSERT_EQ(box().memo7.size(), 1u + 201u * read);
    // The first message of the latest read.
    const size_t first = box().memo7.size() - 201;
    EXPECT_EQ(box().memo7[first], "Version OK");
    EXPECT_EQ(box().memo7[first + 1], "0 Pesagem");
    EXPECT_EQ(box().memo7[first + 2], "0 not found->> p0");
    // "Version OK" and "0 Pesagem" come first, so p197 is the read's 200th message, the last
    // shown.
    EXPECT_EQ(box().memo7[first + 199], "197 not found->> p197");
    // 1000 parameter lines, three titles, "Version OK" and the table with too
    // few lines, less the 200 shown.
    EXPECT_EQ(box().memo7[first + 200], "... and 805 more");
  }
  // The earlier message is still at the front after both reads.
  EXPECT_EQ(box().memo7.front(), "from before");
  // Servico's Modo lies after the 200th message and still loads.
  EXPECT_EQ(value(2, 0), 3u);  // a value after the last message shown still loads
}

TEST_F(ParFileTest, FilesThatCannotBeOpenedOrCreatedSaySo) {
  // Enabled first, so the test sees the failed read disable it.
  box().saveAllParEnabled = true;
  // The directory does not exist, so the file can be neither opened nor created.
  const std::string missing = dir.file("no/such.txt");
  EXPECT_FALSE(group().ReadFileParClick(missing));
  EXPECT_FALSE(box().saveAllParEnabled);
  EXPECT_FALSE(group().SaveFileAllClick(missing));
  // Each message names the path and the system's error text.
  EXPECT_EQ(box().memo7, (Texts{"Cannot open " + missing + ": No such file or directory",
                                "Cannot create " + missing + ": No such file or directory"}));
}

TEST_F(ParFileTest, SaveAllToDeviceWritesEveryTableThenReadsEverythingAgain) {
  // A fourth table with one parameter Q, limits 0 to 10.
  dev.tables.push_back({"Quarta", 0, {{"Q", "", "", 0, 10, 0, 4}}});
  // The version reply makes the tables be read again, now four of them.
  version(" RW4000 8.10");  // reads the four tables
  const std::string path = dir.file("four.txt");
  writeWhole(path, kSaved + "\r\nQuarta\r\n\tQ\t9\r\n");
  // With no file accepted yet, the click queues nothing.
  group().SaveAllParClick();  // no accepted file yet: nothing happens
  EXPECT_EQ(device.channel.queue().size(), 0u);
  ASSERT_TRUE(group().ReadFileParClick(path));
  // The device's value is changed so the write of table 0 is seen to put back the file's 500.
  dev.tables[0].params[0].value = 1;
  group().SaveAllParClick();
  EXPECT_EQ(page().progress, "Writing table 1 of 4");
  serve();
  EXPECT_EQ(dev.tableWrites(), (std::vector<int>{0, 1, 2, 3}));
  const std::vector<int> codes = dev.requestCodes();
  // Four table writes, then the list and nine descriptors: 5 for Pesagem, row 0 of the empty
  // Vazia, 2 for Servico and 1 for Quarta.
  ASSERT_EQ(codes.size(), 4u + 1u + 9u);
  // The fifth request is the list read that follows the last write.
  EXPECT_EQ(codes[4], 62);
  EXPECT_EQ(dev.tables[3].params[0].value, 9u);
  EXPECT_EQ(dev.tables[0].params[0].value, 500u);
  EXPECT_FALSE(tables().busy());
}

// The reader can be fed a file in pieces of any size. A piece boundary may fall inside a line or
// between CR and LF, yet the result must be the same.
TEST(ParTableFileReader, PiecesOfAnySizeReadLikeTheWholeFile) {
  TableDevice dev;
  dev.tables = {{"A", 0, {{"x", "", "", 0, 100, 0, 0}, {"y", "", "", 0, 100, 0, 0}}}, {"B", 0, {}}};
  // The identification "id" matches the reader's. y 500 is above its max 100, and z is a third
  // line where A has two rows. The title C has no table, so reading ends there and "x 7" is not
  // loaded.
  const std::string file =
      "id\tIP:h\r\n\r\nA\r\n\tx\t5\r\n\ty\t500\r\n\tz\t1\r\n\r\nB\r\n\r\nC\r\n\tx\t7";
  // The same file with a CR that ends no line: refused where it stands.
  std::string loneCr = file;
  loneCr.replace(loneCr.find("\tz\t1\r\n"), 6, "\tz\t1\r\r\n");
  // Builds a store from the test device's list and table 0's two descriptors; the values come from
  // each descriptor.
  auto read = [&](const std::string& text, size_t piece) {
    ParTableStore store;
    Bytes list = dev.tableList();
    PayloadReader reader(list);
    store.storeTableList(reader);
    for (size_t r = 0; r < 2; ++r) {
      Bytes d = dev.descriptor(0, r);
      PayloadReader dr(d);
      store.storeDescriptor(0, r, dr);
    }
    ParTableFileReader fileReader("id", store);
    // The last piece may be shorter than the others.
    for (size_t at = 0; at < text.size(); at += piece)
      fileReader.feed(std::string_view(text).substr(at, piece));
    // finish handles a last line without an end.
    fileReader.finish();
    return std::make_tuple(fileReader.messages(), fileReader.refusal(), fileReader.gaps(),
                           store.table(0).params[0].value);
  };
  const auto whole = read(file, file.size());
  EXPECT_EQ(std::get<0>(whole),
            (Texts{"Version OK", "0 A", "1 out of range->> y 500", "2 not found->> z", "1 B"}));
  EXPECT_EQ(std::get<1>(whole), "");
  EXPECT_EQ(std::get<2>(whole), Texts{});  // a title past the tables ended the reading
  EXPECT_EQ(std::get<3>(whole), 5u);
  // Pieces of 1, 2 and 7 bytes split lines and CR LF pairs at different places.
  for (size_t piece : {1u, 2u, 7u}) EXPECT_EQ(read(file, piece), whole) << piece;

  const auto refused = read(loneCr, loneCr.size());
  EXPECT_EQ(std::get<0>(refused), (Texts{"Version OK", "0 A", "1 out of range->> y 500"}));
  EXPECT_EQ(std::get<1>(refused),
            "Invalid File: line 6 holds a CR not followed by LF (lines end in LF or CR LF, never "
            "in CR alone)");
  for (size_t piece : {1u, 2u, 7u}) EXPECT_EQ(read(loneCr, piece), refused) << piece;
}

// The link is cut while "Save All ->Device" writes the tables of a file, at
// each table in turn: the page says which tables hold the file's values and
// which were not written, the read after the reconnect does not replace the
// file's values, the confirmation still names the file, and the same click
// writes them all.
struct ParFileCutTest : ParFileTest, ::testing::WithParamInterface<int> {};

TEST_P(ParFileCutTest, AStoppedSaveAllSaysWhereKeepsTheFileAndARetryCompletes) {
  // Writes the device answers before the link is cut.
  const int answered = GetParam();  // table writes the device answers before the cut
  const std::string notices[] = {
      "Writing stopped at table 1 of 3 (link lost): table 1 (Pesagem) was sent without a reply, "
      "so it may or may not hold the values from bump.txt; tables 2-3 were not written",
      "Writing stopped at table 2 of 3 (link lost): table 1 holds the values from bump.txt; "
      "table 2 (Vazia) was sent without a reply, so it may or may not hold them; table 3 was not "
      "written",
      "Writing stopped at table 3 of 3 (link lost): tables 1-2 hold the values from bump.txt; "
      "table 3 (Servico) was sent without a reply, so it may or may not hold them",
  };
  const std::string path = dir.file("bump.txt");
  std::string file = kSaved;
  // The file's values differ from the device's, so writes and kept values can be told apart.
  file.replace(file.find("\tAlvo\t500"), 9, "\tAlvo\t600");
  file.replace(file.find("\tModo\t2"), 7, "\tModo\t3");
  writeWhole(path, file);
  ASSERT_TRUE(group().ReadFileParClick(path));
  // The value source names the file the values came from.
  EXPECT_EQ(tables().valueSource().described(), "the values loaded from bump.txt at 10:59");
  group().SaveAllParClick();
  // Sends the first table write.
  device.channel.sendNextCmd();
  // The device answers only the first answered writes, so the next is sent but never answered.
  dev.serve(lan2(), static_cast<size_t>(answered));
  lan2().close();
  EXPECT_EQ(page().notice, notices[answered]);

  connectMain();
  // The automatic read after reconnecting keeps the file's values, because they may not yet be on
  // the device.
  version(" RW4000 8.10");  // the automatic read of every table
  EXPECT_EQ(page().notice, notices[answered]);
  EXPECT_EQ(value(0, 0), 600u);
  EXPECT_EQ(value(2, 0), 3u);
  EXPECT_EQ(cells().at(0), "600");
  EXPECT_EQ(tables().valueSource().described(), "the values loaded from bump.txt at 10:59");

  // The same click clears the notice and writes all three tables again from the first.
  group().SaveAllParClick();
  EXPECT_EQ(page().notice, "");
  serve();
  EXPECT_EQ(dev.tableWrites(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(dev.tables[0].params[0].value, 600u);
  EXPECT_EQ(dev.tables[2].params[0].value, 3u);
  // Once every table is written, no unwritten values are kept.
  EXPECT_FALSE(tables().holdsUnwrittenValues());
}

// A cut after 0, 1 or 2 answered writes, one instance each.
INSTANTIATE_TEST_SUITE_P(EachTable, ParFileCutTest, ::testing::Values(0, 1, 2));

// After a stopped write, a read the user starts is the device's word again;
// a device whose tables changed while the link was down gives the kept values up.
TEST_F(ParFileTest, AReadOrANewLayoutGivesTheKeptValuesUp) {
  const std::string path = dir.file("bump.txt");
  std::string file = kSaved;
  file.replace(file.find("\tAlvo\t500"), 9, "\tAlvo\t600");
  writeWhole(path, file);
  ASSERT_TRUE(group().ReadFileParClick(path));
  group().SaveAllParClick();
  device.channel.sendNextCmd();
  // The first table write gets no answer, so none of the file's values is known to be on the
  // device.
  dev.serve(lan2(), 0);
  lan2().close();
  connectMain();
  version(" RW4000 8.10");
  ASSERT_TRUE(tables().holdsUnwrittenValues());
  // A read the user starts replaces the kept values with the device's.
  tables().GetAllParClick();
  serve();
  EXPECT_EQ(page().notice, "");
  EXPECT_EQ(value(0, 0), 500u);
  EXPECT_FALSE(tables().holdsUnwrittenValues());
  EXPECT_EQ(tables().valueSource().described(), "the values read from the device at 10:59");

  ASSERT_TRUE(group().ReadFileParClick(path));
  group().SaveAllParClick();
  device.channel.sendNextCmd();
  dev.serve(lan2(), 0);
  lan2().close();
  // While the link is down, Servico loses a parameter, so the device's layout no longer matches
  // the store.
  dev.tables[2].params.pop_back();
  connectMain();
  // The automatic read sees the changed tables and gives the kept values up, saying so in the
  // notice.
  version(" RW4000 8.10");
  EXPECT_EQ(value(0, 0), 500u);
  EXPECT_FALSE(tables().holdsUnwrittenValues());
  EXPECT_NE(page().notice.find("The device's tables have changed since, so those values were "
                               "given up"),
            std::string::npos);
}
