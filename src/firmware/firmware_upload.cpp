#include "firmware/firmware_upload.h"

#include <algorithm>

#include "base/file_bytes.h"
#include "base/printable_text.h"
#include "base/text_format.h"

namespace vantor {

namespace {

std::string secondsText(int ms) { return format("%g s", ms / 1000.0); }

// A reply as the messages quote it: printable, and no more of it than fits
// the window's message line.
std::string quotedReply(const std::string& reply) {
  constexpr size_t kQuotedBytes = 24;
  if (reply.size() <= kQuotedBytes) return "\"" + printableText(reply) + "\"";
  return format("\"%s...\" (%zu bytes)",
                printableText(std::string_view(reply).substr(0, kQuotedBytes)).c_str(),
                reply.size());
}

}  // namespace

class FirmwareUpload::Lan2Events final : public SocketListener {
 public:
  explicit Lan2Events(FirmwareUpload& f) : f_(f) {}
  void socketConnecting() override { f_.Lan2Connecting(); }
  void socketConnected() override { f_.Lan2Connect(); }
  void socketDisconnected() override { f_.Lan2Disconnect(); }
  void socketRead(ByteView bytes) override { f_.Lan2Read(bytes); }
  void socketError(const std::string& why) override { f_.Lan2Error(why); }

