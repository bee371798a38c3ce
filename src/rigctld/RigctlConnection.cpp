#include "rigctld/RigctlConnection.h"

#include <asio/error.hpp>

#include <algorithm>
#include <utility>

#include "rigctld/ListenAddress.h"

namespace ics307 {
namespace {

// What a closing connection takes of the client's bytes at most before it
// closes: enough for any pipeline a real client sends after `q`.
constexpr std::size_t kMaxDrainBytes = 1024 * 1024;

std::string PeerText(const asio::ip::tcp::socket& socket) {
  asio::error_code failed;
  const asio::ip::tcp::endpoint peer = socket.remote_endpoint(failed);
  return failed ? std::string("an unknown peer") : EndpointText(peer.address(), peer.port());
}

}  // namespace

RigctlConnection::RigctlConnection(asio::ip::tcp::socket socket, RigTarget& target,
                                   RigModeState& modes)
    : socket_(std::move(socket)),
      peer_(PeerText(socket_)),
      session_(target, modes,
               [this] {
                 // A late answer for a connection that has closed: nothing is due.
                 if (finished_) return;
                 Send(session_.Take());
                 Pump();
               }),
      lastHeard_(std::chrono::steady_clock::now()) {
  asio::error_code ignored;
  socket_.non_blocking(true, ignored);
}

RigctlConnection::~RigctlConnection() = default;

void RigctlConnection::Start(Finished finished) {
  finishedCall_ = std::move(finished);
  started_ = true;
  Pump();
}

bool RigctlConnection::Reading() const {
  return started_ && !finished_ && !closing_ && !inputEnded_ && readAhead_.size() < kReadAheadBytes;
}

bool RigctlConnection::SessionTakesInput() const {
  return !finished_ && !closing_ && !session_.readPaused() && unsentBytes() < kMaxUnsentBytes;
}

RigctlConnection::Got RigctlConnection::Receive(char* buffer, std::size_t size,
                                                std::size_t& bytes) {
  asio::error_code failed;
  bytes = socket_.read_some(asio::buffer(buffer, size), failed);
  if (!failed) return bytes > 0 ? Got::Bytes : Got::Nothing;
  if (failed == asio::error::eof) return Got::Ended;
  if (failed == asio::error::would_block || failed == asio::error::try_again ||
      failed == asio::error::interrupted) {
    return Got::Nothing;
  }
  return Got::Broken;
}

// A reply can come back in here (a set the target answers at once, a
// connection that closes), so one Pump runs at a time and a nested call
// only asks for another round.
void RigctlConnection::Pump() {
  if (pumping_) {
    pumpAgain_ = true;
    return;
  }
  // Finish may let the owner drop its share while this call still runs.
  const std::shared_ptr<RigctlConnection> keep = weak_from_this().lock();
  pumping_ = true;
  do {
    pumpAgain_ = false;
    FeedSession();
    while (Reading()) {
      char chunk[kReadChunkBytes];
      std::size_t bytes = 0;
      const Got got = Receive(chunk, sizeof chunk, bytes);
      if (got == Got::Bytes) {
        lastHeard_ = std::chrono::steady_clock::now();
        readAhead_.append(chunk, bytes);
      } else if (got == Got::Ended) {
        inputEnded_ = true;
      } else if (got == Got::Broken) {
        Abort();
      } else {
        break;
      }
      FeedSession();
    }
  } while (pumpAgain_ && !finished_);
  pumping_ = false;
  UpdateWatches();
}

// What has been read, as far as the session takes it now; once all of it
// is in, the end of the input, if it has come.
void RigctlConnection::FeedSession() {
  while (started_ && SessionTakesInput()) {
    if (!readAhead_.empty()) {
      const std::size_t n = std::min<std::size_t>(readAhead_.size(), kReadChunkBytes);
      const std::string piece = readAhead_.substr(0, n);
      readAhead_.erase(0, n);
      Send(session_.Feed(piece));
    } else if (inputEnded_ && !endGiven_) {
      endGiven_ = true;
      Send(session_.EndOfInput());
    } else {
      break;
    }
  }
}

void RigctlConnection::Send(const RigctlSession::Output& output) {
  if (finished_) return;
  if (!output.reply.empty()) {
    unsent_ += output.reply;
    Flush();
  }
  if (output.close) Close();
}

void RigctlConnection::Flush() {
  while (!finished_ && unsentBytes() > 0) {
    asio::error_code failed;
    const std::size_t sent = socket_.write_some(
        asio::buffer(unsent_.data() + sentOffset_, unsent_.size() - sentOffset_), failed);
    if (failed == asio::error::would_block || failed == asio::error::try_again ||
        failed == asio::error::interrupted) {
      break;
    }
    if (failed) return Abort();
    if (sent == 0) break;
    sentOffset_ += sent;
  }
  if (unsentBytes() == 0) {
    unsent_.clear();
    sentOffset_ = 0;
    if (closing_) return DrainAndFinish();
  } else if (sentOffset_ > static_cast<std::size_t>(kMaxUnsentBytes)) {
    // Drop what went out, now and then, not on every partial send.
    unsent_.erase(0, sentOffset_);
    sentOffset_ = 0;
  }
  UpdateWatches();
}

void RigctlConnection::Close() {
  if (finished_ || closing_) return;
  closing_ = true;
  Flush();
}

// Every reply is out. A client that still sends gets the end of the output
// first, and what it sent is read away, so that closing does not make the
// system answer unread bytes with a reset.
void RigctlConnection::DrainAndFinish() {
  if (!inputEnded_) {
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    std::size_t drained = 0;
    char chunk[kReadChunkBytes];
    while (drained < kMaxDrainBytes) {
      std::size_t bytes = 0;
      if (Receive(chunk, sizeof chunk, bytes) != Got::Bytes) break;
      drained += bytes;
    }
  }
  Finish();
}

void RigctlConnection::Abort() { Finish(); }

// The waits still pending end as cancelled; they hold their own share.
void RigctlConnection::Finish() {
  if (finished_) return;
  finished_ = true;
  closing_ = true;
  asio::error_code ignored;
  socket_.close(ignored);
  if (const Finished call = std::exchange(finishedCall_, {})) call(*this);
}

void RigctlConnection::UpdateWatches() {
  if (finished_ || pumping_) return;
  const std::shared_ptr<RigctlConnection> self = weak_from_this().lock();
  if (!self) return;  // not owned yet: nothing can be waited for
  if (Reading() && !waitingToRead_) {
    waitingToRead_ = true;
    socket_.async_wait(asio::ip::tcp::socket::wait_read, [self](const asio::error_code& failed) {
      self->waitingToRead_ = false;
      if (!failed) self->Pump();
    });
  }
  if (unsentBytes() > 0 && !waitingToWrite_) {
    waitingToWrite_ = true;
    socket_.async_wait(asio::ip::tcp::socket::wait_write, [self](const asio::error_code& failed) {
      self->waitingToWrite_ = false;
      if (failed) return;
      self->Flush();
      self->Pump();
    });
  }
}

}  // namespace ics307
