#pragma once
// The main window's CallFW button: the firmware window takes the device's
// port 47000 for itself, so the main link is closed while it is open.
#include <functional>
#include <string>

#include "link/command_channel.h"
#include "link/connection.h"
#include "link/live_status.h"
#include "link/shell.h"

namespace vantor {

class CallFw {
 public:
  CallFw(Connection& connection, CommandChannel& channel, LiveStatus& liveStatus, Shell& shell);
  ~CallFw();
  CallFw(const CallFw&) = delete;
  CallFw& operator=(const CallFw&) = delete;

  // Closes the main link as LanOffClick does and runs `showFirmware` with the
  // host of the Host edit. When the window closes with OK (`showFirmware`
  // returns true, the firmware is written and the device restarts) the main
  // link connects again, and the restart is no link error; the first version
  // reply then shows "Firmware written; the device runs VERSION" in the
  // version panel. Any other close leaves the main link disconnected.
  void CallFWClick(const std::function<bool(const std::string& host)>& showFirmware);

  // "Firmware written; the device runs VERSION", once the device answers.
  Signal<const std::string&> onWritten;

 private:
  void versionReplied();

  Connection& connection_;
  CommandChannel& channel_;
  LiveStatus& liveStatus_;
  Shell& shell_;
  Signal<Cmd, ByteView>::Id replyId_ = 0;
  bool announce_ = false;  // the next version reply is the new firmware's
};

}  // namespace vantor
