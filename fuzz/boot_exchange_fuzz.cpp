// A whole firmware upload over the boot-loader link, with the device's replies
// and the passing of time taken from the input. The window is shown, the link
// comes up and the upload of a small image starts at once; then the input is
// a stream of timed segments (timed_stream.h): the clock moves to each
// segment's time, firing every timer that falls due on the way at its due
// time, and the segment's bytes arrive as one read; an empty segment is the
// link failing (it reopens when its timer fires, and the device accepts).
// When the input ends, a device that answers every request as it should takes
// over, within a bounded number of steps.
//
// Lines go out whole, in file order, each once per upload and none past the
// image; "W" follows the last line only. The run always comes to rest: either
// the upload ended with the device written and reset, or it stopped with its
// reason shown (the reply that failed as "ERR", the interruption or a write
// the boot loader never confirmed in the window's message), with no request
// awaiting a reply and no timer running.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "due_timers.h"
#include "firmware/firmware_upload.h"
#include "support/fakes.h"
#include "support/hex_image.h"
#include "support/temp_dir.h"
#include "timed_stream.h"

using namespace vantor;
using test::FakeSocket;

namespace {

// A firmware file of three data records and the end record, written once.
struct Image {
  test::TempDir dir;
  std::string path = dir.file("image.hex");
  std::vector<std::string> lines;
  Image() {
    const std::string text = test::hexImage(40);
    test::writeWhole(path, text);
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
  }
};

const Image& image() {
  static const Image kImage;
  return kImage;
}

struct Exchange {
  test::FakeSeams seams;
  FirmwareUpload fw{seams};
  fuzz::DueTimers timers{seams.timers, seams.clockImpl};
  FakeSocket* link = nullptr;
  std::optional<size_t> nextLine;  // the image line the upload sends next, while one runs
  std::string lastRequest;         // the last request that awaits a reply
  // How the upload ended: written, a failed reply, or interrupted; nothing while it runs.
  std::optional<FirmwareEvent> outcome;
  Subscription<FirmwareEvent> ends{fw.onEvent, [this](FirmwareEvent e) { ended(e); }};

  void ended(FirmwareEvent e) {
    const bool uploading = fw.lineCount() > 0 || fw.state() == 'W' || fw.state() == 'S';
    if (e == FirmwareEvent::ClosedOk || e == FirmwareEvent::UploadInterrupted ||
        e == FirmwareEvent::WriteUnconfirmed || (e == FirmwareEvent::ReplyFailed && uploading))
      outcome = e;
    if (e == FirmwareEvent::UploadInterrupted) nextLine.reset();
  }
  bool done() const { return outcome == FirmwareEvent::ClosedOk; }

  // Checks what was sent and lets the device accept a reconnect.
  void settle() {
    const std::vector<std::string>& lines = image().lines;
    for (const Bytes& w : link->writes) {
      const std::string sent(w.begin(), w.end());
      if (sent == "U0") {
        nextLine = 0;
      } else if (!sent.empty() && sent[0] == ':') {
        if (!nextLine || *nextLine >= lines.size() || sent != lines[*nextLine]) std::abort();
        ++*nextLine;
      } else if (sent == "W") {
        if (nextLine != lines.size()) std::abort();
        nextLine.reset();
      } else if (sent != "F" && sent != "S" && sent != "R") {
        std::abort();  // nothing else goes out without the user
      }
      if (sent != "R") lastRequest = sent;
    }
    link->writes.clear();
    const char s = fw.state();
    if (s != 0 && s != 'F' && s != 'U' && s != 'W' && s != 'S') std::abort();
    if (fw.linesSent() > fw.lineCount() || fw.view().progressPosition > fw.view().progressMaximum)
      std::abort();
    if (link->state == FakeSocket::State::Opening) link->connect();
    timers.observe();
    if (!link->writes.empty()) settle();
  }

  // What a device that takes every request answers.
  std::string goodReply() const {
    if (lastRequest == "F") return "0QX7 BOOT 1.0";
    if (lastRequest == "S") return "04";
    return "0";
  }

  void start() {
    fw.host = "127.0.0.1";
    fw.FormShow();
    link = &seams.bootLoaderSocket();
    link->connect();
    if (!fw.BtStrtClick(image().path)) std::abort();
    settle();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exchange x;
  x.start();
  for (const fuzz::Segment& seg : fuzz::segments(data, size)) {
    if (x.done()) break;
    x.timers.advanceTo(seg.at);
    x.settle();
    if (x.done()) break;
    if (seg.bytes.empty()) {
      if (x.link->connected()) x.link->fail();
    } else if (x.link->connected()) {
      x.link->receive(Bytes(seg.bytes.begin(), seg.bytes.end()));
    }
    x.settle();
  }

  // The device behaves from here on: every request is answered, time passes.
  const size_t maxSteps = 4 * image().lines.size() + 16;
  size_t steps = 0;
  for (; steps < maxSteps && !x.done(); ++steps) {
    if (x.fw.awaitingReply()) {
      const std::string reply = x.goodReply();
      x.link->receive(Bytes(reply.begin(), reply.end()));
    } else if (const auto due = x.timers.nextDue()) {
      x.timers.advanceTo(*due);
    } else {
      break;
    }
    x.settle();
  }
  if (x.done()) return 0;
  if (steps == maxSteps || x.fw.awaitingReply() || x.timers.nextDue()) std::abort();
  // At rest without having written the device: the upload stopped, and says why.
  if (!x.outcome) std::abort();
  if (x.outcome == FirmwareEvent::ReplyFailed && x.fw.view().edit2 != "ERR") std::abort();
  if ((x.outcome == FirmwareEvent::UploadInterrupted ||
       x.outcome == FirmwareEvent::WriteUnconfirmed) &&
      x.fw.view().message.empty())
    std::abort();
  return 0;
}
