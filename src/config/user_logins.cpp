/*
 * Runs the login page. A read fills block_ and the grid from the device, and a write sends the
 * block back. A write passes through three states: queued (writeQueued_), sent (writing_) and
 * stopped (kept_). buildRequest takes logins and names from the grid only when the request is
 * built. handleReply, requestEnded and mainDisconnected each close out a write, and the accounts
 * of a stopped write go back into the grid after the next read the user did not start. userActed
 * runs whenever the user reads or sets accounts, and it drops the kept accounts and their notice.
 */
#include "config/user_logins.h"

#include "base/text_format.h"
#include "link/clock_text.h"

namespace vantor {

namespace {
using Field = UserBlock::Field;
using C = UserLoginsControls;

// Row 0 of the grid holds the headers, so the user rows are 1 to kUserCount.
bool isUserRow(int row) { return row >= 1 && row <= static_cast<int>(kUserCount); }
}  // namespace

UserLoginsControls::UserLoginsControls() {
  grid[0][kLoginColumn] = "Login";
  grid[0][kPasswordColumn] = "Password";
  grid[0][kNameColumn] = "Nome";
}

UserLogins::UserLogins(Shell& shell, CommandChannel& channel, const Clock& clock)
    : shell_(shell), channel_(channel), clock_(clock) {}

void UserLogins::GetLoginClick() {
  userActed();
  readAccounts();
}

void UserLogins::SetLoginClick() {
  // filled_ is set only by showAccounts and by a read reply, so an untouched empty block can never
  // be written.
  if (!filled_)
    throw RequestRefused(
        "Set All: no accounts read yet. \"Get All\" reads the device's ten accounts first; "
        "writing now would send empty ones over all of them");
  // The flag covers the time before buildRequest runs, so a stop or a disconnect in that time
  // still reports a write under way.
  writeQueued_ = true;
  channel_.queueCmd(Cmd::WriteUserLogins);
}

void UserLogins::userActed() {
  kept_.reset();
  if (controls.notice.empty()) return;
  controls.notice.clear();
  changed();
}

std::string UserLogins::writeStoppedText(RunStop why, bool sent, const std::string& values) {
  const char* reason = runStopText(why);
  if (!sent)
    return format(
        "Writing stopped (%s): the accounts were not sent, so the device does not hold %s", reason,
        values.c_str());
  if (why == RunStop::Refused)
    return format("Writing stopped (%s): the device refused the accounts, so it does not hold %s",
                  reason, values.c_str());
  return format("Writing stopped (%s): the accounts were %s, so the device may or may not hold %s",
                reason, why == RunStop::ShortReply ? "answered short" : "sent without a reply",
                values.c_str());
}

void UserLogins::writeStopped(RunStop why) {
  // writing_ is set only in buildRequest, so a value here means the request went out.
  const bool sent = writing_.has_value();
  if (!sent) {
    // Still queued: what the request would have taken is kept all the same.
    for (size_t i = 0; i < kUserCount; ++i) takeGridRow(i);
    writing_ = WrittenAccounts{block_.accounts(), source_};
  }
  controls.notice = writeStoppedText(why, sent, writing_->source.values());
  // Once moved to kept_, the accounts feed valueSource and are put back into the grid by a later
  // read.
  kept_ = std::move(writing_);
  writing_.reset();
  writeQueued_ = false;
}

void UserLogins::setCell(int row, int column, std::string text) {
  // Column 0 holds the row numbers, so edits there are dropped, as are rows outside the user rows.
  if (!isUserRow(row) || column < C::kLoginColumn || column >= C::kColumns) return;
  controls.grid[static_cast<size_t>(row)][static_cast<size_t>(column)] = std::move(text);
  changed();
}

void UserLogins::LoginUserTabSelectCell(int row) {
  if (!isUserRow(row)) return;
  controls.lSelUser = format("%d", row);
  // selectedUser_ counts from 0 while the label counts from 1: for row 3 the label shows "3" and
  // the index is 2.
  selectedUser_ = row - 1;
  changed();
}

void UserLogins::LoginUserTabClick(int column, const GridCellPlace& p) {
  PswSelOverlay& o = controls.pswSel;
  if (column == C::kPasswordColumn) {
    // The overlay sits inside the cell's grid lines. For example, gridLeft 10, cellLeft 50 and
    // lineWidth 1 give a left edge of 62.
    o.left = p.gridLeft + p.cellLeft + p.lineWidth + 1;
    o.top = p.gridTop + p.cellTop + p.lineWidth;
    o.width = p.cellWidth;
    o.height = p.cellHeight + 1;
    o.visible = true;
    o.text.clear();
  } else {
    o.visible = false;
  }
  changed();
}

void UserLogins::PswSelExit(const std::string& text, bool typed) {
  controls.pswSel.text = text;
  if (!typed) return;  // shown and left without typing: the password stays as it was
  // This uses the row of the last LoginUserTabSelectCell, or 0 if no row has been selected.
  const size_t user = static_cast<size_t>(selectedUser_);
  block_.setText(Field::Password, user, text);
  // The cell shows the block's text, or a mask that marks a locally typed password.
  controls.grid[user + 1][C::kPasswordColumn] =
      controls.visSgn ? block_.text(Field::Password, user) : C::kTyped;
  changed();
}

void UserLogins::setAccounts(const UserAccounts& accounts, const std::string& fileName) {
  userActed();
  showAccounts(accounts);
  // The source is set after showAccounts, so the values are named by the file and the load time.
  source_ = ValueSource::file(fileName, clockMinutes(clock_));
}

void UserLogins::showAccounts(const UserAccounts& accounts) {
  for (size_t i = 0; i < kUserCount; ++i) {
    const UserAccount& a = accounts[i];
    block_.setText(Field::Login, i, a.login);
    block_.setText(Field::Password, i, a.password);
    block_.setText(Field::Name, i, a.name);
    auto& row = controls.grid[i + 1];
    row[C::kLoginColumn] = block_.text(Field::Login, i);
    // kTyped marks passwords put in locally, while handleReply uses kHidden for passwords read
    // from the device.
    row[C::kPasswordColumn] = controls.visSgn ? block_.text(Field::Password, i) : C::kTyped;
    row[C::kNameColumn] = block_.text(Field::Name, i);
  }
  filled_ = true;
  changed();
}

void UserLogins::takeGridRow(size_t user) {
  // The password column is skipped because the grid holds only a mask or shown text there.
  const auto& row = controls.grid[user + 1];
  block_.setText(Field::Login, user, row[C::kLoginColumn]);
  block_.setText(Field::Name, user, row[C::kNameColumn]);
}

std::string UserLogins::selectedAccountMessage() {
  const size_t user = static_cast<size_t>(selectedUser_);
  takeGridRow(user);
  // For example, index 2 with login "ab" gives a body that starts "1\t2\tab\t".
  const UserAccount a = block_.account(user);
  return format("1\t%d\t%s\t%s\t%s", selectedUser_, a.login.c_str(), a.password.c_str(),
                a.name.c_str());
}

void UserLogins::buildRequest(Cmd code, RequestWriter& out) {
  if (code != Cmd::WriteUserLogins) return;
  // Passwords are never taken from the grid: their slots hold what the last
  // read or the overlay put there.
  for (size_t i = 0; i < kUserCount; ++i) takeGridRow(i);
  block_.write(out);
  writeQueued_ = false;
  // writing_ records what went out, so a write that stops later can keep these accounts.
  writing_ = WrittenAccounts{block_.accounts(), source_};
}

void UserLogins::handleReply(Cmd code, PayloadReader& payload) {
  if (code == Cmd::WriteUserLogins) {
    // After a confirmed write the device holds the block, so the in-flight and kept accounts and
    // the notice all clear.
    writing_.reset();
    kept_.reset();
    controls.notice.clear();
    ended(doneOutcome("Set All", format("Set All: the %zu accounts written", kUserCount)));
    return;
  }
  if (code != Cmd::ReadUserLogins) return;
  block_.read(payload);
  for (size_t i = 0; i < kUserCount; ++i) {
    auto& row = controls.grid[i + 1];
    // Column 0 gets its row numbers only here, on a read.
    row[0] = format("%zu", i + 1);
    row[C::kLoginColumn] = block_.text(Field::Login, i);
    row[C::kPasswordColumn] = controls.visSgn ? block_.text(Field::Password, i) : C::kHidden;
    row[C::kNameColumn] = block_.text(Field::Name, i);
  }
  controls.current = true;
  filled_ = true;
  source_ = ValueSource::device(clockMinutes(clock_));
  ended(doneOutcome("Get All", format("Get All: the %zu accounts read", kUserCount)));
  // A read the user did not start does not silently replace the accounts a
  // stopped "Set All" was writing: they go back into the grid.
  if (!kept_) return;
  // kept_ is not reset here, so the kept accounts stay until the user acts.
  showAccounts(kept_->accounts);
  source_ = kept_->source;
}

void UserLogins::requestEnded(Cmd code, RequestEnd end) {
  if (code != Cmd::ReadUserLogins && code != Cmd::WriteUserLogins) return;
  OperationOutcome outcome =
      requestStopped(code == Cmd::ReadUserLogins ? "Get All" : "Set All", "", end);
  if (code == Cmd::WriteUserLogins) {
    // Any end other than Refused is reported as sent without a reply.
    outcome.written = end == RequestEnd::Refused
                          ? "the accounts not written"
                          : "the accounts sent without a reply, so they may or may not be written";
    writeStopped(runStopOf(end));
  }
  ended(std::move(outcome));
}

void UserLogins::ended(OperationOutcome outcome) {
  controls.message = outcome.text();
  lastOutcome_ = std::move(outcome);
  changed();
  onOutcome(lastOutcome_);
}

void UserLogins::mainDisconnected() {
  // writeStopped runs before ended, so the notice is already set when onOutcome fires.
  if (writing_ || writeQueued_) {
    OperationOutcome outcome;
    outcome.operation = "Set All";
    outcome.stop = OperationStop::LinkLost;
    outcome.written = writing_
                          ? "the accounts sent without a reply, so they may or may not be written"
                          : "the accounts not written";
    writeStopped(RunStop::ConnectionLost);
    ended(std::move(outcome));
  }
  // A disconnect marks the grid as no longer showing the connected device's values.
  if (!controls.current) return;
  controls.current = false;
  changed();
}

}  // namespace vantor
