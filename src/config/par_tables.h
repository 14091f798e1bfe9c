#pragma once
// ParTables: the device's parameter tables on the "System" page. Downloads
// the table list (62) and every descriptor (64) in a self-chaining sweep,
// shows one table at a time with its help and range, checks edits against the
// limits and writes tables back (63), also as defaults and all in one sweep
// that ends in a full re-read.
//
// The page binds to `controls` (named after its widgets) and repaints on
// kParTablesArea; an edit of the grid's value column is written into
// controls.gridParTabs[row].value when it ends and read when a table is saved.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "base/value_source.h"
#include "base/write_steps.h"
#include "config/par_grid_row.h"
#include "config/par_table_store.h"
#include "link/command_channel.h"
#include "link/command_feature.h"
#include "link/operation_outcome.h"
#include "link/shell.h"

namespace vantor {

inline constexpr Area kParTablesArea = Area::feature(0);

struct ParTablesControls {
  std::vector<std::string> listTabs;  // ListTabs items: the table names
  int listTabsIndex = -1;             // selected item, -1 for none
  std::vector<ParGridRow> gridParTabs;
  int gridRow = 0;       // the grid's current row
  std::string gridHint;  // the shown table's name
  std::string helpPar = "HelpPar";
  std::string rangePar = "RangePar";
  std::string labelTabSgn;        // level name that writing the table needs
  bool panelSaveVisible = false;  // PanelSave, from the first table list for the rest of the run
  bool groupFileVisible = false;  // GroupFile, likewise
  bool saveParEnabled = false;    // SavePar and SaveDef: per-table level rule
  bool defOn = false;             // SaveDef and SaveAllDef visible while ticked
  std::string progress;           // "Reading table 3 of 6, parameter 12 of 40"; empty when idle
  // The page's message line: what a save wrote, which cells went back to their
  // stored values, or that the values shown are not current.
  std::string message;
  // The tables were read from the device connected now; false from the end of
  // the main link until they are read again (the window greys them).
  bool current = false;
  // The notice of a write that stopped before every table was written: which
  // tables hold what and which were not written. It stays until the user
  // starts another read, write or file load of the page.
  std::string notice;
};

class ParTables final : public CommandFeature {
 public:
  static constexpr const char* kNotCurrent = kNotCurrentText;
  // tablesLoaded: the shared flag that reply 62 sets and the end of the main
  // connection clears.
  ParTables(Shell& shell, CommandChannel& channel, bool& tablesLoaded, const Clock& clock);

  ParTablesControls controls;

  // User actions of the page.
  void GetAllParClick();  // "Read All"
  void GetTabClick();     // "Read Tab"
  void ListTabsChange(int index);
  void GridParTabsSelectCell(int row);
  void SaveParClick();     // "Save Tab"; a cell that is no number raises CellConversionError
  void SaveDefClick();     // "Save Def"
  void SaveAllDefClick();  // "Save All Def"
  void DefOnClick(bool checked);

  // Operations the file group uses as well.
  void showTable(int t);
  // Check-and-store of the selected table's grid, then command 63 for it.
  // Raises CellConversionError at the first cell that is no number; the rows
  // before it keep their stored values and nothing is queued. False when no
  // table is selected or the tables are not loaded (nothing queued either).
  bool checkAndStore();
  // Makes the queued command 63 the start of a save-all sweep.
  void startSaveAllSweep();
  // A file's values were taken into the store (its name as a page names it).
  void valuesLoadedFrom(std::string fileName);
  // Where the values a write would send came from: a file and when it was
  // loaded, or the device and when it was read; a confirmation names it.
  const ValueSource& valueSource() const { return source_; }
  // A save-all sweep stopped before its end and its values are kept (across
  // the automatic read after a reconnect) until they are written or the user
  // reads the device.
  bool holdsUnwrittenValues() const { return unwritten_.has_value(); }

  // The connection ended: sweeps abandoned, the values marked not current.
  void mainDisconnected();
  // The link is up again: the not-current line asks only for the read.
  void mainConnected();
  // The access level changed: SavePar/SaveDef follow the shown table's level.
  void accessLevelChanged();

  // The tool's access level (0 when not wired).
  std::function<uint8_t()> accessLevel;
  // The codes of access levels 1, 2, 3 of each table list, for the access control.
  std::function<void(const std::array<std::string, 3>&)> onAccessCodes;

  const ParTableStore& store() const { return store_; }
  ParTableStore& store() { return store_; }
  bool tablesLoaded() const { return tablesLoaded_; }
  // A read or write sweep is under way (or its table list is awaited).
  bool busy() const { return reading_ || saveAllMode_ || listAwaited_; }

  // The end of each operation ("Read All", "Read Tab", "Save Tab", "Save Def",
  // "Save All", "Save All Def"); a Save All ends after its re-read.
  Signal<const OperationOutcome&> onOutcome;
  const OperationOutcome& lastOutcome() const { return lastOutcome_; }

  void buildRequest(Cmd code, RequestWriter& out) override;
  void handleReply(Cmd code, PayloadReader& payload) override;
  void requestEnded(Cmd code, RequestEnd end) override;

 private:
  void tableListReply(PayloadReader& payload);
  void descriptorReply(PayloadReader& payload);
  void tableWritten();
  void requestTableList();
  bool refusedWhileDisconnected();
  void requestDescriptor();
  void showHelpAndRange(int row);
  void refreshSaveButtons();
  void changed() { shell_.changed(kParTablesArea); }
  // The operation ended: its text goes to the message line when done, to the
  // progress line when stopped, and subscribers hear of it.
  void ended(OperationOutcome outcome);
  void startOperation(const char* name);
  // A sweep stopped before writing every table: the notice, and the values kept.
  void sweepStopped(RunStop why);
  // The user started an operation of the page: the notice of an earlier stop
  // has been seen; a read also gives up the values it kept.
  void userActed(bool reading);
  // A read of every table ended: the values a stopped sweep kept go back into
  // the store, if the device's tables still have their layout.
  void readAllEnded();
  // What a write had written when `code` ended with `end`; empty for a read.
  std::string writtenSoFar(Cmd code, RequestEnd end);
  // "3 tables read: 9 values", or what a save-all sweep wrote before it read.
  std::string readAllOutcome();
  // A write's outcome with the cells it kept at their stored values.
  std::string withKeptCells(std::string outcome) const;

  Shell& shell_;
  CommandChannel& channel_;
  bool& tablesLoaded_;
  const Clock& clock_;
  ParTableStore store_;
  ValueSource source_;
  std::optional<ParTableStore> unwritten_;  // what a stopped save-all sweep was writing
  int shownTable_ = -1;
  uint8_t readTable_ = 0, readRow_ = 0;  // read cursor of the next 64
  uint8_t writeTable_ = 0;               // write cursor of the next 63
  bool readAllMode_ = false;
  bool saveAllMode_ = false;
  bool reading_ = false;
  bool listAwaited_ = false;
  std::string keptCells_;          // the cells the write under way kept, as the line names them
  std::string writtenBeforeRead_;  // what a save-all sweep wrote, until its re-read ends
  std::string operation_;          // the operation under way, by its button
  std::optional<WriteSteps> sweepSteps_;  // the tables a save-all sweep has written
  bool writeAwaited_ = false;             // a command 63 is on its way
  OperationOutcome lastOutcome_;
};

}  // namespace vantor
