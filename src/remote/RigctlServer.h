#pragma once

#include <QObject>
#include <QString>

#include "remote/AcceptingServer.h"
#include "remote/ListenAddress.h"

namespace ics307 {

class RigTarget;
class RigctlConnection;

// A rigctld-protocol server (Hamlib's NET rigctl, model 2) on the calling
// thread's event loop. Every client gets its own session; none waits for
// another, and a slow or idle one holds up nobody.
//
// At most kMaxClients are served at once; a client that has gone frees its
// place at once. A further one is closed as soon as it has connected.
class RigctlServer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxClients = 16;

  explicit RigctlServer(RigTarget& target, QObject* parent = nullptr);
  ~RigctlServer() override;

  // False with the system's reason in `error` (port in use, no such
  // address). For localhost it listens on ::1 as well, on the same port,
  // where the system lets it; see ipv6LoopbackError.
  bool Listen(const ListenAddress& address, QString* error);
  // Where it listens; the port is the one the system chose for port 0.
  ListenAddress address() const;
  // "127.0.0.1:4532", or "127.0.0.1:4532 and [::1]:4532" for localhost.
  QString listeningText() const;
  // Why a localhost server does not listen on ::1 too; empty when it does
  // or was not asked to.
  const QString& ipv6LoopbackError() const { return ipv6Error_; }
  int clientCount() const { return clients_; }
  // Stops listening and closes every client after its pending replies.
  void Close();

 signals:
  void clientConnected(const QString& peer);
  void clientDisconnected(const QString& peer);
  void clientRefused(const QString& peer);
  void clientCountChanged(int count);

 private:
  void Accept(qintptr descriptor);
  void ReapGone();
  void Forget(RigctlConnection* connection);

  RigTarget& target_;
  AcceptingServer server_;
  AcceptingServer ipv6Loopback_;
  QString ipv6Error_;
  int clients_ = 0;
};

}  // namespace ics307
