#pragma once

#include <QObject>
#include <QString>

#include "rigctl/RigctlSession.h"

class QTcpSocket;

namespace ics307 {

class RigTarget;
struct RigModeState;

// One client of the rigctld server: carries bytes between its socket and its
// RigctlSession without ever blocking. A client that sends faster than it
// reads is no longer read from once kMaxUnsentBytes of replies wait for it,
// and the socket's own buffer is capped, so TCP makes that client wait and
// the server's memory stays bounded; every other client carries on.
class RigctlConnection : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMaxUnsentBytes = 64 * 1024;
  static constexpr qint64 kReadChunkBytes = 4096;

  // Takes over `socket` (connected) as a child; `modes` is the server's.
  RigctlConnection(QTcpSocket* socket, RigTarget& target, RigModeState& modes,
                   QObject* parent = nullptr);

  // "127.0.0.1:53422", "[::1]:53422"
  const QString& peer() const { return peer_; }
  // Replies handed to Qt that the client has not taken yet, bytes.
  qint64 unsentBytes() const;
  // Finishes the replies already given, then closes.
  void Close();

 signals:
  // The connection has closed, from either side; it deletes itself later.
  void finished(ics307::RigctlConnection* connection);

 private:
  void Pump();
  void Send(const RigctlSession::Output& output);
  void OnDisconnected();

  QTcpSocket* socket_;
  QString peer_;
  RigctlSession session_;
  bool closing_ = false;
  bool finished_ = false;
};

}  // namespace ics307
