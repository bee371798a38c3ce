#include "cli/StopSignal.h"

#include <asio/post.hpp>

#include <mutex>
#include <optional>
#include <utility>

#include "cli/ConsoleControlWatch.h"

namespace ics307 {

struct StopSignal::Watch {
  asio::io_context* io = nullptr;
  std::function<void(int)> stopRequested;
  std::optional<ConsoleControlWatch> console;
};

namespace {

// Windows runs console control handlers on a thread of its own. The request
// is posted to the io_context's thread, which looks the watch up there, where
// it is made and destroyed; the lock keeps the io_context from going while
// the handler posts.
std::mutex gMutex;
StopSignal::Watch* gWatch = nullptr;

// Every request is taken and told, as every signal is on Linux: Ctrl+C as
// SIGINT, Ctrl+Break, a closed console, logoff and shutdown as SIGTERM.
bool Post(int signal) {
  const std::lock_guard lock(gMutex);
  if (gWatch == nullptr) return false;
  asio::post(*gWatch->io, [signal] {
    StopSignal::Watch* watch = nullptr;
    {
      const std::lock_guard inner(gMutex);
      watch = gWatch;
    }
    if (watch != nullptr) watch->stopRequested(signal);
  });
  return true;
}

}  // namespace

StopSignal::StopSignal(asio::io_context& io, std::function<void(int)> stopRequested)
    : watch_(std::make_unique<Watch>()) {
  watch_->io = &io;
  watch_->stopRequested = std::move(stopRequested);
  {
    const std::lock_guard lock(gMutex);
    gWatch = watch_.get();
  }
  watch_->console.emplace(Post);
}

StopSignal::~StopSignal() {
  watch_->console.reset();
  const std::lock_guard lock(gMutex);
  gWatch = nullptr;
}

}  // namespace ics307
