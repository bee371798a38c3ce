#include "LoopbackClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

namespace ics307 {
namespace {

// Only a hang guard: every wait ends as soon as its condition holds.
constexpr auto kGuard = std::chrono::seconds(20);

std::function<void()>& Turn() {
  static std::function<void()> turn;
  return turn;
}

}  // namespace

LoopbackClient::LoopbackClient(std::uint16_t port, Family family) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (family == Family::Ipv4) {
    auto& address = reinterpret_cast<sockaddr_in&>(storage);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof address;
  } else {
    auto& address = reinterpret_cast<sockaddr_in6&>(storage);
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    address.sin6_addr = in6addr_loopback;
    length = sizeof address;
  }
  fd_ = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // On loopback the kernel completes the handshake itself; the server
  // accepts it from its backlog when its event loop turns.
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
    Close();
    return;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

LoopbackClient::~LoopbackClient() { Close(); }

void LoopbackClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LoopbackClient::Ipv6LoopbackAvailable() {
  const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

std::uint16_t LoopbackClient::localPort() const {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
  if (storage.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
}

void LoopbackClient::ShutdownSending() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

std::size_t LoopbackClient::TrySend(std::string_view bytes) {
  if (fd_ < 0 || bytes.empty()) return 0;
  const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void LoopbackClient::Send(std::string_view bytes) {
  SpinUntil([&] {
    bytes.remove_prefix(TrySend(bytes));
    return bytes.empty() || fd_ < 0;
  });
}

void LoopbackClient::TurnWith(std::function<void()> turn) { Turn() = std::move(turn); }

void LoopbackClient::Spin() {
  if (Turn()) Turn()();
  if (fd_ >= 0) {
    pollfd p{fd_, POLLIN, 0};
    ::poll(&p, 1, 1);
  }
  Collect();
}

bool LoopbackClient::SpinUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kGuard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Spin();
  }
  return true;
}

void LoopbackClient::Collect() {
  while (fd_ >= 0 && !closed_ && reading_) {
    char buffer[65536];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n > 0) {
      received_.append(buffer, static_cast<std::size_t>(n));
      // Acknowledge at once: a server that writes a reply in pieces (rigctld)
      // would otherwise wait for the delayed acknowledgement of the first.
      const int on = 1;
      ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      closed_ = true;
    } else {
      return;
    }
  }
}

std::string LoopbackClient::Read(std::size_t count) {
  SpinUntil([&] { return received_.size() >= count || closed_ || fd_ < 0; });
  const std::string out = received_.substr(0, count);
  received_.erase(0, out.size());
  return out;
}

std::string LoopbackClient::ReadLine() {
  SpinUntil([&] { return received_.find('\n') != std::string::npos || closed_ || fd_ < 0; });
  const std::size_t end = received_.find('\n');
  const std::string out = received_.substr(0, end == std::string::npos ? end : end + 1);
  received_.erase(0, out.size());
  return out;
}

std::string LoopbackClient::TakeReceived() {
  Spin();
  std::string out;
  out.swap(received_);
  return out;
}

std::string LoopbackClient::ReadUntilClosed() {
  SpinUntil([&] { return closed_ || fd_ < 0; });
  std::string out;
  out.swap(received_);
  return out;
}

}  // namespace ics307
