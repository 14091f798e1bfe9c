#pragma once
// The event-log download of the "Deb" page ("Get LOG"): command 69 gives the
// log area's base address, then 501 requests of command 21 read it block by
// block, each sent only after the previous block arrived. After the last block
// the image is decoded and written as the log file in the data directory, and
// "LOG done" goes to Memo1.
//
// The file is written whole to a temporary file and renamed over the old log
// only when complete, so a failed write leaves the previous log as it was; the
// image is kept, so "Get LOG" can try again. The heading names the device by
// the version text its last version reply gave.
#include <cstdint>
#include <string>
#include <vector>

#include "link/command_channel.h"
#include "link/command_feature.h"
#include "link/connection.h"
#include "link/operation_outcome.h"
#include "link/shell.h"
#include "monitor/event_log_text.h"

namespace vantor {

inline constexpr Area kEventLogArea = Area::feature(10);

struct EventLogControls {
  int progressBarLog = 0;  // 0 .. 500
  // "block N of 501, ETA m:ss" while a download runs, else what the last one came to.
  std::string progressText;
  bool downloading = false;
};

class EventLog final : public CommandFeature {
 public:
  EventLog(Shell& shell, CommandChannel& channel, const Clock& clock,
           const ConnectionControls& link, const std::string& identification);

  EventLogControls controls;

  // The folder the log file goes to (ends in a slash); the file is named after
  // the window's caption.
  void setDataDir(std::string dir) { dataDir_ = std::move(dir); }
  // Writes to this file instead of the one in the data directory.
  void setFilePath(std::string path) { filePath_ = std::move(path); }
  std::string filePath() const;

  void GetLogClick() { channel_.queueCmd(Cmd::StartEventLog); }

  void buildRequest(Cmd code, RequestWriter& out) override;
  void handleReply(Cmd code, PayloadReader& payload) override;
  void requestEnded(Cmd code, RequestEnd end) override;
  void mainDisconnected();

  // How each download ended, once: done with the file written and its event
  // count, or stopped with the block it reached and why (no reply, refused,
  // a short block, the link lost, the file not written).
  Signal<const OperationOutcome&> onOutcome;
  const OperationOutcome& lastOutcome() const { return lastOutcome_; }
  const EventLogCount& lastCount() const { return lastCount_; }
  uint32_t blocksReceived() const { return received_; }
  // The log area as downloaded: empty until the first download starts, then
  // its kLogImageBytes, kept from one download to the next.
  const Bytes& image() const { return image_; }
  uint32_t baseAddress() const { return base_; }

  // Writes the file from the image now held; false with the reason in Memo1
  // and StatusBar panel 0 when it cannot be created.
  bool writeFile();

 private:
  // The download under way stops: `line` goes to the page and Memo1.
  void stop(OperationOutcome outcome, const std::string& line);
  void stop(OperationOutcome outcome);
  void ended(OperationOutcome outcome);
  std::string blockStep() const;
  void showProgress();
  void changed() { shell_.changed(kEventLogArea); }

  Shell& shell_;
  CommandChannel& channel_;
  const Clock& clock_;
  const ConnectionControls& link_;
  const std::string& identification_;
  std::string dataDir_;
  std::string filePath_;
  Bytes image_;
  uint32_t base_ = 0;
  uint32_t nextBlock_ = 0;
  uint32_t blocksLeft_ = 0;
  uint32_t received_ = 0;
  int64_t startedMs_ = 0;
  EventLogCount lastCount_;
  OperationOutcome lastOutcome_;
};

}  // namespace vantor
