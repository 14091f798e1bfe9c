#pragma once
// UserLogins: the "Login" page. "Get All" reads the device's ten accounts
// (command 38) into UserBlock and shows them in LoginUserTab; logins and names
// are edited in the grid, passwords only through the PswSel overlay; "Set All"
// writes the block (command 39), taking logins and names from the grid when
// the request is built; "Set Sel User" sends the selected account to the
// integrator as message 554.
//
// Passwords leave the tool only to the device: the traffic logs leave out the
// payloads of 38 and 39, and Memo10 shows message 554 without its body.
//
// The page binds LoginUserTab to controls.grid (row 0 the headers, column 0
// the row numbers) and PswSel to controls.pswSel, and repaints on
// kUserLoginsArea.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/signal.h"
#include "base/value_source.h"
#include "config/user_block.h"
#include "link/command_channel.h"
#include "link/command_feature.h"
#include "link/operation_outcome.h"
#include "link/seams.h"
#include "link/shell.h"
#include "link/tx_frame.h"

namespace vantor {

inline constexpr Area kUserLoginsArea = Area::feature(3);

// Where PswSel lies over the grid's cell and whether it is shown.
struct PswSelOverlay {
  bool visible = false;
  int left = 0, top = 0, width = 0, height = 0;
  std::string text;  // what the edit holds
};

// A cell of LoginUserTab as the window lays it out, in the coordinates of the
// grid's parent (gridLeft, gridTop) and of the grid (cellLeft, cellTop).
struct GridCellPlace {
  int gridLeft = 0, gridTop = 0;
  int cellLeft = 0, cellTop = 0, cellWidth = 0, cellHeight = 0;
  int lineWidth = 1;
};

struct UserLoginsControls {
  static constexpr int kRows = 11, kColumns = 4;
  static constexpr int kLoginColumn = 1, kPasswordColumn = 2, kNameColumn = 3;
  static constexpr const char* kHidden = "++++";    // a password read from the device
  static constexpr const char* kTyped = "*******";  // a password typed in PswSel
  UserLoginsControls();

  std::array<std::array<std::string, kColumns>, kRows> grid;
  std::string lSelUser;  // the number of the selected row
  bool visSgn = false;   // passwords shown in clear at the next read or entry
  PswSelOverlay pswSel;
  // The grid shows what the device connected now sent; false from the end of
  // the main link until read again.
  bool current = false;
  // The page's line: what the last "Get All" or "Set All" came to.
  std::string message;
  // What a "Set All" that stopped left on the device; it stays until the user
  // reads, writes or sets the accounts again.
  std::string notice;
};

class UserLogins final : public CommandFeature {
 public:
  static constexpr int32_t kMessageCode = 554;  // the integrator message of the selected account
  static constexpr const char* kMessageShown = "(user account, not shown)";

  // clock: the time a file load or a read is named by.
  UserLogins(Shell& shell, CommandChannel& channel, const Clock& clock);

  // Appends an integrator message code to IntegratorQueue (bound by the owner).
  std::function<void(int32_t code)> queueMessage;

  UserLoginsControls controls;

  // Buttons.
  void GetLoginClick();
  // Refused (RequestRefused) until the block holds accounts read from a device
  // or set whole: the starting block is empty and would wipe all ten. After a
  // "Set All" that stopped it writes the accounts that one was writing again.
  void SetLoginClick();
  void SetSelLogClick() {
    if (queueMessage) queueMessage(kMessageCode);
  }
  // The grid: a cell edit ends (the password column keeps no edit that counts),
  // a cell is selected, the grid is clicked with this cell current.
  void setCell(int row, int column, std::string text);
  void LoginUserTabSelectCell(int row);
  void LoginUserTabClick(int column, const GridCellPlace& place);
  // PswSel loses the focus with this text; typed: the user changed its text
  // since it was shown (an overlay left untouched keeps the password).
  void PswSelExit(const std::string& text, bool typed);
  void VisSgnClick(bool checked) { controls.visSgn = checked; }

  int selectedUser() const { return selectedUser_; }
  const UserBlock& block() const { return block_; }

  // For operations that run without the page (a snapshot, the command line):
  // queues command 38; onOutcome tells when its reply has been taken in or
  // the request ended without it. Accounts kept from a "Set All" that
  // stopped go back into the grid after that read.
  void readAccounts() { channel_.queueCmd(Cmd::ReadUserLogins); }
  // The end of "Get All" and "Set All"; its text is the page's line.
  Signal<const OperationOutcome&> onOutcome;
  const OperationOutcome& lastOutcome() const { return lastOutcome_; }
  // Puts the ten accounts of the file `fileName` into the grid and the block
  // (each text cut to its slot); writeAccounts() then sends them as "Set All"
  // does.
  void setAccounts(const UserAccounts& accounts, const std::string& fileName = "the file");
  void writeAccounts() { SetLoginClick(); }
  // The ten accounts as the block holds them now.
  UserAccounts accounts() const { return block_.accounts(); }
  // Where the accounts "Set All" would write came from.
  const ValueSource& valueSource() const { return kept_ ? kept_->source : source_; }

  // The body of message 554, "1\t%d\t%s\t%s\t%s", built when it is sent: the
  // selected user's index from 0, login, password and name, the login and the
  // name refreshed from the grid first.
  std::string selectedAccountMessage();

  void buildRequest(Cmd code, RequestWriter& out) override;
  void handleReply(Cmd code, PayloadReader& payload) override;
  void requestEnded(Cmd code, RequestEnd end) override;
  void mainDisconnected();

 private:
  // Logins and names of the grid's row of `user` into the block, cut to fit.
  void takeGridRow(size_t user);
  void changed() { shell_.changed(kUserLoginsArea); }
  void ended(OperationOutcome outcome);
  void showAccounts(const UserAccounts& accounts);
  // The "Set All" under way stopped for `why`: its notice, its accounts kept.
  void writeStopped(RunStop why);

 public:
  // The notice of a "Set All" that stopped for `why`, its request `sent` or
  // still queued, naming what the accounts were (`values`: "the values from
  // users.txt"); vantorctl says the same.
  static std::string writeStoppedText(RunStop why, bool sent, const std::string& values);

 private:
  // The user read, wrote or set the accounts: a stopped write's notice and
  // kept accounts give way.
  void userActed();

  // The accounts of a "Set All" and where they came from.
  struct WrittenAccounts {
    UserAccounts accounts;
    ValueSource source;
  };

  Shell& shell_;
  CommandChannel& channel_;
  UserBlock block_;
  bool filled_ = false;  // the block was read (reply 38) or set whole
  int selectedUser_ = 0;
  OperationOutcome lastOutcome_;
  const Clock& clock_;
  ValueSource source_;                      // of the accounts the block holds
  bool writeQueued_ = false;                // "Set All" queued, its request not yet built
  std::optional<WrittenAccounts> writing_;  // the "Set All" sent and not yet answered
  std::optional<WrittenAccounts> kept_;     // what a stopped "Set All" was writing
};

}  // namespace vantor
