#include "remote/NativeSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

namespace ics307 {
namespace {

SOCKET Handle(qintptr descriptor) { return static_cast<SOCKET>(descriptor); }

int Length(std::size_t size) {
  constexpr std::size_t kMost = 1 << 30;
  return static_cast<int>(size < kMost ? size : kMost);
}

std::string ErrorText(int error) {
  char text[256] = {};
  const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(error), 0, text, sizeof text,
                                   nullptr);
  std::string message(text, n);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message.empty() ? "Windows socket error " + std::to_string(error) : message;
}

NativeSocket::Result Outcome(int n) {
  using Status = NativeSocket::Status;
  if (n > 0) return {Status::Done, static_cast<std::size_t>(n), {}};
  if (n == 0) return {Status::Ended, 0, {}};
  const int error = ::WSAGetLastError();
  if (error == WSAEWOULDBLOCK || error == WSAEINTR) return {Status::WouldBlock, 0, {}};
  return {Status::Failed, 0, ErrorText(error)};
}

}  // namespace

NativeSocket::NativeSocket(qintptr descriptor) : descriptor_(descriptor) {
  u_long nonBlocking = 1;
  ::ioctlsocket(Handle(descriptor_), FIONBIO, &nonBlocking);
  sockaddr_storage peer{};
  int length = sizeof peer;
  if (::getpeername(Handle(descriptor_), reinterpret_cast<sockaddr*>(&peer), &length) == 0) {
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
  return Outcome(::recv(Handle(descriptor_), buffer, Length(size), 0));
}

NativeSocket::Result NativeSocket::Send(const char* data, std::size_t size) {
  if (!isOpen()) return {Status::Failed, 0, "the socket is closed"};
  const int n = ::send(Handle(descriptor_), data, Length(size), 0);
  if (n == 0 && size > 0) return {Status::WouldBlock, 0, {}};
  return Outcome(n);
}

void NativeSocket::ShutdownSending() {
  if (isOpen()) ::shutdown(Handle(descriptor_), SD_SEND);
}

void NativeSocket::Close() {
  if (!isOpen()) return;
  ::closesocket(Handle(descriptor_));
  descriptor_ = kClosed;
}

}  // namespace ics307
