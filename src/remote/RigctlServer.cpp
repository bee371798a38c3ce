#include "remote/RigctlServer.h"

#include <QTcpSocket>

#include "remote/RigctlConnection.h"

namespace ics307 {

RigctlServer::RigctlServer(RigTarget& target, QObject* parent)
    : QObject(parent), target_(target) {
  connect(&server_, &QTcpServer::newConnection, this, &RigctlServer::AcceptPending);
}

RigctlServer::~RigctlServer() {
  // Deleted here, while this object is still whole: a connection's socket
  // going away must not report to a server that is half destroyed.
  qDeleteAll(findChildren<RigctlConnection*>(Qt::FindDirectChildrenOnly));
}

bool RigctlServer::Listen(const ListenAddress& address, QString* error) {
  if (server_.listen(address.host, address.port)) return true;
  if (error != nullptr) *error = server_.errorString();
  return false;
}

ListenAddress RigctlServer::address() const {
  return ListenAddress{server_.serverAddress(), server_.serverPort()};
}

void RigctlServer::Close() {
  server_.close();
  for (RigctlConnection* connection : findChildren<RigctlConnection*>(Qt::FindDirectChildrenOnly)) {
    connection->Close();
  }
}

void RigctlServer::AcceptPending() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (clients_ >= kMaxClients) {
      const QString peer = EndpointText(socket->peerAddress(), socket->peerPort());
      socket->close();
      socket->deleteLater();
      emit clientRefused(peer);
      continue;
    }
    auto* connection = new RigctlConnection(socket, target_, modes_, this);
    connect(connection, &RigctlConnection::finished, this, &RigctlServer::Forget);
    ++clients_;
    emit clientConnected(connection->peer());
    emit clientCountChanged(clients_);
  }
}

void RigctlServer::Forget(RigctlConnection* connection) {
  --clients_;
  emit clientDisconnected(connection->peer());
  emit clientCountChanged(clients_);
}

}  // namespace ics307
