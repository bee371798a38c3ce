#pragma once

#include <QObject>
#include <QString>

#include "remote/AcceptingServer.h"
#include "remote/ListenAddress.h"
#include "rigctl/RigModeState.h"

namespace ics307 {

class RigTarget;
class RigctlConnection;

// A rigctld-protocol server (Hamlib's NET rigctl, model 2) on the calling
// thread's event loop. Every client gets its own session; none waits for
// another, and a slow or idle one holds up nobody.
//
// At most kMaxClients are served at once, and a client that has gone frees
// its place at once. When every place is taken, a new client takes the
// place of the one that has been silent longest (nothing received from it
// for the longest time, however short), so a real program always gets in
// and idle connections cannot lock it out; a client whose set still waits
// for its transfer is never the one closed. Only when every client has a
// set waiting is the newcomer closed instead.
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
  // Every place was taken: `closed` (silent longest) made room for `peer`.
  void clientReplaced(const QString& closed, const QString& peer);
  // Every place was taken by a client whose set waits: `peer` was closed.
  void clientRefused(const QString& peer);
  void clientCountChanged(int count);

 private:
  void Accept(qintptr descriptor);
  bool MakeRoom(const RigctlConnection& newcomer);
  void Forget(RigctlConnection* connection);

  RigTarget& target_;
  RigModeState modes_;  // shared by every client's session
  AcceptingServer server_;
  AcceptingServer ipv6Loopback_;
  QString ipv6Error_;
  int clients_ = 0;
};

}  // namespace ics307
