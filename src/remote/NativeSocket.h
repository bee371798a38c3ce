#pragma once

#include <QHostAddress>
#include <QtGlobal>

#include <cstddef>
#include <string>

namespace ics307 {

// One accepted TCP connection as the system's own descriptor, non-blocking,
// closed with this object. The server reads and writes it itself because
// QTcpSocket closes a socket outright as soon as the peer ends its sending:
// a client that sends its commands and then half-closes (`printf ... | socat
// - TCP:...`) would lose every reply still due. Here the end of input is
// only news, and the sending side stays open until the replies are out.
class NativeSocket {
 public:
  enum class Status {
    Done,        // `bytes` moved
    WouldBlock,  // nothing now; the socket notifier says when to try again
    Ended,       // receiving: the peer will send nothing more
    Failed,      // the connection is broken (reset by the peer); `error` says why
  };
  struct Result {
    Status status = Status::Done;
    std::size_t bytes = 0;
    std::string error;
  };

  // Takes over `descriptor` (a connected TCP socket) and makes it non-blocking.
  explicit NativeSocket(qintptr descriptor);
  ~NativeSocket();
  NativeSocket(const NativeSocket&) = delete;
  NativeSocket& operator=(const NativeSocket&) = delete;

  qintptr descriptor() const { return descriptor_; }
  bool isOpen() const { return descriptor_ != kClosed; }
  QHostAddress peerAddress() const { return peerAddress_; }
  quint16 peerPort() const { return peerPort_; }

  Result Receive(char* buffer, std::size_t size);
  // Never raises SIGPIPE: a peer that has gone is a Failed result.
  Result Send(const char* data, std::size_t size);
  // Sends the end of this side's output; receiving goes on.
  void ShutdownSending();
  void Close();

 private:
  static constexpr qintptr kClosed = -1;

  qintptr descriptor_ = kClosed;
  QHostAddress peerAddress_;
  quint16 peerPort_ = 0;
};

}  // namespace ics307
