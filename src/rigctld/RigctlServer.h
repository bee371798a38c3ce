#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "rigctld/ListenAddress.h"
#include "rigctl/RigModeState.h"
#include "text/LifeToken.h"

namespace ics307 {

class RigTarget;
class RigctlConnection;

// A rigctld-protocol server (Hamlib's NET rigctl, model 2) on an io_context:
// everything it does runs on the thread that runs that io_context. Every
// client gets its own session; none waits for another, and a slow or idle
// one holds up nobody.
//
// At most kMaxClients are served at once, and a client that has gone frees
// its place at once. When every place is taken, a new client takes the
// place of the one that has been silent longest (nothing received from it
// for the longest time, however short), so a real program always gets in
// and idle connections cannot lock it out; a client whose set still waits
// for its transfer is never the one closed. Only when every client has a
// set waiting is the newcomer closed instead.
class RigctlServer {
 public:
  static constexpr int kMaxClients = 16;

  // Told on the server's thread; peers as "127.0.0.1:53422".
  struct Events {
    std::function<void(const std::string& peer)> clientConnected;
    std::function<void(const std::string& peer)> clientDisconnected;
    // Every place was taken: `closed` (silent longest) made room for `peer`.
    std::function<void(const std::string& closed, const std::string& peer)> clientReplaced;
    // Every place was taken by a client whose set waits: `peer` was closed.
    std::function<void(const std::string& peer)> clientRefused;
    std::function<void(int count)> clientCountChanged;
  };

  RigctlServer(asio::io_context& io, RigTarget& target);
  // Closes every client at once; none reports any more.
  ~RigctlServer();
  RigctlServer(const RigctlServer&) = delete;
  RigctlServer& operator=(const RigctlServer&) = delete;

  // Set before Listen.
  Events& events() { return events_; }

  // False with the system's reason in `error` (port in use, no such
  // address). For localhost it listens on ::1 as well, on the same port,
  // where the system lets it; see ipv6LoopbackError.
  bool Listen(const ListenAddress& address, std::string* error);
  // Where it listens; the port is the one the system chose for port 0.
  ListenAddress address() const;
  // "127.0.0.1:4532", or "127.0.0.1:4532 and [::1]:4532" for localhost.
  std::string listeningText() const;
  // Why a localhost server does not listen on ::1 too; empty when it does
  // or was not asked to.
  const std::string& ipv6LoopbackError() const { return ipv6Error_; }
  int clientCount() const { return clients_; }
  // The connections not yet let go of, closed ones among them.
  std::vector<const RigctlConnection*> connections() const;
  // Stops listening and closes every client after its pending replies.
  void Close();

 private:
  void Accept(asio::ip::tcp::acceptor& acceptor);
  void Admit(asio::ip::tcp::socket socket);
  bool MakeRoom(const RigctlConnection& newcomer);
  void Forget(RigctlConnection& connection);
  void LetGoOfFinished();

  asio::io_context& io_;
  RigTarget& target_;
  RigModeState modes_;  // shared by every client's session
  Events events_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::acceptor ipv6Loopback_;
  asio::steady_timer acceptRetry_;
  std::string ipv6Error_;
  std::list<std::shared_ptr<RigctlConnection>> connections_;
  int clients_ = 0;
  // Ends with this object: a handler still on its way finds nothing to do.
  LifeToken<RigctlServer> self_{this};
};

}  // namespace ics307
