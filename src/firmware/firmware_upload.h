#pragma once
// The firmware window without its widgets: the boot loader's text protocol on
// the device's port 47000, with a socket and three timers of its own.
//
// Requests are single letters (or a file line) without terminator; each reply
// is a short text whose first character "0" means success, perhaps followed by
// a line end. The device answers every request with exactly one reply, so the
// bytes of one read event are one reply. The upload sends one file line per
// acknowledgement, then asks the device to write and polls its status every
// 250 ms until it reports "WRITED"; then it resets the device and the window
// closes with OK. The write has a time limit of its own: a boot loader that
// does not report "WRITED" within it (one that stays "IDLE", "WRITING", or
// answers what no status word names) ends the write phase unconfirmed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/bounded_log.h"
#include "base/signal.h"
#include "firmware/intel_hex.h"
#include "link/operation_outcome.h"
#include "link/seams.h"
#include "link/shell.h"

namespace vantor {

inline constexpr uint16_t kBootLoaderPort = 47000;
// The operation an upload's outcome names.
inline constexpr const char* kFirmwareUpload = "Upload";

enum class Edit2Colour { Window, Yellow };

// The panels of the firmware window's ErrorBar, left to right.
enum class FirmwarePanel : size_t { Link, Error, ErrorCount, Count };

// What the window's controls show.
struct FirmwareView {
  int64_t progressPosition = 0;  // ProgressBarFW
  int64_t progressMaximum = 1000;
  Colour wrFl = Colour::ButtonFace;
  std::string edit2 = "Edit2";
  Edit2Colour edit2Colour = Edit2Colour::Window;
  bool btBootEnabled = false;  // the version reply decides both
  bool btStrtEnabled = false;
  bool conectEnabled = true;
  bool abortEnabled = false;
  // ErrorBar: the connection state, the error text, the error count.
  std::array<std::string, static_cast<size_t>(FirmwarePanel::Count)> errorBar;
  std::string& bar(FirmwarePanel p) { return errorBar[static_cast<size_t>(p)]; }
  const std::string& bar(FirmwarePanel p) const { return errorBar[static_cast<size_t>(p)]; }
  // Under the bar during an upload: "line N of M, P %, ETA m:ss".
  std::string progressLine;
  // Why the last upload did not start or did not finish; empty otherwise.
  std::string message;
};

// What a driver without a window (vantorctl) follows.
enum class FirmwareEvent {
  VersionRead,        // a version reply in state "F"; view.edit2 holds the version
  ReplyFailed,        // a reply not beginning with "0": "ERR", the exchange halts
  StatusRead,         // a status reply; statusChar() holds its character
  UploadStarted,      // "U0" sent
  UploadInterrupted,  // the link failed, or Abort, before the write was asked
  FileRefused,        // the file could not be read or is no Intel HEX
  LinkFailed,         // a socket error; the socket reopens 250 ms later
  ClosedOk,           // "WRITED": "R" sent, the window closes with OK
  WriteUnconfirmed,   // no "WRITED" within the write time limit; polling stopped
};

class FirmwareUpload {
 public:
  static constexpr int kCmdTimeMs = 250;
  static constexpr int kTimeOutConectMs = 250;
  // From "W" to "WRITED": a device writes a full image in well under a minute.
  static constexpr int kWriteTimeoutMs = 120000;
  // Firmware files are text of a few megabytes at most (a 512 KiB image is
  // about 1.5 MB of records).
  static constexpr uint64_t kMaxFileBytes = 32u << 20;
  static constexpr const char* kLineEnd = "\r\n";
  static constexpr const char* kStatusWords[5] = {"IDLE", "STARTED", "WRITING", "FAILED", "WRITED"};

  explicit FirmwareUpload(Seams& seams);
  ~FirmwareUpload();
  FirmwareUpload(const FirmwareUpload&) = delete;
  FirmwareUpload& operator=(const FirmwareUpload&) = delete;

  // The device's address; set by the main window before the window is shown.
  std::string host;

