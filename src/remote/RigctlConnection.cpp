#include "remote/RigctlConnection.h"

#include <QSocketNotifier>

#include <algorithm>

#include "remote/ListenAddress.h"

namespace ics307 {
namespace {

// What a closing connection takes of the client's bytes at most before it
// closes: enough for any pipeline a real client sends after `q`.
constexpr std::size_t kMaxDrainBytes = 1024 * 1024;

}  // namespace

RigctlConnection::RigctlConnection(qintptr descriptor, RigTarget& target, RigModeState& modes,
                                   QObject* parent)
    : QObject(parent),
      socket_(descriptor),
      readable_(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)),
      writable_(new QSocketNotifier(descriptor, QSocketNotifier::Write, this)),
      peer_(EndpointText(socket_.peerAddress(), socket_.peerPort())),
      session_(target, modes,
               [this] {
                 Send(session_.Take());
                 Pump();
               }),
      lastHeard_(std::chrono::steady_clock::now()) {
  readable_->setEnabled(false);
  writable_->setEnabled(false);
  connect(readable_, &QSocketNotifier::activated, this, &RigctlConnection::Pump);
  connect(writable_, &QSocketNotifier::activated, this, [this] {
    Flush();
    Pump();
  });
}

// The notifiers go before the descriptor they watch.
RigctlConnection::~RigctlConnection() {
  delete readable_;
  delete writable_;
}

void RigctlConnection::Start() {
  started_ = true;
  Pump();
}

bool RigctlConnection::Reading() const {
  return started_ && !finished_ && !closing_ && !inputEnded_ && readAhead_.size() < kReadAheadBytes;
}

bool RigctlConnection::SessionTakesInput() const {
  return !finished_ && !closing_ && !session_.readPaused() && unsentBytes() < kMaxUnsentBytes;
}

// A reply can come back in here (a set the target answers at once, a
// connection that closes), so one Pump runs at a time and a nested call
// only asks for another round.
void RigctlConnection::Pump() {
  if (pumping_) {
    pumpAgain_ = true;
    return;
  }
  pumping_ = true;
  do {
    pumpAgain_ = false;
    FeedSession();
    while (Reading()) {
      char chunk[kReadChunkBytes];
      const NativeSocket::Result got = socket_.Receive(chunk, sizeof chunk);
      if (got.status == NativeSocket::Status::Done) {
        lastHeard_ = std::chrono::steady_clock::now();
        readAhead_.append(chunk, got.bytes);
      } else if (got.status == NativeSocket::Status::Ended) {
        inputEnded_ = true;
      } else if (got.status == NativeSocket::Status::Failed) {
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
    const NativeSocket::Result sent =
        socket_.Send(unsent_.data() + sentOffset_, unsent_.size() - sentOffset_);
    if (sent.status == NativeSocket::Status::Failed) return Abort();
    if (sent.status != NativeSocket::Status::Done) break;
    sentOffset_ += sent.bytes;
  }
  if (unsentBytes() == 0) {
    unsent_.clear();
    sentOffset_ = 0;
    if (closing_) return DrainAndFinish();
  } else if (sentOffset_ > kMaxUnsentBytes) {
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
    socket_.ShutdownSending();
    std::size_t drained = 0;
    char chunk[kReadChunkBytes];
    while (drained < kMaxDrainBytes) {
      const NativeSocket::Result got = socket_.Receive(chunk, sizeof chunk);
      if (got.status != NativeSocket::Status::Done) break;
      drained += got.bytes;
    }
  }
  Finish();
}

void RigctlConnection::Abort() { Finish(); }

void RigctlConnection::Finish() {
  if (finished_) return;
  finished_ = true;
  closing_ = true;
  readable_->setEnabled(false);
  writable_->setEnabled(false);
  socket_.Close();
  emit finished(this);
  deleteLater();
}

void RigctlConnection::UpdateWatches() {
  if (finished_ || pumping_) return;
  readable_->setEnabled(Reading());
  writable_->setEnabled(unsentBytes() > 0);
}

}  // namespace ics307
