#pragma once

#include <asio/ip/tcp.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rigctl/RigctlSession.h"

namespace ics307 {

class RigTarget;

// One client of the rigctld server: carries bytes between its socket and its
// RigctlSession without ever blocking, on the thread that runs the server's
// io_context. A client that sends faster than it reads is no longer read
// from once kMaxUnsentBytes of replies wait for it and kReadAheadBytes of its
// commands wait for the session, so TCP makes that client wait and the
// server's memory stays bounded; every other client carries on. The
// read-ahead also lets a connection notice a client that has gone while its
// session takes no input.
//
// A client that ends its sending (a half-close) still gets the reply to
// every command it sent before, then the connection closes, as rigctld
// does: the end of input is only news, and the sending side stays open until
// the replies are out. A connection that the session or the server closes
// sends what is due, ends its sending and takes what the client had sent
// meanwhile, so the system does not answer the unread bytes with a reset
// that could cost the client its last replies.
//
// The socket is read and written when it is ready (async_wait), never with
// a read of its own pending, so the session decides how much is taken.
class RigctlConnection : public std::enable_shared_from_this<RigctlConnection> {
 public:
  static constexpr std::int64_t kMaxUnsentBytes = 64 * 1024;
  static constexpr std::int64_t kReadChunkBytes = 4096;
  static constexpr std::size_t kReadAheadBytes = 16 * 1024;

  // Told once, when the connection has closed from either side.
  using Finished = std::function<void(RigctlConnection&)>;

  // Takes over `socket`, a connected TCP socket. Nothing is read before Start.
  RigctlConnection(asio::ip::tcp::socket socket, RigTarget& target, RigModeState& modes);
  ~RigctlConnection();
  RigctlConnection(const RigctlConnection&) = delete;
  RigctlConnection& operator=(const RigctlConnection&) = delete;

  // Starts serving; `finished` may come from in here, as the client may
  // have gone already. The owner holds the connection as a shared_ptr.
  void Start(Finished finished);

  // "127.0.0.1:53422", "[::1]:53422"
  const std::string& peer() const { return peer_; }
  // Replies the client has not taken yet, bytes.
  std::int64_t unsentBytes() const { return static_cast<std::int64_t>(unsent_.size() - sentOffset_); }
  // When the client last sent a byte (or connected, if it never has).
  std::chrono::steady_clock::time_point lastHeard() const { return lastHeard_; }
  // Not finished: still serving, or sending its last replies.
  bool isActive() const { return !finished_; }
  // A set of this client still waits for its transfer.
  bool setPending() const { return session_.setPending(); }
  // Takes what the client has sent, and so notices a client that has gone.
  void Poll() { Pump(); }
  // Finishes the replies already given, then closes.
  void Close();
  // Closes at once, whatever is due.
  void Abort();
  // Nobody is told of the end any more: the owner is going.
  void Disown() { finishedCall_ = {}; }

 private:
  enum class Got { Bytes, Nothing, Ended, Broken };

  void Pump();
  void FeedSession();
  bool SessionTakesInput() const;
  Got Receive(char* buffer, std::size_t size, std::size_t& bytes);
  void Send(const RigctlSession::Output& output);
  void Flush();
  void Finish();
  void DrainAndFinish();
  void UpdateWatches();
  bool Reading() const;

  asio::ip::tcp::socket socket_;
  std::string peer_;
  RigctlSession session_;
  Finished finishedCall_;
  std::string readAhead_;  // received, not yet fed to the session
  std::string unsent_;
  std::size_t sentOffset_ = 0;
  std::chrono::steady_clock::time_point lastHeard_;
  bool started_ = false;
  bool pumping_ = false;
  bool pumpAgain_ = false;
  bool waitingToRead_ = false;
  bool waitingToWrite_ = false;
  bool inputEnded_ = false;  // the client sends nothing more
  bool endGiven_ = false;    // and the session has been told
  bool closing_ = false;     // close once every reply is out
  bool finished_ = false;
};

}  // namespace ics307
