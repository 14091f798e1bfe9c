/*
 * Runs the three socket links to the device and the timers around them. The constructor takes the
 * main socket, the two integrator sockets and five timers from the seams, hangs a listener on each
 * socket and lends the main socket and two timers to the CommandChannel, so main-port bytes go
 * straight to the channel while integrator bytes are re-emitted on the hooks. The poll timer
 * drives the channel, and the channel's good-reply and silence signals drive the indicators and
 * the main panel. A failure on any socket closes all three and arms a one-shot reconnect, which a
 * pending restart turns into a quiet "Restarting" instead of a counted error.
 */
#include "link/connection.h"

#include "base/text_format.h"

namespace vantor {

class Connection::Lan2Events final : public SocketListener {
 public:
  explicit Lan2Events(Connection& c) : c_(c) {}
  void socketConnecting() override { c_.Lan2Connecting(); }
  void socketConnected() override { c_.Lan2Connect(); }
  void socketDisconnected() override { c_.Lan2Disconnect(); }
  void socketRead(ByteView bytes) override { c_.channel_.lan2Read(bytes); }
  void socketWritten() override { c_.Lan2Write(); }
  // restarting is sampled before socketFailed, which consumes a restart attempt; mainFailed is
  // told only when no restart was pending.
  void socketError(const std::string& why) override {
    const bool restarting = c_.awaitingRestart();
    c_.socketFailed(ErrorPanel::MainErrors, "Fail Master");
    if (!restarting) c_.hooks.mainFailed(why);
  }

 private:
  Connection& c_;
};

// PortRec ("Slave", the integrator panels) and MobSock ("Mob", the auxiliary panels).
class Connection::SideEvents final : public SocketListener {
 public:
  // One class serves both integrator sockets: read_ points at the ConnectionHooks signal that
  // receives this socket's bytes, statePanel shows its connect states and errorPanel its failures.
  SideEvents(Connection& c, const char* who, ErrorPanel statePanel, ErrorPanel errorPanel,
             Socket& socket, Signal<ByteView> ConnectionHooks::*read)
      : c_(c),
        who_(who),
        panel_(statePanel),
        errorPanel_(errorPanel),
        socket_(socket),
        read_(read) {}
  void socketConnecting() override { c_.shell_.setError(panel_, format("Conecting %s", who_)); }
  void socketConnected() override {
    c_.shell_.setError(panel_, format("Conect %s", who_));
    c_.shell_.log(format("Conect %s", who_));
    c_.shell_.log(format("%u", socket_.localPort()));
    // The state panel tells which port connected: IntegratorLink reports kIntegratorPort, any
    // other panel kAuxIntegratorPort.
    c_.hooks.integratorConnected(panel_ == ErrorPanel::IntegratorLink ? kIntegratorPort
                                                                      : kAuxIntegratorPort);
  }
  void socketDisconnected() override { c_.shell_.setError(panel_, format("Sconect %s", who_)); }
  // Emits whichever hooks signal read_ points at, portRecRead or mobSockRead.
  void socketRead(ByteView bytes) override { (c_.hooks.*read_)(bytes); }
  void socketError(const std::string&) override {
    c_.socketFailed(errorPanel_, format("Fail %s", who_).c_str());
  }
  // The integrator ports are dropped by the device on purpose (its kill port does
  // exactly that): a remote close is a disconnect, not a link error.
  void socketClosedByPeer(const std::string&) override {}

