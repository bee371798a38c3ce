#include "cli/SignalWake.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace ics307 {
namespace {

// The pipe's ends; -1 while closed. Atomic and lock-free, so a handler may read them.
std::atomic<int> gRead{-1};
std::atomic<int> gWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

void SignalWake::Open() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // Wait then polls nothing and sleeps
  gRead = ends[0];
  gWrite = ends[1];
}

void SignalWake::Close() {
  const int read = gRead.exchange(-1);
  const int write = gWrite.exchange(-1);
  if (read >= 0) ::close(read);
  if (write >= 0) ::close(write);
}

void SignalWake::Notify() {
  const int saved = errno;
  if (const int write = gWrite.load(); write >= 0) {
    const char byte = 1;
    // A full pipe has a byte waiting already: the wake is set.
    const ssize_t written = ::write(write, &byte, 1);
    (void)written;
  }
  errno = saved;
}

void SignalWake::Wait(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return;
  // Rounded up, so the wait does not end before the deadline.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  const int timeout = ms > 60'000 ? 60'000 : static_cast<int>(ms);
  // The byte stays in the pipe: every later wait returns at once too.
  pollfd watched{gRead.load(), POLLIN, 0};
  if (watched.fd < 0) {
    ::poll(nullptr, 0, timeout);
    return;
  }
  ::poll(&watched, 1, timeout);  // EINTR: a signal came, and the caller looks
}

}  // namespace ics307
