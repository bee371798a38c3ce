#include "remote/RigctlConnection.h"

#include <QTcpSocket>

#include <string_view>

#include "remote/ListenAddress.h"

namespace ics307 {
namespace {

// Replies are short and a line is at most 1 KiB; what Qt reads ahead of the
// session beyond this stays in the kernel, where TCP holds the sender back.
constexpr qint64 kSocketReadBufferBytes = 16 * 1024;

}  // namespace

RigctlConnection::RigctlConnection(QTcpSocket* socket, RigTarget& target, RigModeState& modes,
                                   QObject* parent)
    : QObject(parent),
      socket_(socket),
      peer_(EndpointText(socket->peerAddress(), socket->peerPort())),
      session_(target, modes, [this] {
        Send(session_.Take());
        Pump();
      }) {
  socket_->setParent(this);
  socket_->setReadBufferSize(kSocketReadBufferBytes);
  connect(socket_, &QTcpSocket::readyRead, this, &RigctlConnection::Pump);
  connect(socket_, &QTcpSocket::bytesWritten, this, &RigctlConnection::Pump);
  connect(socket_, &QTcpSocket::disconnected, this, &RigctlConnection::OnDisconnected);
  // Bytes Qt had read before readyRead was connected raise no signal; the
  // owner connects `finished` first, so this must not run in here.
  QMetaObject::invokeMethod(this, &RigctlConnection::Pump, Qt::QueuedConnection);
}

qint64 RigctlConnection::unsentBytes() const { return socket_->bytesToWrite(); }

void RigctlConnection::Close() {
  if (closing_) return;
  closing_ = true;
  socket_->disconnectFromHost();
  if (socket_->state() == QAbstractSocket::UnconnectedState) OnDisconnected();
}

void RigctlConnection::Pump() {
  while (!closing_ && !session_.readPaused() && socket_->bytesToWrite() < kMaxUnsentBytes &&
         socket_->bytesAvailable() > 0) {
    const QByteArray chunk = socket_->read(kReadChunkBytes);
    Send(session_.Feed(std::string_view(chunk.constData(), static_cast<size_t>(chunk.size()))));
  }
}

void RigctlConnection::Send(const RigctlSession::Output& output) {
  if (!output.reply.empty() && socket_->state() == QAbstractSocket::ConnectedState) {
    socket_->write(output.reply.data(), static_cast<qint64>(output.reply.size()));
  }
  if (output.close) Close();
}

void RigctlConnection::OnDisconnected() {
  if (finished_) return;
  finished_ = true;
  closing_ = true;
  emit finished(this);
  deleteLater();
}

}  // namespace ics307
