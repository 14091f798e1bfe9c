/*
 * Adapts QTcpSocket signals to the core's SocketListener calls. It opens, closes and writes only
 * in the states where this makes sense. Disconnects are reported only after a successful connect.
 * Reads are handed on one chunk at a time from a member buffer.
 */
#include "platform/qt_socket.h"

namespace vantor {

QtSocket::QtSocket() {
  // A bounded Qt read buffer stops Qt from draining the system's buffer beyond one chunk.
  socket_.setReadBufferSize(kReadChunk);
  connect(&socket_, &QTcpSocket::stateChanged, this, &QtSocket::onStateChanged);
  connect(&socket_, &QTcpSocket::connected, this, &QtSocket::onConnected);
  connect(&socket_, &QTcpSocket::readyRead, this, &QtSocket::onReadyRead);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &QtSocket::onError);
  connect(&socket_, &QTcpSocket::bytesWritten, this, [this](qint64 n) {
    // Zero-byte write reports are not passed on.
    if (listener_ && n > 0) listener_->socketSent(static_cast<size_t>(n));
  });
}

QtSocket::~QtSocket() {
  // The listener is cleared and the signals are cut before abort, so the state change that abort
  // causes calls no one.
  listener_ = nullptr;
  socket_.disconnect(this);
  socket_.abort();
}

void QtSocket::open(const std::string& host, uint16_t port) {
  // While connecting or connected, a second open does not restart the attempt.
  if (socket_.state() != QAbstractSocket::UnconnectedState) return;  // already open
  socket_.connectToHost(QString::fromStdString(host), port);
}

void QtSocket::close() {
  if (socket_.state() == QAbstractSocket::UnconnectedState) return;
  // What was written last still goes out (a reset request, say), as far as the
  // system takes it without waiting.
  if (socket_.state() == QAbstractSocket::ConnectedState) socket_.flush();
  // abort drops anything still unwritten and moves to UnconnectedState. onStateChanged then
  // reports the disconnect only if a connection was made.
  socket_.abort();
}

void QtSocket::write(ByteView bytes) {
  // Writes while not connected are dropped.
  if (socket_.state() != QAbstractSocket::ConnectedState) return;
  socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

bool QtSocket::connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

uint16_t QtSocket::localPort() const { return socket_.localPort(); }

std::string QtSocket::localAddress() const {
  return connected() ? socket_.localAddress().toString().toStdString() : std::string();
}

std::string QtSocket::peerAddress() const {
  return connected() ? socket_.peerAddress().toString().toStdString() : std::string();
}

void QtSocket::onStateChanged(QAbstractSocket::SocketState state) {
  if (!listener_) return;
  if (state == QAbstractSocket::ConnectingState) listener_->socketConnecting();
  // A connect attempt that fails goes from connecting to unconnected without ever connecting, and
  // so reports no disconnect. Clearing the flag reports each connection's end once.
  if (state == QAbstractSocket::UnconnectedState && wasConnected_) {
    wasConnected_ = false;
    listener_->socketDisconnected();
  }
}

void QtSocket::onConnected() {
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  // This is set even without a listener, so a listener set later still hears of the disconnect.
  wasConnected_ = true;
  if (!listener_) return;
  listener_->socketConnected();
  // A connected socket is ready for writing once; that readiness is the write event.
  if (listener_ && connected()) listener_->socketWritten();
}

void QtSocket::onReadyRead() {
  // The chunk lives in a member, so the view handed to the listener stays valid for the whole
  // call.
  readBuffer_ = socket_.read(kReadChunk);
  if (listener_ && !readBuffer_.isEmpty())
    listener_->socketRead(ByteView(reinterpret_cast<const uint8_t*>(readBuffer_.constData()),
                                   static_cast<size_t>(readBuffer_.size())));
}

void QtSocket::onError(QAbstractSocket::SocketError error) {
  // The error is handled here: the listener decides what the user sees.
  if (!listener_) return;
  // A close by the peer is reported apart from other errors.
  if (error == QAbstractSocket::RemoteHostClosedError)
    listener_->socketClosedByPeer(socket_.errorString().toStdString());
  else
    listener_->socketError(socket_.errorString().toStdString());
}

}  // namespace vantor
