#include "rigctld/RigctlServer.h"

#include <asio/ip/v6_only.hpp>
#include <asio/post.hpp>

#include <chrono>
#include <utility>

#include "rigctld/ListeningSocket.h"
#include "rigctld/RigctlConnection.h"

namespace ics307 {
namespace {

// After a failed accept (no descriptors left, say) the next try waits this
// long, so a lasting failure does not keep the thread busy.
constexpr std::chrono::milliseconds kAcceptRetry{100};

bool Open(asio::ip::tcp::acceptor& acceptor, const asio::ip::tcp::endpoint& endpoint,
          std::string* error) {
  asio::error_code failed;
  acceptor.open(endpoint.protocol(), failed);
  // [::] means IPv6 only, as "0.0.0.0" means IPv4 only.
  if (!failed && endpoint.address().is_v6()) acceptor.set_option(asio::ip::v6_only(true), failed);
  if (!failed) PrepareListening(acceptor, failed);
  if (!failed) acceptor.bind(endpoint, failed);
  if (!failed) acceptor.listen(asio::socket_base::max_listen_connections, failed);
  if (!failed) return true;
  if (error != nullptr) *error = failed.message();
  asio::error_code ignored;
  acceptor.close(ignored);
  return false;
}

}  // namespace

RigctlServer::RigctlServer(asio::io_context& io, RigTarget& target)
    : io_(io),
      target_(target),
      acceptor_(io),
      ipv6Loopback_(io),
      acceptRetry_(io) {}

// Every connection goes before the sessions' shared state: a late answer
// finds its connection closed and reports to nobody.
RigctlServer::~RigctlServer() {
  self_.End();
  for (const std::shared_ptr<RigctlConnection>& connection : connections_) {
    connection->Disown();
    connection->Abort();
  }
}

bool RigctlServer::Listen(const ListenAddress& address, std::string* error) {
  if (!Open(acceptor_, {address.host, address.port}, error)) return false;
  ipv6Error_.clear();
  if (address.alsoIpv6Loopback) {
    const asio::ip::tcp::endpoint loopback(asio::ip::address_v6::loopback(),
                                           acceptor_.local_endpoint().port());
    if (Open(ipv6Loopback_, loopback, &ipv6Error_)) Accept(ipv6Loopback_);
  }
  Accept(acceptor_);
  return true;
}

ListenAddress RigctlServer::address() const {
  ListenAddress address;
  asio::error_code failed;
  const asio::ip::tcp::endpoint local = acceptor_.local_endpoint(failed);
  if (failed) return address;
  address.host = local.address();
  address.port = local.port();
  address.alsoIpv6Loopback = ipv6Loopback_.is_open();
  return address;
}

std::string RigctlServer::listeningText() const {
  std::string text = address().Text();
  asio::error_code failed;
  const asio::ip::tcp::endpoint loopback = ipv6Loopback_.local_endpoint(failed);
  if (ipv6Loopback_.is_open() && !failed) {
    text += " and " + EndpointText(loopback.address(), loopback.port());
  }
  return text;
}

std::vector<const RigctlConnection*> RigctlServer::connections() const {
  std::vector<const RigctlConnection*> all;
  for (const std::shared_ptr<RigctlConnection>& connection : connections_) {
    all.push_back(connection.get());
  }
  return all;
}

void RigctlServer::Close() {
  asio::error_code ignored;
  acceptor_.close(ignored);
  ipv6Loopback_.close(ignored);
  acceptRetry_.cancel();
  // A copy: a connection with nothing due finishes inside Close.
  const auto open = connections_;
  for (const std::shared_ptr<RigctlConnection>& connection : open) connection->Close();
}

void RigctlServer::Accept(asio::ip::tcp::acceptor& acceptor) {
  acceptor.async_accept([this, self = self_.handle(), &acceptor](
                            const asio::error_code& failed, asio::ip::tcp::socket socket) {
    if (self.expired() || !acceptor.is_open()) return;
    if (!failed) {
      Admit(std::move(socket));
      Accept(acceptor);
      return;
    }
    acceptRetry_.expires_after(kAcceptRetry);
    acceptRetry_.async_wait([this, self, &acceptor](const asio::error_code& cancelled) {
      if (!cancelled && !self.expired() && acceptor.is_open()) Accept(acceptor);
    });
  });
}

void RigctlServer::Admit(asio::ip::tcp::socket socket) {
  auto connection = std::make_shared<RigctlConnection>(std::move(socket), target_, modes_);
  if (clients_ >= kMaxClients && !MakeRoom(*connection)) {
    const std::string peer = connection->peer();
    connection.reset();  // closes the socket
    if (events_.clientRefused) events_.clientRefused(peer);
    return;
  }
  connections_.push_back(connection);
  ++clients_;
  if (events_.clientConnected) events_.clientConnected(connection->peer());
  if (events_.clientCountChanged) events_.clientCountChanged(clients_);
  connection->Start([this](RigctlConnection& finished) { Forget(finished); });
}

// First the clients that have gone leave: one may not have been noticed
// yet, its end unread while the loop turned to the newcomer first. If that
// frees no place, the client silent longest goes, unless its set waits.
bool RigctlServer::MakeRoom(const RigctlConnection& newcomer) {
  for (const std::shared_ptr<RigctlConnection>& connection : connections_) connection->Poll();
  if (clients_ < kMaxClients) return true;
  RigctlConnection* quietest = nullptr;
  for (const std::shared_ptr<RigctlConnection>& connection : connections_) {
    // A finished one only waits to be let go of.
    if (connection.get() == &newcomer || !connection->isActive() || connection->setPending()) {
      continue;
    }
    if (quietest == nullptr || connection->lastHeard() < quietest->lastHeard()) {
      quietest = connection.get();
    }
  }
  if (quietest == nullptr) return false;
  if (events_.clientReplaced) events_.clientReplaced(quietest->peer(), newcomer.peer());
  quietest->Abort();
  return true;
}

// Let go of on the next turn, not here: the connection may be inside a call
// from this server's own loop over its connections.
void RigctlServer::Forget(RigctlConnection& connection) {
  --clients_;
  if (events_.clientDisconnected) events_.clientDisconnected(connection.peer());
  if (events_.clientCountChanged) events_.clientCountChanged(clients_);
  asio::post(io_, [self = self_.handle()] {
    if (RigctlServer* server = self.Lock()) server->LetGoOfFinished();
  });
}

void RigctlServer::LetGoOfFinished() {
  connections_.remove_if(
      [](const std::shared_ptr<RigctlConnection>& connection) { return !connection->isActive(); });
}

}  // namespace ics307
