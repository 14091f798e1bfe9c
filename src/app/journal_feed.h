#pragma once
// Feeds the write journal from the outcomes of the operations that write the
// device (parameter tables, configuration blocks, products, user accounts),
// naming each value that changed from what was last read to what was written
// ("Pesagem PesoAlvo 450 -> 500"). A password is never named: only that it
// changed ("user 3 password changed").
#include <array>
#include <functional>
#include <map>
#include <string>

#include "app/write_journal.h"
#include "config/config_blocks.h"
#include "config/par_tables.h"
#include "config/products.h"
#include "config/user_logins.h"

namespace vantor {

class JournalFeed {
 public:
  // entryBase: the time and the device of an entry made now.
  JournalFeed(WriteJournal& journal, std::function<JournalEntry()> entryBase, ParTables& tables,
              ConfigBlocks& blocks, Products& products, UserLogins& logins);

  // Where the values of the writes from now on come from: "window" by
  // default, "command line", "file NAME", "snapshot folder NAME".
  std::string source = "window";

 private:
  void tablesEnded(const OperationOutcome& outcome);
  void blocksEnded(const OperationOutcome& outcome);
  void productsEnded(const OperationOutcome& outcome);
  void loginsEnded(const OperationOutcome& outcome);
  void record(const OperationOutcome& outcome, std::vector<std::string> changes);
  std::map<std::string, uint32_t> tableValues() const;  // "TABLE PARAM" -> value

  WriteJournal& journal_;
  std::function<JournalEntry()> entryBase_;
  ParTables& tables_;
  ConfigBlocks& blocks_;
  UserLogins& logins_;
  std::map<std::string, uint32_t> tablesRead_;
  BlockValues blocksRead_;
  UserAccounts accountsRead_;
  Subscription<const OperationOutcome&> tablesWatch_, blocksWatch_, productsWatch_, loginsWatch_;
};

}  // namespace vantor
