#pragma once
// A feature that owns commands of the catalogue: it writes their request
// parameters when a request is built and decodes the device's replies.
#include <string>

#include "base/bytes.h"
#include "link/command_code.h"
#include "link/tx_frame.h"

namespace vantor {

// How a request ended without the reply it asked for.
enum class RequestEnd {
  Refused,     // the device answered NAK or with code 0
  NoReply,     // silence, also after the request was sent once more
  BadReply,    // the reply failed its checks, also after the request was sent once more
  ShortReply,  // the reply lacked part of its layout: nothing of it was used
};

// "refused", "no reply", "no good reply", "short reply": for messages such as
// "Reading table 3 of 7 stopped: no reply to parameter 12".
const char* requestEndText(RequestEnd end);

// What a page's message line says of values read from a device that is no
// longer connected, until they are read again; once the link is up again it
// asks only for the read.
inline constexpr const char* kNotCurrentText = "not current: read again once connected";
inline constexpr const char* kNotCurrentConnectedText = "not current: read again";

inline bool saysNotCurrent(const std::string& message) {
  return message == kNotCurrentText || message == kNotCurrentConnectedText;
}
// The link is up again: a line that waits for it now asks for the read only.
// True when the line changed.
inline bool rewordNotCurrentForALiveLink(std::string& message) {
  if (message != kNotCurrentText) return false;
  message = kNotCurrentConnectedText;
  return true;
}

class CommandFeature {
 public:
  virtual ~CommandFeature() = default;
  virtual void buildRequest(Cmd code, RequestWriter& out) {
    (void)code;
    (void)out;
  }
  virtual void handleReply(Cmd code, PayloadReader& payload) {
    (void)code;
    (void)payload;
  }
  // The request of `code` ended without its reply; a chain that waited for it
  // stops here and says so.
  virtual void requestEnded(Cmd code, RequestEnd end) {
    (void)code;
    (void)end;
  }
};

}  // namespace vantor
