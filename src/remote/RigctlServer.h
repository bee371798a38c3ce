#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>

#include "remote/ListenAddress.h"
#include "rigctl/RigModeState.h"

namespace ics307 {

class RigTarget;
class RigctlConnection;

// A rigctld-protocol server (Hamlib's NET rigctl, model 2) on the calling
// thread's event loop. Every client gets its own session; none waits for
// another, and a slow or idle one holds up nobody. At most kMaxClients are
// served at once; a further one is closed as soon as it has connected.
class RigctlServer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxClients = 16;

  explicit RigctlServer(RigTarget& target, QObject* parent = nullptr);
  ~RigctlServer() override;

  // False with the system's reason in `error` (port in use, no such address).
  bool Listen(const ListenAddress& address, QString* error);
  // Where it listens; the port is the one the system chose for port 0.
  ListenAddress address() const;
  int clientCount() const { return clients_; }
  // Stops listening and closes every client after its pending replies.
  void Close();

 signals:
  void clientConnected(const QString& peer);
  void clientDisconnected(const QString& peer);
  void clientRefused(const QString& peer);
  void clientCountChanged(int count);

 private:
  void AcceptPending();
  void Forget(RigctlConnection* connection);

  RigTarget& target_;
  RigModeState modes_;  // shared by every client's session
  QTcpServer server_;
  int clients_ = 0;
};

}  // namespace ics307
