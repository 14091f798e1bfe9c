#pragma once
#include <memory>

#include "cli/ctl_session.h"

namespace CLI {
class App;
}

namespace vantor {

// `raw CODE [HEX...] [--show-passwords]`: one request with the given parameter
// bytes through the command queue; prints the reply frame in hex. The payload
// of a user-account reply (38, 39) is left out, as --trace leaves it out,
// unless --show-passwords is given.
class RawCommand final : public CtlCommand {
 public:
  RawCommand(Cmd code, Bytes params, bool showPasswords = false)
      : code_(code), params_(std::move(params)), showPasswords_(showPasswords) {}

  // Adds `raw` to the command line; when it is given, `chosen` becomes this command.
  static void addTo(CLI::App& app, std::unique_ptr<CtlCommand>& chosen);

  void connected(CtlSession& session) override;
  void replied(CtlSession& session, Cmd code, ByteView frame) override;

 private:
  Cmd code_ = Cmd::ReplyCodeOnly;
  Bytes params_;
  bool showPasswords_ = false;
  bool sent_ = false;
};

}  // namespace vantor
