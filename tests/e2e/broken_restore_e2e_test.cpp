// vantorctl's restores against rw4000-sim when the file or the link is
// broken: a file whose lines are not lines, or one cut short, writes nothing
// and says why; a link cut in the middle of the writing ends the restore with
// where it stopped and what it had written, and the device holds exactly
// that. Each test has its own address of loopback::kBrokenRestoreE2e.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "processes.h"
#include "support/loopback_addresses.h"
#include "test_files.h"

using namespace vantor::e2e;
using namespace vantor::test;

namespace {

CtlResult ctl(const char* host, QStringList args) {
  return runCtl(QStringList{"--host", host} + args);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

const std::string kLoneCr =
    " holds a CR not followed by LF (lines end in LF or CR LF, never in CR alone)";
const std::string kNoLineEnd =
    "no line end in the whole file, yet it holds several fields (lines end in LF or CR LF)";

// "line N has no line end": the last line of a file cut inside it.
std::string openLastLine(const std::string& cut) {
  return "line " + std::to_string(std::count(cut.begin(), cut.end(), '\n') + 1) +
         " has no line end: the file is cut short";
}

// A file of a snapshot replaced, and its SHA-256 in the manifest with it, so
// that only the file's own checks can refuse it.
void replaceSnapshotFile(const QString& snap, const QString& name, const std::string& bytes) {
  const auto sha = [](const std::string& b) {
    return QCryptographicHash::hash(QByteArray::fromStdString(b), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
  };
  const std::string old = readFile(snap + "/" + name);
  const std::string manifest = readFile(snap + "/snapshot.json");
  ASSERT_NE(manifest.find(sha(old)), std::string::npos) << name.toStdString();
  writeFile(snap + "/snapshot.json", replaced(manifest, sha(old), sha(bytes)));
  writeFile(snap + "/" + name, bytes);
}

}  // namespace

// A CR-only file once loaded nothing and wrote the device's own values back
// ("Version OK"); a file cut short wrote what it held and put the device's
// values into the tables it had lost.
TEST(BrokenRestoreE2E, ParamsLoadRefusesLinesThatAreNotLinesAndFilesCutShort) {
  const char* host = loopback::kBrokenRestoreE2e.host(0);
  SimProcess sim(host);
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const QString saved = dir.filePath("tables.txt"), bad = dir.filePath("bad.txt"),
                after = dir.filePath("after.txt");
  ASSERT_EQ(ctl(host, {"params", "save", saved}).exitCode, 0);
  const std::string file = readFile(saved);
  // An edit in the first table: a load that took the file would write it.
  const std::string edited = withLine(file, "\tPesoAlvo\t500", "\tPesoAlvo\t750");
  const std::string cutValue = edited.substr(0, edited.size() - 3);  // "\tSrv49\t4"
  struct Case {
    const char* what;
    std::string bytes;
    std::string refusal;
    std::string lastOut;  // the last line on stdout
  } cases[] = {
      {"CR alone", replaced(edited, "\r\n", "\r"), "Invalid File: line 1" + kLoneCr,
       "Invalid File: line 1" + kLoneCr},
      {"a CR inside a line", replaced(edited, "\tTolerNeg\t8\r\n", "\tTolerNeg\t8\r\r\n"),
       "Invalid File: line 5" + kLoneCr, "Invalid File: line 5" + kLoneCr},
      {"no line end at all", replaced(edited, "\r\n", ""), "Invalid File: " + kNoLineEnd,
       "Invalid File: " + kNoLineEnd},
      {"cut in the middle, at a line end", edited.substr(0, edited.find("\tRetentativas")),
       "the file is incomplete: 3 Comunicacao: 2 of its 6 parameters in the file; not in the "
       "file: 4 Reserva, 5 Limites, 6 Servico",
       "not in the file: 4 Reserva, 5 Limites, 6 Servico"},
      {"cut inside its last value", cutValue, "the file is incomplete: " + openLastLine(cutValue),
       openLastLine(cutValue)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(bad, c.bytes);
    const CtlResult r = ctl(host, {"params", "load", bad});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.err, "vantorctl: " + bad.toStdString() + ": " + c.refusal + "; nothing written\n");
    EXPECT_TRUE(r.out.ends_with("\n" + c.lastOut + "\n") || r.out == c.lastOut + "\n") << r.out;
  }
  ASSERT_EQ(ctl(host, {"params", "save", after}).exitCode, 0);
  EXPECT_EQ(readFile(after), file);

  // The same file with LF line ends is a file like any other.
  writeFile(bad, replaced(edited, "\r\n", "\n"));
  const CtlResult lf = ctl(host, {"params", "load", bad});
  EXPECT_EQ(lf.exitCode, 0) << lf.err;
  ASSERT_EQ(ctl(host, {"params", "save", after}).exitCode, 0);
  EXPECT_EQ(readFile(after), edited);
}

// A CR-only product file once wrote one line of cells as that many products.
TEST(BrokenRestoreE2E, ProductsImportRefusesLinesThatAreNotLinesAndFilesCutShort) {
  const char* host = loopback::kBrokenRestoreE2e.host(1);
  SimProcess sim(host, {}, {"--products", "3"});
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const QString saved = dir.filePath("prod.csv"), bad = dir.filePath("bad.csv"),
                after = dir.filePath("after.csv");
  ASSERT_EQ(ctl(host, {"products", "export", saved}).exitCode, 0);
  const std::string file = readFile(saved);
  const std::string edited = replaced(file, "\nPesoNom;250;", "\nPesoNom;260;");
  ASSERT_NE(edited, file);
  const std::string cutCell = edited.substr(0, edited.size() - 1);  // after the last ";"
  struct Case {
    const char* what;
    std::string bytes;
    std::string refusal;
  } cases[] = {
      {"CR alone", replaced(edited, "\n", "\r"), "Invalid File: line 1" + kLoneCr},
      {"a CR inside a line", replaced(edited, ";\nTolNeg;", ";\r\r\nTolNeg;"),
       "Invalid File: line 2" + kLoneCr},
      {"no line end at all", replaced(edited, "\n", ""), "Invalid File: " + kNoLineEnd},
      {"cut in the middle, at a line end", edited.substr(0, edited.find("Tara;")),
       "the file is incomplete: not in the file: Tara, Etiqueta, Validade, Ritmo, Codigo, "
       "Descricao, Lote"},
      {"cut after the last value", cutCell, "the file is incomplete: " + openLastLine(cutCell)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(bad, c.bytes);
    const CtlResult r = ctl(host, {"products", "import", bad});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.err, "vantorctl: " + bad.toStdString() + ": " + c.refusal + "; nothing written\n");
  }
  ASSERT_EQ(ctl(host, {"products", "export", after}).exitCode, 0);
  EXPECT_EQ(readFile(after), file);

  // The same file with CR LF line ends is read as well, and exported in LF.
  writeFile(bad, replaced(edited, "\n", "\r\n"));
  const CtlResult crlf = ctl(host, {"products", "import", bad});
  EXPECT_EQ(crlf.exitCode, 0) << crlf.err;
  ASSERT_EQ(ctl(host, {"products", "export", after}).exitCode, 0);
  EXPECT_EQ(readFile(after), edited);
}

// A snapshot whose products.csv ends its lines in CR alone was restored as
// "products: written and read back"; one whose table file was cut short
// wrote the device's own values back for the tables it had lost.
TEST(BrokenRestoreE2E, ASnapshotWithABrokenFileWritesNothing) {
  const char* host = loopback::kBrokenRestoreE2e.host(2);
  SimProcess sim(host, {}, {"--products", "3"});
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const QString good = dir.filePath("good");
  ASSERT_EQ(ctl(host, {"snapshot", "save", good}).exitCode, 0);
  const std::string tables = readFile(good + "/tables.txt");
  const std::string products = readFile(good + "/products.csv");
  const std::string edited = withLine(tables, "\tPesoAlvo\t500", "\tPesoAlvo\t750");
  const std::string cut = edited.substr(0, edited.find("\r\nComunicacao\r\n") + 2);
  struct Case {
    const char* what;
    std::string tables;
    std::string products;
    std::string refusal;
  } cases[] = {
      {"products.csv ending its lines in CR alone", edited, replaced(products, "\n", "\r"),
       "products.csv: Invalid File: line 1" + kLoneCr},
      {"tables.txt cut short", cut, products,
       "tables.txt: the file is incomplete: not in the file: 3 Comunicacao, 4 Reserva, 5 "
       "Limites, 6 Servico"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString snap = dir.filePath(c.what);
    ASSERT_TRUE(QDir().mkpath(snap));
    for (const QString& name : QDir(good).entryList(QDir::Files))
      writeFile(snap + "/" + name, readFile(good + "/" + name));
    replaceSnapshotFile(snap, "tables.txt", c.tables);
    replaceSnapshotFile(snap, "products.csv", c.products);
    const CtlResult r = ctl(host, {"snapshot", "restore", snap});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.err, "vantorctl: " + c.refusal + "; nothing written\n");
    EXPECT_EQ(r.out, "");
  }
  const CtlResult diff = ctl(host, {"snapshot", "diff", good});
  EXPECT_EQ(diff.exitCode, 0) << diff.out;
}

// The simulator closes the connection when a given write request arrives,
// unanswered (cut-at:CODE:N): the restore ends there and says which step it stopped at, which
// were written and which not, and the device holds exactly the ones it says. The same command
// run again completes the write.
TEST(BrokenRestoreE2E, ARestoreCutMidWriteSaysWhereItStoppedAndWhatItWrote) {
  QTemporaryDir dir;
  const QString file = dir.filePath("file"), after = dir.filePath("after"),
                snap = dir.filePath("snap");
  struct Case {
    const char* what;
    const char* fault;
    QStringList command;
    std::string stop;  // the second line on stderr
    std::string out;
    // Prepares the file (and the device) before the command, and checks the
    // device after it; host is the simulator's.
    std::function<void(const char*host)> before, check;
  };
  std::string tables, image, products, accounts;
  const Case cases[] = {
      {"params load",
       "cut-at:63:4",
       {"params", "load", file},
       "Writing stopped at table 4 of 7 (link lost): tables 1-3 hold the values from " +
           file.toStdString() +
           "; table 4 (Comunicacao) was sent without a reply, so it may or may not hold them; "
           "tables 5-7 were not written",
       "Version OK\n0 Pesagem\n1 Rejeito\n2 Etiquetadora\n3 Comunicacao\n4 Reserva\n5 Limites\n"
       "6 Servico\n",
       [&](const char* host) {
         ASSERT_EQ(ctl(host, {"params", "save", after}).exitCode, 0);
         tables = readFile(after);
         std::string edited = withLine(tables, "\tPesoAlvo\t500", "\tPesoAlvo\t750");  // table 1
         edited = withLine(edited, "\tEtqAtraso\t260", "\tEtqAtraso\t261");            // table 3
         edited = withLine(edited, "\tTimeOutHost\t3000", "\tTimeOutHost\t3001");      // table 4
         edited = withLine(edited, "\tSrv49\t490", "\tSrv49\t491");                    // table 7
         writeFile(file, edited);
       },
       [&](const char* host) {
         ASSERT_EQ(ctl(host, {"params", "save", after}).exitCode, 0);
         std::string written = withLine(tables, "\tPesoAlvo\t500", "\tPesoAlvo\t750");
         written = withLine(written, "\tEtqAtraso\t260", "\tEtqAtraso\t261");
         EXPECT_EQ(readFile(after), written);
       }},
      {"blocks restore",
       "cut-at:37:1",
       {"blocks", "restore", file},  // 37 writes ZeroBlock
       "Writing stopped at block 2 of 6 (link lost): block 1 holds the values from " +
           file.toStdString() +
           "; block 2 (ZeroBlock) was sent without a reply, so it may or may not hold them; blocks "
           "3-6 were not written",
       "",
       [&](const char* host) {
         ASSERT_EQ(ctl(host, {"blocks", "backup", after}).exitCode, 0);
         image = readFile(after);
         ASSERT_EQ(image.size(), 340u);
         std::string changed = image;
         changed[4] = '\x07';   // CommBlock, block 1
         changed[48 + 24] = 9;  // ZeroBlock, block 2
         changed[192] = 2;      // SysBlock, block 5
         writeFile(file, changed);
       },
       [&](const char* host) {
         ASSERT_EQ(ctl(host, {"blocks", "backup", after}).exitCode, 0);
         std::string written = image;
         written[4] = '\x07';
         EXPECT_EQ(readFile(after), written);
       }},
      {"products import",
       "cut-at:31:3",
       {"products", "import", file},
       "Writing stopped at product 2 (3 of 5, link lost): products 0-1 hold the values from " +
           file.toStdString() +
           "; product 2 was sent without a reply, so it may or may not hold them; products 3-4 "
           "were not written",
       "Nº Prod Device: 5 Nº Prod File: 5\n",
       [&](const char* host) {
         ASSERT_EQ(ctl(host, {"products", "export", after}).exitCode, 0);
         products = readFile(after);
         const std::string edited =
             replaced(products, "\nPesoNom;250;500;750;", "\nPesoNom;251;501;751;");
         ASSERT_NE(edited, products);
         writeFile(file, edited);
       },
       [&](const char* host) {
         ASSERT_EQ(ctl(host, {"products", "export", after}).exitCode, 0);
         EXPECT_EQ(readFile(after),
                   replaced(products, "\nPesoNom;250;500;750;", "\nPesoNom;251;501;750;"));
       }},
      {"users set",
       "cut-at:39:1",
       {"users", "set", file},
       "Writing stopped (link lost): the accounts were sent without a reply, so the device may "
       "or may not hold the values from " +
           file.toStdString(),
       "",
       [&](const char* host) {
         const CtlResult shown = ctl(host, {"users", "show", "--show-passwords"});
         ASSERT_EQ(shown.exitCode, 0) << shown.err;
         accounts = shown.out;
         std::string list;  // "login<TAB>password<TAB>name" per account, from "N<TAB>..."
         std::istringstream rows(shown.out);
         for (std::string row; std::getline(rows, row);)
           list += row.substr(row.find('\t') + 1) + "\n";
         writeFile(file, replaced(list, "Qualidade", "Qualidade 2"));
       },
       [&](const char* host) {
         EXPECT_EQ(ctl(host, {"users", "show", "--show-passwords"}).out, accounts);
       }},
      // A snapshot taken, the device changed, and the snapshot restored: its
      // tables are put back, its blocks cut at their second write.
      {"snapshot restore",
       "cut-at:37:1",
       {"snapshot", "restore", "--only", "tables,blocks", snap},
       "stopped at part 2 of 2 (blocks): tables written and read back; blocks written in part or "
       "not at all",
       "tables: written and read back\n",
       [&](const char* host) {
         ASSERT_EQ(ctl(host, {"snapshot", "save", snap}).exitCode, 0);
         tables = readFile(snap + "/tables.txt");
         image = readFile(snap + "/blocks.bin");
         std::string changed = image;
         changed[4] = '\x07';
         changed[192] = 2;
         writeFile(file, changed);
         ASSERT_EQ(ctl(host, {"blocks", "restore", file}).exitCode, 0);
         writeFile(file, withLine(tables, "\tPesoAlvo\t500", "\tPesoAlvo\t750"));
         ASSERT_EQ(ctl(host, {"params", "load", file}).exitCode, 0);
       },
       [&](const char* host) {
         ASSERT_EQ(ctl(host, {"params", "save", after}).exitCode, 0);
         EXPECT_EQ(readFile(after), tables);
         ASSERT_EQ(ctl(host, {"blocks", "backup", after}).exitCode, 0);
         std::string written = image;  // CommBlock put back, SysBlock still as changed
         written[192] = 2;
         EXPECT_EQ(readFile(after), written);
       }},
  };
  const char* hosts[] = {loopback::kBrokenRestoreE2e.host(3), loopback::kBrokenRestoreE2e.host(4),
                         loopback::kBrokenRestoreE2e.host(5), loopback::kBrokenRestoreE2e.host(7),
                         loopback::kBrokenRestoreE2e.host(6)};
  static_assert(std::size(hosts) == std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const char* host = hosts[i];
    SimProcess sim(host, {}, {"--products", "5"});
    ASSERT_TRUE(sim.ready());
    c.before(host);
    sim.control(QStringLiteral("fault ") + c.fault);
    const CtlResult r = ctl(host, c.command);
    sim.control("clear");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const size_t firstEnd = r.err.find('\n');
    EXPECT_TRUE(std::regex_match(
        r.err.substr(0, firstEnd),
        std::regex("vantorctl: connection to " + std::string(host) + ":47000: .+")))
        << r.err;
    EXPECT_EQ(r.err.substr(firstEnd + 1), "vantorctl: " + c.stop + "\n");
    EXPECT_EQ(r.out, c.out);
    c.check(host);
    const CtlResult again = ctl(host, c.command);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    if (c.command.first() == "snapshot") {
      EXPECT_EQ(ctl(host, {"snapshot", "diff", snap}).exitCode, 0);
    } else if (c.command.first() == "users") {
      EXPECT_EQ(ctl(host, {"users", "show", "--show-passwords"}).out,
                replaced(accounts, "Qualidade", "Qualidade 2"));
    } else {
      const QString readBack = c.command.first() == "params"   ? "save"
                               : c.command.first() == "blocks" ? "backup"
                                                               : "export";
      ASSERT_EQ(ctl(host, {c.command.first(), readBack, after}).exitCode, 0);
      EXPECT_EQ(readFile(after), readFile(file));
    }
  }
}