 private:
  Connection& c_;
  const char* who_;
  ErrorPanel panel_;
  ErrorPanel errorPanel_;
  Socket& socket_;
  Signal<ByteView> ConnectionHooks::*read_;
};

Connection::Connection(Shell& shell, CommandChannel& channel, Seams& seams)
    : shell_(shell),
      channel_(channel),
      lan2_(seams.makeSocket()),
      portRec_(seams.makeSocket()),
      mobSock_(seams.makeSocket()),
      relTim_(seams.makeTimer()),
      cmdTime_(seams.makeTimer()),
      timeOutConect_(seams.makeTimer()),
      replyTim_(seams.makeTimer()),
      sendTim_(seams.makeTimer()) {
  lan2Events_ = std::make_unique<Lan2Events>(*this);
  portRecEvents_ = std::make_unique<SideEvents>(*this, "Slave", ErrorPanel::IntegratorLink,
                                                ErrorPanel::IntegratorError, *portRec_,
                                                &ConnectionHooks::portRecRead);
  mobSockEvents_ =
      std::make_unique<SideEvents>(*this, "Mob", ErrorPanel::AuxLink, ErrorPanel::AuxError,
                                   *mobSock_, &ConnectionHooks::mobSockRead);
  lan2_->setListener(lan2Events_.get());
  portRec_->setListener(portRecEvents_.get());
  mobSock_->setListener(mobSockEvents_.get());
  channel_.setSocket(lan2_.get());
  channel_.setReplyTimer(replyTim_.get());
  channel_.setSendTimer(sendTim_.get());
  // The signal ids are kept so the destructor can disconnect these lambdas, which capture this.
  goodReplyId_ = channel_.onGoodReply.connect([this] { goodReply(); });
  silenceId_ = channel_.onSilence.connect([this](int inARow) { replySilence(inARow); });

  // Only the poll timer starts enabled; cmdTime_ and timeOutConect_ are armed later, by goodReply
  // and socketFailed.
  relTim_->setCallback([this] { RelTimTimer(); });
  relTim_->setInterval(kPollMs);
  relTim_->setEnabled(true);
  cmdTime_->setCallback([this] { CmdTimeTimer(); });
  cmdTime_->setInterval(kIndicatorMs);
  timeOutConect_->setCallback([this] { TimeOutConectTimer(); });
  timeOutConect_->setInterval(kReconnectMs);
}

Connection::~Connection() {
  // The sockets may report a disconnect while they are torn down; nobody listens any more.
  lan2_->setListener(nullptr);
  portRec_->setListener(nullptr);
  mobSock_->setListener(nullptr);
  // The channel keeps raw pointers to this object's socket and timers, so they are cleared before
  // those are destroyed.
  channel_.setSocket(nullptr);
  channel_.setReplyTimer(nullptr);
  channel_.setSendTimer(nullptr);
  channel_.onGoodReply.disconnect(goodReplyId_);
  channel_.onSilence.disconnect(silenceId_);
}

void Connection::LanOnClick() {
  // The host is copied so a later reconnect reopens the same host even if the field has been
  // edited since.
  openedHost_ = controls.host;
  if (controls.mobOpen) mobSock_->open(openedHost_, kAuxIntegratorPort);
  if (controls.recOpen) portRec_->open(openedHost_, kIntegratorPort);
  lan2_->open(openedHost_, kMainPort);
  // Connecting also turns automatic polling off, which sets the poll interval to 1000 ms; the poll
  // timer is re-enabled because LanOffClick stops it.
  if (controls.selAuto != PollMode::Off) SelAutoClick(PollMode::Off);
  relTim_->setEnabled(true);
}

void Connection::connectAfterRestart() {
  // Grants kRestartAttempts socket failures that show only "Restarting" instead of being counted
  // as link errors.
  restartAttemptsLeft_ = kRestartAttempts;
  shell_.setError(ErrorPanel::MainLink, "Restarting");
  LanOnClick();
}

void Connection::LanOffClick() {
  restartAttemptsLeft_ = 0;
  // After "Disconnect" nothing opens again until "Connect", not even a
  // reconnect that an earlier error had armed.
  timeOutConect_->setEnabled(false);
  lan2_->close();
  portRec_->close();
  mobSock_->close();
  relTim_->setEnabled(false);
}

void Connection::Lan2Connecting() { shell_.log("C..ing"); }

void Connection::Lan2Connect() {
  shell_.setError(ErrorPanel::MainLink, "Conect Master");
  silent_ = false;
  // Order matters: stale reader bytes and any awaited reply of the old link are dropped and the
  // queue emptied before ReadVersion and StatusPoll are queued. The queue was just cleared, so
  // both fit, and sendNextCmd sends ReadVersion at once.
  channel_.resetReceiver();
  channel_.linkDown();
  channel_.clearQueue();
  channel_.queueCmd(Cmd::ReadVersion);
  channel_.queueCmd(Cmd::StatusPoll);
  shell_.log("Conect Master");
  shell_.log(format("%u", lan2_->localPort()));
  channel_.sendNextCmd();
  hooks.mainConnected();
}

void Connection::Lan2Write() { shell_.log("WR2"); }

// The queue is left as it is here; Lan2Connect clears it before the next link is used.
void Connection::Lan2Disconnect() {
  shell_.setError(ErrorPanel::MainLink, awaitingRestart() ? "Restarting" : "Sconect Master");
  silent_ = false;
  channel_.resetReceiver();
  channel_.linkDown();
  hooks.mainDisconnected();
}

void Connection::socketFailed(ErrorPanel panel, const char* text) {
  // With 2 attempts left, the first two failures each consume one and show "Restarting"; the third
  // sets the panel's text and raises linkErrCount_. Either way all three sockets close and the
  // reconnect timer is armed.
  if (restartAttemptsLeft_ > 0) {
    --restartAttemptsLeft_;
    shell_.setError(ErrorPanel::MainLink, "Restarting");
  } else {
    shell_.setError(panel, text);
    ++linkErrCount_;
    shell_.setError(ErrorPanel::SocketErrors, format("%d", linkErrCount_));
  }
  portRec_->close();
  lan2_->close();
  mobSock_->close();
  timeOutConect_->setEnabled(true);
}

void Connection::TimeOutConectTimer() {
  // One-shot: disabled before reopening. The main socket always reopens on openedHost_, and the
  // integrator sockets reopen only if their boxes are still checked.
  timeOutConect_->setEnabled(false);
  lan2_->open(openedHost_, kMainPort);
  if (controls.recOpen) portRec_->open(openedHost_, kIntegratorPort);
  if (controls.mobOpen) mobSock_->open(openedHost_, kAuxIntegratorPort);
}

void Connection::SelAutoClick(PollMode mode) {
  controls.selAuto = mode;
  // Peso polls every 250 ms, BarSim at the speed slider's value, and Off and Deb every 1000 ms.
  switch (mode) {
    case PollMode::Peso:
      relTim_->setInterval(250);
      break;
    case PollMode::BarSim:
      relTim_->setInterval(controls.speedClk);
      break;
    case PollMode::Off:
    case PollMode::Deb:
      relTim_->setInterval(1000);
      break;
  }
  shell_.changed(Area::LinkControls);
}

void Connection::SpeedClkChange(int position) {
  controls.speedClk = position;
  controls.label3 = format("%d", position);
  shell_.changed(Area::LinkControls);
}

void Connection::RelTimTimer() {
  // A stale partial reply is expired on every tick, even with polling off. Then the head of the
  // queue is sent if no reply is awaited, so codes queued elsewhere also leave from here.
  channel_.expirePartialReply();
  if (controls.selAuto != PollMode::Off) {
    shell_.debFl = shell_.msFl = Colour::Red;
    shell_.changed(Area::Indicators);
    switch (controls.selAuto) {
      case PollMode::Deb:
        channel_.queueCmd(Cmd::StatusPoll);
        break;
      case PollMode::Peso:
        channel_.queueCmd(Cmd::WeightTrace);
        break;
      case PollMode::BarSim:
        hooks.barSimTick();
        break;
      case PollMode::Off:
        break;
    }
  }
  channel_.sendNextCmd();
  hooks.pollTickEnd();
}

// A device that stays silent while connected is reported, and its indicator
// stays red until it answers again.
void Connection::replySilence(int inARow) {
  // inArow counts consecutive reply timeouts. Below kSilencesReported nothing is shown, and
  // silent_ makes the report happen once per run of silences, until goodReply or a connect or
  // disconnect clears it.
  if (inARow < kSilencesReported || silent_) return;
  silent_ = true;
  shell_.setError(ErrorPanel::MainLink, "No reply");
  shell_.debFl = Colour::Red;
  shell_.changed(Area::Indicators);
}

// Restores "Conect Master" only when a silence had been reported, lights the indicators green and
// arms cmdTime_, whose tick returns them to the neutral colour.
void Connection::goodReply() {
  restartAttemptsLeft_ = 0;  // the device is back
  if (silent_) {
    silent_ = false;
    shell_.setError(ErrorPanel::MainLink, "Conect Master");
  }
  shell_.debFl = shell_.slFl = Colour::Green;
  shell_.changed(Area::Indicators);
  cmdTime_->setEnabled(true);
}

void Connection::CmdTimeTimer() {
  shell_.msFl = shell_.slFl = Colour::ButtonFace;
  // debFl stays red while a silence is reported, so that indicator clears only once the device
  // answers.
  shell_.debFl = silent_ ? Colour::Red : Colour::ButtonFace;
  shell_.changed(Area::Indicators);
  cmdTime_->setEnabled(false);
}

}  // namespace vantor
