#pragma once
// The core's Socket over a QTcpSocket, with Nagle's delay switched off. One
// read event hands the listener at most kReadChunk bytes, and no more than
// that waits in the socket: what a peer sends beyond it stays with the system
// until the next event, so a peer that floods its socket gets one share of the
// event loop, like every other socket, timer and click.
#include <QObject>
#include <QTcpSocket>

#include "link/seams.h"

namespace vantor {

class QtSocket final : public QObject, public Socket {
  Q_OBJECT
 public:
  static constexpr qint64 kReadChunk = 16 * 1024;

  QtSocket();
  ~QtSocket() override;

  void setListener(SocketListener* listener) override { listener_ = listener; }
  void open(const std::string& host, uint16_t port) override;
  void close() override;
  void write(ByteView bytes) override;
  size_t bytesToWrite() const override { return static_cast<size_t>(socket_.bytesToWrite()); }
  bool connected() const override;
  uint16_t localPort() const override;
  std::string localAddress() const override;
  std::string peerAddress() const override;

 private:
  void onStateChanged(QAbstractSocket::SocketState state);
  void onConnected();
  void onReadyRead();
  void onError(QAbstractSocket::SocketError error);

  QTcpSocket socket_;
  SocketListener* listener_ = nullptr;
  bool wasConnected_ = false;
  QByteArray readBuffer_;
};

}  // namespace vantor
