/*
 * Handles the firmware button: it closes the main link and runs the firmware window, and after an
 * OK close it reconnects. It then announces the new version once, on the first ReadVersion reply
 * heard through the channel's onReply signal.
 */
#include "firmware/call_fw.h"

namespace vantor {

CallFw::CallFw(Connection& connection, CommandChannel& channel, LiveStatus& liveStatus,
               Shell& shell)
    : connection_(connection), channel_(channel), liveStatus_(liveStatus), shell_(shell) {
  replyId_ = channel_.onReply.connect([this](Cmd code, ByteView) {
    if (code == Cmd::ReadVersion) versionReplied();
  });
}

CallFw::~CallFw() { channel_.onReply.disconnect(replyId_); }

void CallFw::CallFWClick(const std::function<bool(const std::string& host)>& showFirmware) {
  // Clearing this first means no version reply during a cancelled run announces anything.
  announce_ = false;
  connection_.LanOffClick();
  if (!showFirmware(connection_.controls.host)) return;
  announce_ = true;
  connection_.connectAfterRestart();
}

void CallFw::versionReplied() {
  if (!announce_) return;
  announce_ = false;
  std::string version = liveStatus_.version();
  // Leading spaces are removed from the version text before it is shown.
  version.erase(0, version.find_first_not_of(' '));
  const std::string text = "Firmware written; the device runs " + version;
  shell_.setStatus(StatusPanel::Version, text);
  shell_.log(text);
  onWritten(text);
}

}  // namespace vantor
