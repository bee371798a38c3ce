#include "cli/StopSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <asio/posix/stream_descriptor.hpp>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <utility>

namespace ics307 {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler may only do async-signal-safe things: it writes the
// signal's number as one byte into a pipe whose other end the io_context
// watches (the self-pipe trick).
int gPipe[2] = {-1, -1};
struct sigaction gOld[std::size(kStopSignals)] {};

extern "C" void OnStopSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  const ssize_t written = ::write(gPipe[1], &byte, 1);  // full pipe: a stop is pending anyway
  (void)written;
  errno = saved;
}

// The first signal that came; 0 for none.
int Drain() {
  int first = 0;
  char buffer[64];
  for (ssize_t n; (n = ::read(gPipe[0], buffer, sizeof buffer)) > 0;) {
    if (first == 0) first = buffer[0];
  }
  return first;
}

}  // namespace

struct StopSignal::Watch {
  Watch(asio::io_context& io, std::function<void(int)> told)
      : readEnd(io), stopRequested(std::move(told)) {}

  void Await() {
    readEnd.async_wait(asio::posix::stream_descriptor::wait_read,
                       [this](const asio::error_code& failed) {
                         if (failed) return;  // cancelled: the watch is going
                         if (const int signal = Drain(); signal != 0) stopRequested(signal);
                         Await();
                       });
  }

  asio::posix::stream_descriptor readEnd;  // gPipe[0], not owned: released before it is closed
  std::function<void(int)> stopRequested;
};

StopSignal::StopSignal(asio::io_context& io, std::function<void(int)> stopRequested) {
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    ::sigaction(kStopSignals[i], &action, &gOld[i]);
  }
  watch_ = std::make_unique<Watch>(io, std::move(stopRequested));
  watch_->readEnd.assign(gPipe[0]);
  watch_->Await();
}

// The wait still pending ends as cancelled, and finds nothing to call.
StopSignal::~StopSignal() {
  if (gPipe[0] < 0) return;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    ::sigaction(kStopSignals[i], &gOld[i], nullptr);
  }
  if (watch_) {
    asio::error_code ignored;
    watch_->readEnd.cancel(ignored);
    watch_->readEnd.release();
    watch_->stopRequested = [](int) {};
  }
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

}  // namespace ics307
