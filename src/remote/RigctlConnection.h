#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <string>

#include "remote/NativeSocket.h"
#include "rigctl/RigctlSession.h"

class QSocketNotifier;

namespace ics307 {

class RigTarget;

// One client of the rigctld server: carries bytes between its socket and its
// RigctlSession without ever blocking. A client that sends faster than it
// reads is no longer read from once kMaxUnsentBytes of replies wait for it
// and kReadAheadBytes of its commands wait for the session, so TCP makes
// that client wait and the server's memory stays bounded; every other client
// carries on. The read-ahead also lets a connection notice a client that
// has gone while its session takes no input.
//
// A client that ends its sending (a half-close) still gets the reply to
// every command it sent before, then the connection closes, as rigctld
// does. A connection that the session or the server closes sends what is
// due, ends its sending and takes what the client had sent meanwhile, so the
// system does not answer the unread bytes with a reset that could cost the
// client its last replies.
class RigctlConnection : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMaxUnsentBytes = 64 * 1024;
  static constexpr qint64 kReadChunkBytes = 4096;
  static constexpr std::size_t kReadAheadBytes = 16 * 1024;

  // Takes over `descriptor`, a connected TCP socket. Nothing is read before Start.
  RigctlConnection(qintptr descriptor, RigTarget& target, RigModeState& modes,
                   QObject* parent = nullptr);
  ~RigctlConnection() override;

  // Starts serving; the owner has connected `finished` by then, as the
  // client may have gone already (then `finished` comes from in here).
  void Start();

  // "127.0.0.1:53422", "[::1]:53422"
  const QString& peer() const { return peer_; }
  // Replies the client has not taken yet, bytes.
  qint64 unsentBytes() const { return static_cast<qint64>(unsent_.size() - sentOffset_); }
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

 signals:
  // The connection has closed, from either side; it deletes itself later.
  void finished(ics307::RigctlConnection* connection);

 private:
  void Pump();
  void FeedSession();
  bool SessionTakesInput() const;
  void Send(const RigctlSession::Output& output);
  void Flush();
  void Finish();
  void DrainAndFinish();
  void UpdateWatches();
  bool Reading() const;

  NativeSocket socket_;
  QSocketNotifier* readable_;
  QSocketNotifier* writable_;
  QString peer_;
  RigctlSession session_;
  std::string readAhead_;  // received, not yet fed to the session
  std::string unsent_;
  std::size_t sentOffset_ = 0;
  std::chrono::steady_clock::time_point lastHeard_;
  bool started_ = false;
  bool pumping_ = false;
  bool pumpAgain_ = false;
  bool inputEnded_ = false;  // the client sends nothing more
  bool endGiven_ = false;    // and the session has been told
  bool closing_ = false;     // close once every reply is out
  bool finished_ = false;
};

}  // namespace ics307
