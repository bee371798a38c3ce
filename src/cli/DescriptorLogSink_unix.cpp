#include "cli/DescriptorLogSink.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "cli/StreamLogSink.h"

namespace ics307 {
namespace {

// A reader that has gone makes write fail with EPIPE and raise SIGPIPE,
// which would end the server; on this thread it stays blocked (and the
// pending signal with it, as it is aimed at this thread alone).
void BlockSigpipeOnThisThread() {
  thread_local const bool blocked = [] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return ::pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
  }();
  (void)blocked;
}

}  // namespace

bool DescriptorLogSink::WaitWritable(std::chrono::milliseconds wait) {
  pollfd p{fd_, POLLOUT, 0};
  const int n = ::poll(&p, 1, static_cast<int>(wait.count()));
  return n > 0 || (n < 0 && errno != EINTR);
}

bool DescriptorLogSink::Write(std::string_view line) {
  BlockSigpipeOnThisThread();
  std::string text(line.substr(0, kMaxLineBytes));
  if (line.size() > kMaxLineBytes) text.back() = '\n';
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::unique_ptr<LogSink> StandardErrorSink(std::ostream& err) {
  if (&err != &std::cerr) return std::make_unique<StreamLogSink>(err);
  std::cerr.flush();
  return std::make_unique<DescriptorLogSink>(STDERR_FILENO);
}

}  // namespace ics307
