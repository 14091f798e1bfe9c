#pragma once
// The main port's request/reply engine: the command queue, the request
// builder, the reply reader and the dispatcher, driven by the connection.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "link/command_catalogue.h"
#include "link/command_feature.h"
#include "link/command_queue.h"
#include "link/frame_reader.h"
#include "link/seams.h"
#include "link/shell.h"
#include "link/tx_frame.h"

namespace vantor {

// The hex read-outs of the last request and the last reply.
struct Readouts {
  std::string protMaster;  // request header and trailer
  std::string msComPr;     // request CmdNum and ParNum
  std::string comProt;     // reply STX .. ACK, then its trailer on success
  std::string slComPr;     // reply counter and ParNum
};

// The request whose reply is awaited. It is sent once more after a bad reply
// or a silence; after a silence its first sending may still be answered late,
// so once the reply has come the queue waits for that second answer (or two
// reply timeouts) rather than take it for the next request's reply.
struct InFlightRequest {
  Cmd code = Cmd::ReplyCodeOnly;
  Bytes frame;            // what was sent, for the one repeat
  bool repeated = false;  // sent a second time
  bool repeatedAfterSilence = false;
  bool answered = false;  // the reply came; a late second one may follow
  // What came in the reply's place while it was awaited, e.g. "unexpected
  // reply 51 to command 14"; empty when nothing did.
  std::string instead;
};

class CommandChannel : private FrameSink {
 public:
  static constexpr int kDefaultReplyTimeoutMs = 1000;
  static constexpr int kChecksPerTimeout = 4;

  CommandChannel(Shell& shell, const Clock& clock);

  // The composition root binds each code to the feature that writes its request
  // and the feature that handles its reply; other features may observe a reply
  // they do not own (each reads the payload from its start, after the handler).
  void bindRequest(Cmd code, CommandFeature* builder);
  void bindReply(Cmd code, CommandFeature* handler);
  void observeReply(Cmd code, CommandFeature* observer);
  void setSocket(Socket* lan2) { lan2_ = lan2; }
  // The timer that ends the wait for a reply; its interval is the reply timeout.
  void setReplyTimer(Timer* timer);
  void setReplyTimeoutMs(int ms);
  // The main link ended: no reply is awaited any more.
  void linkDown();
  // Whether a request sent now reaches the device (the main link is connected).
  bool linkUp() const { return lan2_ && lan2_->connected(); }

  // The timer that sends the head of the queue soon after a code is queued
  // while no reply is awaited; its interval is 0, so the request goes out as
  // soon as the action that queued it has returned (and has set whatever its
  // request is built from).
  void setSendTimer(Timer* timer);

  // QueueCmd. False when the queue was full and the code was dropped: a caller
  // that keeps state for the request must let it go again. A code queued
  // while the link is up and idle is sent at once, not at the next poll tick.
  bool queueCmd(Cmd code);
  void sendNextCmd();                        // SendNextCmd
  void lan2Read(ByteView bytes);             // Lan2Read
  void expirePartialReply();                 // on every poll tick
  void resetReceiver() { reader_.clear(); }  // on connect and disconnect
  void clearQueue() { queue_.clear(); }
  // Takes every queued request of `code` back unsent (a chain that stopped).
  size_t withdrawQueued(Cmd code) { return queue_.removeAll(code); }

  const CmdQueue& queue() const { return queue_; }
  // The code of the request whose reply is awaited (a request is sent only when
  // none is), or nothing.
  std::optional<Cmd> awaitedCode() const;
  // What came in place of the awaited reply so far ("unexpected reply 51 to
  // command 14", "bytes without STX instead of the reply to command 14"), or
  // empty. A request that ends without its reply after such bytes ends as
  // BadReply with this text on the error panel, not as NoReply.
  std::string awaitedInstead() const;
  // Why the last request that ended as BadReply had no good reply: the check
  // its last frame failed ("NET_ERR_CHK") or what came instead of it; empty
  // until one has. The error panel may say something newer.
  const std::string& lastBadReply() const { return lastBadReply_; }
  // Good frames that answered nothing that was asked (stale or foreign).
  uint32_t unsolicitedCount() const { return unsolicited_; }
  const Readouts& readouts() const { return readouts_; }
  TxFrame& txFrame() { return tx_; }

  // Told after each good reply has been checked and before it is dispatched.
  Signal<> onGoodReply;
  // Consulted before the catalogue when a request is built: returns true when
  // it wrote the request's parameters itself (raw requests of the debug tools).
  std::function<bool(Cmd code, RequestWriter& out)> requestOverride;
  // Observers of the traffic; a reply is told after its handler ran (the command-line tool prints
  // replies from here).
  Signal<Cmd, ByteView> onReply;
  Signal<Cmd, ByteView> onRequestSent;
  // Every frame the reader delivers, good ("ok") or rejected (the head it
  // kept and the reason), before anything else is done with it.
  Signal<ByteView, const std::string&> onFrameReceived;
  // A request ended without its reply (after its feature was told).
  Signal<Cmd, RequestEnd> onRequestEnded;
  // A reply shorter than its handler reads (code, bytes it had, bytes read):
  // the handler ran with zeros for what was missing.
  Signal<Cmd, size_t, size_t> onShortReply;
  // Reply timeouts in a row (a reply of any kind starts the count again).
  Signal<int> onSilence;

 private:
  void frameGood(ByteView frame) override;
  void frameError(FrameError error, ByteView head, std::optional<FrameCounters> counters) override;
  void dispatchReply(ByteView frame);
  void runHandler(CommandFeature& feature, Cmd code, ByteView payload, bool owner);
  void awaitReply(Cmd code, ByteView frame);
  void armReplyTimer();
  void stopWaiting();
  void sendOnceMore(bool afterSilence);
  void endRequest(RequestEnd end);
  void replyTimedOut();
  void replyTimerTick();
  void unsolicited(Cmd code, const char* what);
  void sendSoon();
  void sendQueued();

  Shell& shell_;
  const Clock& clock_;
  Socket* lan2_ = nullptr;
  Timer* replyTimer_ = nullptr;
  Timer* sendTimer_ = nullptr;
  int replyTimeoutMs_ = kDefaultReplyTimeoutMs;
  int64_t waitingSinceMs_ = 0;
  std::optional<InFlightRequest> inFlight_;
  std::string lastBadReply_;
  uint32_t unsolicited_ = 0;
  int silences_ = 0;
  CmdQueue queue_;
  TxFrame tx_;
  FrameReader reader_;
  Readouts readouts_;
  std::array<CommandFeature*, 256> builders_{};
  std::array<CommandFeature*, 256> handlers_{};
  std::array<std::vector<CommandFeature*>, 256> observers_{};
};

}  // namespace vantor
