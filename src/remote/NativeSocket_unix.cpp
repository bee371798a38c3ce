#include "remote/NativeSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ics307 {
namespace {

int Fd(qintptr descriptor) { return static_cast<int>(descriptor); }

NativeSocket::Result Outcome(ssize_t n, int error) {
  using Status = NativeSocket::Status;
  if (n > 0) return {Status::Done, static_cast<std::size_t>(n), {}};
  if (n == 0) return {Status::Ended, 0, {}};
  if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) return {Status::WouldBlock, 0, {}};
  return {Status::Failed, 0, std::strerror(error)};
}

}  // namespace

NativeSocket::NativeSocket(qintptr descriptor) : descriptor_(descriptor) {
  const int fd = Fd(descriptor_);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0) {
    peerAddress_ = QHostAddress(reinterpret_cast<const sockaddr*>(&peer));
    if (peer.ss_family == AF_INET6) {
      peerPort_ = ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
    } else if (peer.ss_family == AF_INET) {
      peerPort_ = ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port);
    }
  }
}

NativeSocket::~NativeSocket() { Close(); }

NativeSocket::Result NativeSocket::Receive(char* buffer, std::size_t size) {
  if (!isOpen()) return {Status::Failed, 0, "the socket is closed"};
  const ssize_t n = ::recv(Fd(descriptor_), buffer, size, 0);
  return Outcome(n, errno);
}

NativeSocket::Result NativeSocket::Send(const char* data, std::size_t size) {
  if (!isOpen()) return {Status::Failed, 0, "the socket is closed"};
  const ssize_t n = ::send(Fd(descriptor_), data, size, MSG_NOSIGNAL);
  if (n == 0 && size > 0) return {Status::WouldBlock, 0, {}};
  return Outcome(n, errno);
}

void NativeSocket::ShutdownSending() {
  if (isOpen()) ::shutdown(Fd(descriptor_), SHUT_WR);
}

void NativeSocket::Close() {
  if (!isOpen()) return;
  ::close(Fd(descriptor_));
  descriptor_ = kClosed;
}

}  // namespace ics307