 private:
  FirmwareUpload& f_;
};

FirmwareUpload::FirmwareUpload(Seams& seams)
    : clock_(seams.clock()),
      lan2_(seams.makeSocket()),
      cmdTime_(seams.makeTimer()),
      timeOutConect_(seams.makeTimer()),
      writeTime_(seams.makeTimer()),
      events_(std::make_unique<Lan2Events>(*this)) {
  lan2_->setListener(events_.get());
  cmdTime_->setInterval(kCmdTimeMs);
  cmdTime_->setCallback([this] { CmdTimeTimer(); });
  timeOutConect_->setInterval(kTimeOutConectMs);
  timeOutConect_->setCallback([this] { TimeOutConectTimer(); });
  writeTime_->setInterval(writeTimeoutMs_);
  writeTime_->setCallback([this] { WriteTimeTimer(); });
}

FirmwareUpload::~FirmwareUpload() {
  cmdTime_->setEnabled(false);
  timeOutConect_->setEnabled(false);
  writeTime_->setEnabled(false);
  lan2_->setListener(nullptr);
}

void FirmwareUpload::send(std::string_view text, bool awaitsReply) {
  lan2_->write(asBytes(text));
  if (awaitsReply) awaiting_ = true;
}

void FirmwareUpload::FormShow() {
  lan2_->open(host, kBootLoaderPort);
  autoVersion_ = true;
  view_.progressPosition = 0;
  view_.wrFl = Colour::ButtonFace;
  view_.message.clear();
  changed();
}

// Nothing of the window goes on once it is closed: no reconnect, no poll.
void FirmwareUpload::FormClose() {
  cmdTime_->setEnabled(false);
  timeOutConect_->setEnabled(false);
  writeTime_->setEnabled(false);
  if (!lines_.empty())
    endUpload("The window was closed during the upload.",
              stoppedHere(OperationStop::Cancelled, "the window was closed"));
  else if (uploading())
    ended(stoppedHere(OperationStop::Cancelled, "the window was closed"));
  lan2_->close();
  awaiting_ = false;
  changed();
}

void FirmwareUpload::Lan2Connecting() {
  view_.bar(FirmwarePanel::Link) = "C..ing";
  changed();
}

void FirmwareUpload::Lan2Connect() {
  view_.bar(FirmwarePanel::Link) = "Conect Boot";
  view_.bar(FirmwarePanel::Error).clear();
  view_.conectEnabled = false;
  awaiting_ = false;
  startPending_ = false;
  changed();
  if (autoVersion_) BtFWClick();
}

void FirmwareUpload::Lan2Disconnect() {
  view_.bar(FirmwarePanel::Link) = "Sconect Boot";
  view_.conectEnabled = true;
  changed();
}

// The device drops the link when it restarts into its boot loader or its
// application; the window reconnects 250 ms later for as long as it is open.
// An upload cannot go on over a new connection (the device's receive state is
// unknown), so it ends here and a new one starts from the first line.
void FirmwareUpload::Lan2Error(const std::string& why) {
  lastLinkError_ = why;
  view_.bar(FirmwarePanel::Error) = "Fail Boot";
  ++errorCount_;
  view_.bar(FirmwarePanel::ErrorCount) = format("%u", static_cast<unsigned>(errorCount_));
  awaiting_ = false;
  if (!lines_.empty())
    endUpload(format("The link was lost after line %zu of %zu; a new upload starts again "
                     "from the first line.",
                     next_, lines_.size()),
              stoppedHere(OperationStop::LinkLost));
  else if (state_ == 'W' || state_ == 'S')
    endUpload("The link was lost while the device was writing.",
              stoppedHere(OperationStop::LinkLost));
  lan2_->close();
  timeOutConect_->setEnabled(true);
  changed();
  onEvent(FirmwareEvent::LinkFailed);
}

void FirmwareUpload::TimeOutConectTimer() {
  timeOutConect_->setEnabled(false);
  lan2_->open(host, kBootLoaderPort);
}

void FirmwareUpload::CmdTimeTimer() {
  switch (state_) {
    case 'B':
      send("F");
      view_.edit2Colour = Edit2Colour::Yellow;
      changed();
      break;
    case 'S':
      cmdTime_->setEnabled(false);
      send("S");
      break;
    default:
      cmdTime_->setEnabled(false);
      break;
  }
}

void FirmwareUpload::BtFWClick() {
  send("F");
  state_ = 'F';
}

void FirmwareUpload::BtBootClick() {
  send("B");
  state_ = 'B';
  view_.edit2 = "Wait....";
  changed();
}

// The device restarts into its application: whatever step was under way ends.
void FirmwareUpload::BtRSTClick() {
  send("R", false);
  const bool uploadEnabled = view_.btStrtEnabled;
  const bool wasUploading = uploading();
  OperationOutcome outcome = stoppedHere(OperationStop::Cancelled, "reset sent");
  stopUpload();
  view_.btStrtEnabled = uploadEnabled;
  awaiting_ = false;
  view_.message = "Reset sent; the device restarts into its application.";
  changed();
  if (wasUploading) ended(std::move(outcome));
}
void FirmwareUpload::BtGetStClick() { send("S"); }
void FirmwareUpload::BtWRClick() { send("W"); }

bool FirmwareUpload::BtStrtClick(const std::string& path) {
  std::string error;
  const auto file = readFileBytes(path, FileLimit{kMaxFileBytes, "a firmware file"}, error);
  if (!file) {
    view_.message = error;
    changed();
    onEvent(FirmwareEvent::FileRefused);
    fileRefused(error);
    return false;
  }
  FirmwareFileCheck check = checkFirmwareFile(*file);
  if (!check.ok()) {
    view_.edit2 = "ERR";
    view_.message = format("Refused, nothing was sent: %s", check.problem.c_str());
    changed();
    onEvent(FirmwareEvent::FileRefused);
    fileRefused(view_.message);
    return false;
  }
  // Whatever step was under way (a halted upload, a refused write, a status
  // poll), the new upload replaces it from its first line.
  cmdTime_->setEnabled(false);
  writeTime_->setEnabled(false);
  lines_ = std::move(check.lines);
  uploadLines_ = lines_.size();
  uploadOpen_ = true;
  next_ = 0;
  view_.progressMaximum = static_cast<int64_t>(file->size());
  view_.progressPosition = 0;
  view_.message.clear();
  view_.abortEnabled = true;
  view_.btStrtEnabled = false;
  view_.btBootEnabled = false;
  state_ = 'U';
  view_.wrFl = Colour::Red;
  uploadStartMs_ = clock_.monotonicMs();
  updateProgressLine();
  // After an Abort the reply to the line in flight may still be due: "U0"
  // waits for it, so that reply is not taken for the acknowledgement of "U0".
  startPending_ = awaiting_;
  if (!startPending_) send("U0");
  changed();
  onEvent(FirmwareEvent::UploadStarted);
  return true;
}

void FirmwareUpload::AbortClick() {
  if (lines_.empty()) return;
  // The reply to the line in flight still comes; in the idle state it changes nothing.
  endUpload(format("Upload aborted after line %zu of %zu; the device stays in boot mode.", next_,
                   lines_.size()),
            stoppedHere(OperationStop::Cancelled, "aborted; the device stays in boot mode"));
  changed();
}

void FirmwareUpload::endUpload(const std::string& why, OperationOutcome outcome) {
  stopUpload();
  view_.message = why;
  onEvent(FirmwareEvent::UploadInterrupted);
  ended(std::move(outcome));
}

// An upload ends once: after a refusal halted it, the reset, Abort or a lost
// link that follows tells nothing new.
void FirmwareUpload::ended(OperationOutcome outcome) {
  if (outcome.operation == kFirmwareUpload) {
    if (!uploadOpen_) return;
    uploadOpen_ = false;
  }
  lastOutcome_ = std::move(outcome);
  onOutcome(lastOutcome_);
}

void FirmwareUpload::fileRefused(const std::string& why) {
  OperationOutcome outcome;
  outcome.operation = kFirmwareUpload;
  outcome.stop = OperationStop::FileProblem;
  uploadOpen_ = true;
  outcome.detail = why;
  ended(std::move(outcome));
}

// Where the exchange is, in the words of an outcome: the request under way
// and, in an upload, how much of the file had gone out.
OperationOutcome FirmwareUpload::stoppedHere(OperationStop why, std::string detail) const {
  OperationOutcome outcome;
  outcome.operation = uploading() ? kFirmwareUpload : state_ == 'B' ? "Boot mode" : "Version query";
  outcome.stop = why;
  outcome.detail = std::move(detail);
  switch (state_) {
    case 'U':
      outcome.step = next_ == 0 ? std::string("Starting the upload")
                                : format("Sending line %zu of %zu", next_, lines_.size());
      outcome.written =
          format("%zu of %zu lines sent; the write was not asked", next_, lines_.size());
      break;
    case 'W':
    case 'S':
      outcome.step = state_ == 'W' ? "Asking the write" : "Confirming the write";
      outcome.written = format(
          "all %zu lines sent and the write asked; the device did not confirm it", uploadLines_);
      break;
    case 'B':
      outcome.step = "Asking boot mode";
      break;
    default:
      outcome.step = "Asking the version";
      break;
  }
  return outcome;
}

void FirmwareUpload::stopUpload() {
  startPending_ = false;
  lines_.clear();
  lines_.shrink_to_fit();
  next_ = 0;
  state_ = 0;
  cmdTime_->setEnabled(false);
  writeTime_->setEnabled(false);
  view_.wrFl = Colour::ButtonFace;
  view_.abortEnabled = false;
  view_.btStrtEnabled = true;
  view_.progressLine.clear();
}

void FirmwareUpload::sendNextLine() {
  if (next_ == lines_.size()) {
    lines_.clear();
    lines_.shrink_to_fit();
    next_ = 0;
    view_.progressPosition = view_.progressMaximum;
    view_.progressLine.clear();
    view_.abortEnabled = false;
    state_ = 'W';
    send("W");
    startWriteTime();
    return;
  }
  const FirmwareLine& line = lines_[next_];
  view_.progressPosition += static_cast<int64_t>(line.fileBytes);
  ++next_;
  updateProgressLine();
  send(line.text);
}

void FirmwareUpload::setWriteTimeoutMs(int ms) {
  writeTimeoutMs_ = std::max(ms, 1);
  writeTime_->setInterval(writeTimeoutMs_);
}

// The limit runs from "W": a boot loader that never answers it, never leaves
// "IDLE" or "WRITING", or answers what no status word names, ends here.
void FirmwareUpload::startWriteTime() {
  writeAnswered_ = false;
  lastStatusReply_.clear();
  writeTime_->setEnabled(false);
  writeTime_->setEnabled(true);
  view_.message = format("Writing: the boot loader must confirm within %s.",
                         secondsText(writeTimeoutMs_).c_str());
}

void FirmwareUpload::WriteTimeTimer() {
  writeTime_->setEnabled(false);
  if (state_ != 'W' && state_ != 'S') return;
  OperationOutcome outcome =
      stoppedHere(OperationStop::Request,
                  format("confirming the write within %s; %s", secondsText(writeTimeoutMs_).c_str(),
                         lastWriteReport().c_str()));
  outcome.request = RequestEnd::NoReply;
  cmdTime_->setEnabled(false);
  state_ = 0;
  awaiting_ = false;
  view_.wrFl = Colour::ButtonFace;
  view_.btStrtEnabled = true;  // the user may upload again, or reset the device
  view_.message = format("The boot loader did not confirm the write within %s; %s.",
                         secondsText(writeTimeoutMs_).c_str(), lastWriteReport().c_str());
  changed();
  onEvent(FirmwareEvent::WriteUnconfirmed);
  ended(std::move(outcome));
}

std::string FirmwareUpload::lastWriteReport() const {
  if (!writeAnswered_) return "it never answered the write request";
  if (lastStatusReply_.empty()) return "it took the write but answered no status request";
  const char c = lastStatusReply_.size() > 1 ? lastStatusReply_[1] : 0;
  const bool known = c >= '0' && c <= '4';
  return format("its last status was \"%s\" (%s)", printableText(lastStatusReply_).c_str(),
                known ? kStatusWords[c - '0'] : "no known status");
}

void FirmwareUpload::updateProgressLine() {
  const size_t total = lines_.size();
  const int64_t percent =
      view_.progressMaximum > 0 ? view_.progressPosition * 100 / view_.progressMaximum : 0;
  if (next_ == 0) {
    view_.progressLine = format("line 0 of %zu, 0 %%, ETA -:--", total);
    return;
  }
  const int64_t elapsed = clock_.monotonicMs() - uploadStartMs_;
  const int64_t etaMs = elapsed * static_cast<int64_t>(total - next_) / static_cast<int64_t>(next_);
  const int64_t seconds = (etaMs + 999) / 1000;
  view_.progressLine = format("line %zu of %zu, %lld %%, ETA %lld:%02lld", next_, total,
                              static_cast<long long>(percent), static_cast<long long>(seconds / 60),
                              static_cast<long long>(seconds % 60));
}

std::string FirmwareUpload::refusal() const {
  switch (state_) {
    case 'U':
      return next_ == 0 ? std::string("the boot loader refused the start of the upload")
                        : format("the boot loader refused line %zu of %zu", next_, lines_.size());
    case 'W':
      return "the boot loader refused the write";
    case 'S':
      return "the boot loader refused the status request";
    case 'B':
      return "the device refused boot mode";
    default:
      return "the device refused the version query";
  }
}

// A reply is taken by its first character. The line end a boot loader may
// put after a reply is no reply of its own: one that arrives in a read of its
// own is dropped, and one after the reply is cut off.
void FirmwareUpload::Lan2Read(ByteView bytes) {
  std::string reply(bytes.begin(), bytes.end());
  reply.erase(0, reply.find_first_not_of(kLineEnd));
  if (reply.empty()) return;
  reply.erase(reply.find_last_not_of(kLineEnd) + 1);
  if (!awaiting_) {
    const std::string quoted = quotedReply(reply);
    log_.append(format("Ignored %s: no request awaits a reply", quoted.c_str()));
    view_.message = "Unexpected read from the boot loader: " + quoted;
    changed();
    return;
  }
  awaiting_ = false;
  if (startPending_) {
    startPending_ = false;
    send("U0");
    return;
  }
  if (reply[0] != '0') {
    view_.edit2 = "ERR";
    view_.message = format("%s (%s).", refusal().c_str(), quotedReply(reply).c_str());
    view_.message[0] = 'T';
    if (uploading()) {
      view_.btStrtEnabled = true;  // Upload starts again from the first line
      view_.message += " Upload starts again from the first line.";
    }
    OperationOutcome outcome = stoppedHere(OperationStop::Request, "with " + quotedReply(reply));
    outcome.request = RequestEnd::Refused;
    changed();
    onEvent(FirmwareEvent::ReplyFailed);
    ended(std::move(outcome));
    return;
  }
  switch (state_) {
    case 'F': {
      view_.edit2Colour = Edit2Colour::Window;
      view_.edit2 = reply.substr(1);
      const bool bootLoader = view_.edit2.starts_with("QX7");
      view_.btBootEnabled = !bootLoader;
      view_.btStrtEnabled = bootLoader;
      state_ = 0;
      changed();
      onEvent(FirmwareEvent::VersionRead);
      break;
    }
    case 'B':
      cmdTime_->setEnabled(true);
      break;
    case 'U':
      sendNextLine();
      changed();
      break;
    case 'W':
      writeAnswered_ = true;
      view_.wrFl = Colour::Green;
      cmdTime_->setEnabled(true);
      state_ = 'S';
      changed();
      break;
    case 'S': {
      lastStatusReply_ = reply;
      statusChar_ = reply.size() > 1 ? reply[1] : 0;
      if (statusChar_ >= '0' && statusChar_ <= '4')
        view_.edit2 = kStatusWords[statusChar_ - '0'];
      else
        view_.edit2 = statusChar_ ? std::string("?") + statusChar_ : std::string("?");
      if (statusChar_ == '4') {
        writeTime_->setEnabled(false);
        state_ = 0;
        send("R", false);
        changed();
        onEvent(FirmwareEvent::StatusRead);
        onEvent(FirmwareEvent::ClosedOk);
        ended(doneOutcome(
            kFirmwareUpload,
            format("Firmware written: %zu lines sent, the write confirmed", uploadLines_)));
        return;
      }
      cmdTime_->setEnabled(true);
      changed();
      onEvent(FirmwareEvent::StatusRead);
      break;
    }
    default:
      break;
  }
}

}  // namespace vantor
