#pragma once
// The ten user accounts as a snapshot part, in the file of
// `vantorctl users set`: "login\tpassword\tname" a line. Kept without
// passwords ("login\tname") unless asked for; such a file restores logins and
// names and leaves the device's passwords as they are.
#include "app/device.h"
#include "config/user_list_file.h"
#include "link/outcome_watch.h"
#include "snapshot/snapshot_part.h"

namespace vantor {

class UsersSnapshotPart final : public SnapshotPart {
 public:
  UsersSnapshotPart(Device& device, bool withPasswords)
      : device_(device), withPasswords_(withPasswords), outcomes_(device.userLogins.onOutcome) {}

  std::string name() const override { return "users"; }
  FileLimit fileLimit() const override { return kUserListLimit; }
  std::string fileName() const override { return "users.txt"; }
  void startRead() override {
    outcomes_.forget();
    device_.userLogins.readAccounts();
  }
  bool readComplete(Cmd code) override;
  bool saveFile(const std::string& path, std::string& error) override;
  bool takeFile(const std::string& path, ByteView bytes, std::string& error) override;
  std::optional<NamedCells> fileCells(ByteView bytes, std::string& error) const override;
  void startWrite() override;
  bool writeComplete(Cmd code) override;

 private:
  Device& device_;
  bool withPasswords_;
  // The device's passwords are compared: not when the file taken holds none.
  bool comparePasswords_ = true;
  UserAccounts deviceAccounts_;
  UserAccounts fileAccounts_;
  std::string source_;     // how a write names where fileAccounts_ came from
  OutcomeWatch outcomes_;  // "Get All" and "Set All" as they end
  bool writing_ = false;   // "Set All" under way, before the read back
};

}  // namespace vantor
