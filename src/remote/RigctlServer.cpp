#include "remote/RigctlServer.h"

#include "remote/RigctlConnection.h"

namespace ics307 {

RigctlServer::RigctlServer(RigTarget& target, QObject* parent)
    : QObject(parent), target_(target) {
  connect(&server_, &AcceptingServer::accepted, this, &RigctlServer::Accept);
  connect(&ipv6Loopback_, &AcceptingServer::accepted, this, &RigctlServer::Accept);
}

RigctlServer::~RigctlServer() {
  // Deleted here, while this object is still whole: a connection going away
  // must not report to a server that is half destroyed.
  for (RigctlConnection* connection : findChildren<RigctlConnection*>(Qt::FindDirectChildrenOnly)) {
    disconnect(connection, nullptr, this, nullptr);
    delete connection;
  }
}

bool RigctlServer::Listen(const ListenAddress& address, QString* error) {
  if (!server_.listen(address.host, address.port)) {
    if (error != nullptr) *error = server_.errorString();
    return false;
  }
  ipv6Error_.clear();
  if (address.alsoIpv6Loopback &&
      !ipv6Loopback_.listen(QHostAddress(QHostAddress::LocalHostIPv6), server_.serverPort())) {
    ipv6Error_ = ipv6Loopback_.errorString();
  }
  return true;
}

ListenAddress RigctlServer::address() const {
  ListenAddress address;
  address.host = server_.serverAddress();
  address.port = server_.serverPort();
  address.alsoIpv6Loopback = ipv6Loopback_.isListening();
  return address;
}

QString RigctlServer::listeningText() const {
  QString text = EndpointText(server_.serverAddress(), server_.serverPort());
  if (ipv6Loopback_.isListening()) {
    text += QStringLiteral(" and ") +
            EndpointText(ipv6Loopback_.serverAddress(), ipv6Loopback_.serverPort());
  }
  return text;
}

void RigctlServer::Close() {
  server_.close();
  ipv6Loopback_.close();
  for (RigctlConnection* connection : findChildren<RigctlConnection*>(Qt::FindDirectChildrenOnly)) {
    connection->Close();
  }
}

void RigctlServer::Accept(qintptr descriptor) {
  auto* connection = new RigctlConnection(descriptor, target_, modes_, this);
  if (clients_ >= kMaxClients && !MakeRoom(*connection)) {
    const QString peer = connection->peer();
    delete connection;
    emit clientRefused(peer);
    return;
  }
  connect(connection, &RigctlConnection::finished, this, &RigctlServer::Forget);
  ++clients_;
  emit clientConnected(connection->peer());
  emit clientCountChanged(clients_);
  connection->Start();
}

// First the clients that have gone leave: one may not have been noticed
// yet, its end unread while the loop turned to the newcomer first. If that
// frees no place, the client silent longest goes, unless its set waits.
bool RigctlServer::MakeRoom(const RigctlConnection& newcomer) {
  for (RigctlConnection* connection : findChildren<RigctlConnection*>(Qt::FindDirectChildrenOnly)) {
    connection->Poll();
  }
  if (clients_ < kMaxClients) return true;
  RigctlConnection* quietest = nullptr;
  for (RigctlConnection* connection : findChildren<RigctlConnection*>(Qt::FindDirectChildrenOnly)) {
    // A finished one only waits for its deletion.
    if (connection == &newcomer || !connection->isActive() || connection->setPending()) continue;
    if (quietest == nullptr || connection->lastHeard() < quietest->lastHeard()) {
      quietest = connection;
    }
  }
  if (quietest == nullptr) return false;
  emit clientReplaced(quietest->peer(), newcomer.peer());
  quietest->Abort();
  return true;
}

void RigctlServer::Forget(RigctlConnection* connection) {
  --clients_;
  emit clientDisconnected(connection->peer());
  emit clientCountChanged(clients_);
}

}  // namespace ics307
