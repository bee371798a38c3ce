#pragma once

#include <QTcpServer>

namespace ics307 {

// A listening socket that hands each accepted connection over as the
// system's descriptor, unwrapped: the rigctld server drives its clients'
// sockets itself (see NativeSocket).
class AcceptingServer : public QTcpServer {
  Q_OBJECT

 public:
  using QTcpServer::QTcpServer;

 signals:
  // The receiver owns `descriptor` and must close it.
  void accepted(qintptr descriptor);

 protected:
  void incomingConnection(qintptr descriptor) override { emit accepted(descriptor); }
};

}  // namespace ics307
