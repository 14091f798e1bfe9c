/*
 * Runs the "Get LOG" download as a command feature: StartEventLog's reply gives the base address
 * and queues the first ReadEventLogBlock, and each full block reply is copied into image_ at
 * received_ * kLogBlockBytes and queues the next, until the last one leads to writeFile().
 * buildRequest supplies each block's address from nextBlock_. Every way a download ends goes
 * through ended(), which stores lastOutcome_ and raises onOutcome; requestEnded() and
 * mainDisconnected() turn failed requests and a lost link into stop().
 */
#include "monitor/event_log.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "base/data_dir.h"
#include "base/file_bytes.h"
#include "base/text_format.h"

namespace vantor {

namespace {
constexpr const char* kGetLog = "Get LOG";
}  // namespace

EventLog::EventLog(Shell& shell, CommandChannel& channel, const Clock& clock,
                   const ConnectionControls& link, const std::string& identification)
    : shell_(shell),
      channel_(channel),
      clock_(clock),
      link_(link),
      identification_(identification) {}

std::string EventLog::filePath() const {
  return filePath_.empty() ? eventLogPath(dataDir_, kWindowCaption) : filePath_;
}

void EventLog::buildRequest(Cmd code, RequestWriter& out) {
  // The block address travels as a 32-bit little-endian parameter through put32.
  if (code == Cmd::ReadEventLogBlock) out.put32(nextBlock_);
}

void EventLog::handleReply(Cmd code, PayloadReader& p) {
  if (code == Cmd::StartEventLog) {
    // A new StartEventLog reply during a download first ends the running one as Cancelled, so that
    // download still gets its outcome before the counters are reset.
    if (controls.downloading) {
      OperationOutcome outcome;
      outcome.operation = kGetLog;
      outcome.stop = OperationStop::Cancelled;
      outcome.step = blockStep();
      outcome.detail = "Get LOG started again";
      ended(std::move(outcome));
    }
    base_ = nextBlock_ = p.u32(0);
    // The image is allocated only once and kept between downloads, so a failed file write can be
    // tried again from it.
    if (image_.empty()) image_.assign(kLogImageBytes, 0);
    blocksLeft_ = kLogBlocks;
    received_ = 0;
    startedMs_ = clock_.monotonicMs();
    controls.downloading = true;
    controls.progressBarLog = 0;
    channel_.queueCmd(Cmd::ReadEventLogBlock);
    showProgress();
    return;
  }
  if (code != Cmd::ReadEventLogBlock) return;
  // A block nobody asked for, or one past the last, never reaches the image.
  if (!controls.downloading || received_ >= kLogBlocks) return;
  const ByteView bytes = p.bytes();
  // received_ is not advanced, so blockStep() names the block that came short.
  if (bytes.size() < kLogBlockBytes) {
    p.noteShort(kLogBlockBytes);  // the download stops here, with its own line
    OperationOutcome outcome;
    outcome.operation = kGetLog;
    outcome.stop = OperationStop::UnusableReply;
    outcome.step = blockStep();
    outcome.detail = format("the block was short (%zu of %zu bytes)", bytes.size(), kLogBlockBytes);
    stop(std::move(outcome), format("LOG stopped: block %u of %u was short (%zu of %zu bytes)",
                                    received_ + 1, kLogBlocks, bytes.size(), kLogBlockBytes));
    return;
  }
  std::memcpy(image_.data() + size_t{received_} * kLogBlockBytes, bytes.data(), kLogBlockBytes);
  ++received_;
  if (blocksLeft_ > 1) {
    channel_.queueCmd(Cmd::ReadEventLogBlock);
    nextBlock_ += kLogBlockBytes;
    --blocksLeft_;
    // After the first block blocksLeft_ has fallen to kLogBlocks - 1, so the bar shows 1.
    controls.progressBarLog = static_cast<int>(kLogBlocks - blocksLeft_);
    showProgress();
    return;
  }
  // Reached on the block that arrives with blocksLeft_ at 1, the last one.
  blocksLeft_ = 0;
  controls.downloading = false;
  writeFile();
}

void EventLog::showProgress() {
  const uint32_t done = received_;
  const int64_t elapsed = clock_.monotonicMs() - startedMs_;
  if (done == 0) {
    controls.progressText = format("block 1 of %u", kLogBlocks);
  } else {
    // The average time per block is scaled by the blocks left and rounded up to whole seconds: 10
    // blocks in 2000 ms of 501 gives 2000 * 491 / 10 = 98 200 ms, so 99 s, shown as 1:39.
    const int64_t etaS = (elapsed * (kLogBlocks - done) / done + 999) / 1000;
    controls.progressText = format("block %u of %u, ETA %d:%02d", done + 1, kLogBlocks,
                                   static_cast<int>(etaS / 60), static_cast<int>(etaS % 60));
  }
  changed();
}

bool EventLog::writeFile() {
  const std::string path = filePath();
  lastCount_ = eventLogCount(image_, base_);
  const std::string text = eventLogText(image_, base_, identification_, link_.host);
  std::string error;
  bool ok = writeFileText(path, text, error);
  if (!ok) {
    // The data directory may not exist yet: make it and try once more.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Cleared so that the error reported is the second attempt's alone.
    error.clear();
    ok = writeFileText(path, text, error);
  }
  OperationOutcome outcome;
  outcome.operation = kGetLog;
  if (ok) {
    controls.progressText = format("%d events written to %s", lastCount_.used, path.c_str());
    outcome.summary = controls.progressText;
    shell_.log("LOG done");
  } else {
    controls.progressText = error;
    outcome.stop = OperationStop::FileProblem;
    outcome.detail = error;
    shell_.log(error);
    shell_.setStatus(StatusPanel::Version, error);
  }
  changed();
  // The outcome is raised whether or not the write worked, also when writeFile() is called outside
  // a download.
  ended(std::move(outcome));
  return ok;
}

std::string EventLog::blockStep() const {
  return format("Reading log block %u of %u", received_ + 1, kLogBlocks);
}

void EventLog::ended(OperationOutcome outcome) {
  lastOutcome_ = std::move(outcome);
  onOutcome(lastOutcome_);
}

void EventLog::stop(OperationOutcome outcome) {
  const std::string line = outcome.text();
  stop(std::move(outcome), line);
}

void EventLog::stop(OperationOutcome outcome, const std::string& line) {
  // Without a running download nothing happens, so a late failure or a second stop never raises a
  // second outcome.
  if (!controls.downloading) return;
  controls.downloading = false;
  controls.progressText = line;
  shell_.log(line);
  changed();
  ended(std::move(outcome));
}

void EventLog::requestEnded(Cmd code, RequestEnd end) {
  if (code == Cmd::ReadEventLogBlock) stop(requestStopped(kGetLog, blockStep(), end));
  // The base address never came: no download started, and the page says why.
  if (code == Cmd::StartEventLog && !controls.downloading) {
    OperationOutcome outcome = requestStopped(kGetLog, "Asking the log's address", end);
    controls.progressText = outcome.text();
    shell_.log(controls.progressText);
    changed();
    ended(std::move(outcome));
  }
}

void EventLog::mainDisconnected() {
  OperationOutcome outcome;
  outcome.operation = kGetLog;
  outcome.stop = OperationStop::LinkLost;
  outcome.step = blockStep();
  stop(std::move(outcome));
}

}  // namespace vantor
