// vantorctl's writes against rw4000-sim leave one journal line each in the
// data directory, with the values they changed, and `journal --json` shows them.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <string>

#include "processes.h"
#include "support/loopback_addresses.h"
#include "test_files.h"

using namespace vantor::e2e;
using namespace vantor::test;

// host(0) of kJournalE2e gives this test an address of its own, used for the simulator and for
// every vantorctl run below.
TEST(JournalE2E, AParamsLoadIsJournalledWithEachValueOldToNew) {
  const char* host = loopback::kJournalE2e.host(0);
  SimProcess sim(host);
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const QString data = dir.filePath("data"), saved = dir.filePath("tables.txt"),
                edited = dir.filePath("edited.txt");
  ASSERT_TRUE(QDir().mkpath(data));
  const QStringList common{"--host", host, "--data-dir", data};
  // Saving only reads from the device, so it leaves no journal line; its file is the base for the
  // edit.
  ASSERT_EQ(runCtl(common + QStringList{"params", "save", saved}).exitCode, 0);
  // Only the PesoAlvo line changes, from 500 to 750, so the load's journal line must list exactly
  // one change.
  writeFile(edited, withLine(readFile(saved), "\tPesoAlvo\t500", "\tPesoAlvo\t750"));
  const CtlResult load = runCtl(common + QStringList{"params", "load", edited});
  ASSERT_EQ(load.exitCode, 0) << load.err;

  const CtlResult journal = runCtl(common + QStringList{"journal", "--json"});
  ASSERT_EQ(journal.exitCode, 0) << journal.err;
  const nlohmann::json entries = nlohmann::json::parse(journal.out);
  ASSERT_EQ(entries.size(), 1u) << journal.out;  // the save wrote nothing to the device
  const nlohmann::json& e = entries[0];
  EXPECT_EQ(e["operation"], "Save All");
  EXPECT_EQ(e["source"], "file " + edited.toStdString());
  // rfind(prefix, 0) == 0 checks that the device field starts with the host followed by a space.
  EXPECT_EQ(e["device"].get<std::string>().rfind(std::string(host) + " ", 0), 0u) << e.dump();
  EXPECT_EQ(e["outcome"], "7 tables written, read back");
  EXPECT_EQ(e["changes"], nlohmann::json::array({"Pesagem PesoAlvo 500 -> 750"}));
  const std::string lines = readFile(data + "/journal.log");
  // With two bytes or fewer the expected value is empty, so the check fails instead of substr
  // being asked for an out-of-range part.
  EXPECT_EQ(lines.size() > 2 ? lines.substr(lines.size() - 2) : "", "\r\n");

  // A date far in the future matches no entry: the command still exits with 0 and prints nothing.
  const CtlResult later = runCtl(common + QStringList{"journal", "--since", "2999-01-01"});
  EXPECT_EQ(later.exitCode, 0);
  EXPECT_EQ(later.out, "");
}
