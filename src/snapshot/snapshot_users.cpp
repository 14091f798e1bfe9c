/*
 * Carries the user accounts between the device, a user list file and the comparison grid. A read
 * keeps the device's accounts in deviceAccounts_ and hands on their list text. takeFile keeps a
 * file's accounts in fileAccounts_, filling missing passwords from deviceAccounts_ as last read. A
 * write sets and writes fileAccounts_, then starts a read back, and the part ends on that read.
 */
#include "snapshot/snapshot_users.h"

#include "base/text_format.h"

namespace vantor {

bool UsersSnapshotPart::readComplete(Cmd) {
  // While takeDone() gives zero, the "Get All" has not ended and the part is not finished.
  if (outcomes_.takeDone() == 0) return false;
  deviceAccounts_ = device_.userLogins.accounts();
  // comparePasswords_ is false after a file without passwords, so the device side then leaves
  // passwords out as the file does.
  deviceRead(asBytes(userListText(deviceAccounts_, comparePasswords_)));
  return true;
}

bool UsersSnapshotPart::saveFile(const std::string& path, std::string& error) {
  // Each field of every account is checked before anything is written, since a tab or line end
  // would break its line in the list; a tab in account 3's name gives "user 3 holds…".
  for (size_t i = 0; i < kUserCount; ++i) {
    const UserAccount& a = deviceAccounts_[i];
    for (const std::string* text : {&a.login, &a.password, &a.name})
      if (text->find_first_of("\t\r\n") != std::string::npos) {
        error =
            format("user %zu holds a tab or a line end and cannot be kept in a user list", i + 1);
        return false;
      }
  }
  return writeFileText(path, userListText(deviceAccounts_, withPasswords_), error);
}

bool UsersSnapshotPart::takeFile(const std::string& path, ByteView bytes, std::string& error) {
  std::optional<UserList> list = parseUserListKept(asText(bytes), path, error);
  if (!list) return false;
  fileAccounts_ = list->accounts;
  source_ = snapshotSourceName(path);
  // A list kept without passwords leaves the device's as they are.
  comparePasswords_ = list->passwords;
  if (!list->passwords) {
    // Copying the device's passwords means a later write keeps them, and the device text is handed
    // on again without passwords to match the file.
    for (size_t i = 0; i < kUserCount; ++i) fileAccounts_[i].password = deviceAccounts_[i].password;
    deviceRead(asBytes(userListText(deviceAccounts_, false)));
  }
  fileTaken(bytes);
  return true;
}

// Each account's fields as "user N login", "user N password" (compared, never
// shown) and "user N name", N counted from 1 as the grid shows it.
std::optional<NamedCells> UsersSnapshotPart::fileCells(ByteView bytes, std::string& error) const {
  const std::optional<UserList> list = parseUserListKept(asText(bytes), "the file", error);
  if (!list) return std::nullopt;
  NamedCells cells;
  for (size_t i = 0; i < kUserCount; ++i) {
    const UserAccount& a = list->accounts[i];
    cells.push_back({format("user %zu login", i + 1), quotedCell(a.login)});
    if (list->passwords) cells.push_back({format("user %zu password", i + 1), a.password, true});
    cells.push_back({format("user %zu name", i + 1), quotedCell(a.name)});
  }
  return cells;
}

void UsersSnapshotPart::startWrite() {
  outcomes_.forget();
  writing_ = true;
  device_.userLogins.setAccounts(fileAccounts_, source_);
  device_.userLogins.writeAccounts();
}

bool UsersSnapshotPart::writeComplete(Cmd code) {
  // With no write under way, the outcome is a read's.
  if (!writing_) return readComplete(code);
  if (outcomes_.takeDone() == 0) return false;
  writing_ = false;
  // Once "Set All" ends, a read back starts and false is returned, so the part completes only
  // through readComplete of that read.
  startRead();
  return false;
}

}  // namespace vantor