  const FirmwareView& view() const { return view_; }
  char state() const { return state_; }  // 0, 'F', 'B', 'U', 'W' or 'S'
  bool autoVersion() const { return autoVersion_; }
  uint8_t errorCount() const { return errorCount_; }
  char statusChar() const { return statusChar_; }
  // A request was sent and its reply has not come yet.
  bool awaitingReply() const { return awaiting_; }
  size_t linesSent() const { return next_; }
  size_t lineCount() const { return lines_.size(); }
  // The time limit of the write phase, from "W" sent to "WRITED".
  int writeTimeoutMs() const { return writeTimeoutMs_; }
  void setWriteTimeoutMs(int ms);
  // What the boot loader reported last in the write phase, for the messages:
  // "it never answered the write request", "its last status was "02" (WRITING)", ...
  std::string lastWriteReport() const;
  // What a reply not beginning with "0" refused, by the step under way:
  // "the boot loader refused line 3 of 11", "the device refused boot mode", ...
  std::string refusal() const;
  // Replies that were not taken (no step was waiting for them).
  const BoundedLog& log() const { return log_; }
  // Why the boot loader's socket failed last ("Connection refused"); empty
  // while it has not failed.
  const std::string& lastLinkError() const { return lastLinkError_; }

  Signal<> onChange;
  Signal<FirmwareEvent> onEvent;
  // How an upload ended, or a request the boot loader refused: once for each.
  // Done is "WRITED"; stopped names the step ("Sending line 3 of 11"), why and
  // what had been sent. A driver without a window takes every end from here.
  Signal<const OperationOutcome&> onOutcome;
  const OperationOutcome& lastOutcome() const { return lastOutcome_; }

  // Window and user events.
  void FormShow();
  void ConectClick() { FormShow(); }
  void FormClose();
  void BtFWClick();
  void BtBootClick();
  // Reads and checks the whole file at `path`, then sends "U0". Returns false
  // (and sends nothing) when the file cannot be read or is refused.
  bool BtStrtClick(const std::string& path);
  void BtRSTClick();
  void BtGetStClick();
  void BtWRClick();
  // Stops the upload after the line in flight; the device stays in boot mode.
  void AbortClick();

  // Timer ticks (public so the tests can fire them through the fakes).
  void CmdTimeTimer();
  void TimeOutConectTimer();
  void WriteTimeTimer();

  Socket& lan2() { return *lan2_; }
  Timer& cmdTime() { return *cmdTime_; }
  Timer& timeOutConect() { return *timeOutConect_; }
  Timer& writeTime() { return *writeTime_; }

 private:
  class Lan2Events;
  friend class Lan2Events;

  void Lan2Connecting();
  void Lan2Connect();
  void Lan2Disconnect();
  void Lan2Error(const std::string& why);
  void Lan2Read(ByteView bytes);

  void send(std::string_view text, bool awaitsReply = true);
  void sendNextLine();
  void endUpload(const std::string& why, OperationOutcome outcome);
  // The step under way and what of the upload had been sent, for an outcome.
  OperationOutcome stoppedHere(OperationStop why, std::string detail = {}) const;
  void ended(OperationOutcome outcome);
  void fileRefused(const std::string& why);
  bool uploading() const { return state_ == 'U' || state_ == 'W' || state_ == 'S'; }
  void stopUpload();
  void startWriteTime();
  void updateProgressLine();
  void changed() { onChange(); }

  Clock& clock_;
  std::unique_ptr<Socket> lan2_;
  std::unique_ptr<Timer> cmdTime_, timeOutConect_, writeTime_;
  std::unique_ptr<Lan2Events> events_;

  FirmwareView view_;
  char state_ = 0;
  bool autoVersion_ = false;
  uint8_t errorCount_ = 0;
  char statusChar_ = 0;
  int writeTimeoutMs_ = kWriteTimeoutMs;
  bool writeAnswered_ = false;   // the write request was acknowledged
  std::string lastStatusReply_;  // in the write phase; empty while none came
  bool awaiting_ = false;        // a request was sent and its reply has not come
  bool startPending_ = false;    // "U0" goes out once the awaited reply came
  BoundedLog log_{200};

  std::vector<FirmwareLine> lines_;  // the file being uploaded; empty when none
  size_t next_ = 0;                  // lines sent so far
  size_t uploadLines_ = 0;           // the lines of the last upload started
  std::string lastLinkError_;
  bool uploadOpen_ = false;  // an upload started and its outcome is not told yet
  OperationOutcome lastOutcome_;
  int64_t uploadStartMs_ = 0;
};

}  // namespace vantor
