#include "cli/StopSignal.h"

#include <windows.h>

#include <asio/post.hpp>

#include <csignal>
#include <mutex>
#include <utility>

namespace ics307 {

struct StopSignal::Watch {
  asio::io_context* io = nullptr;
  std::function<void(int)> stopRequested;
};

namespace {

// Windows runs console control handlers on a thread of its own. The request
// is posted to the io_context's thread, which looks the watch up there, where
// it is made and destroyed; the lock keeps the io_context from going while
// the handler posts.
std::mutex gMutex;
StopSignal::Watch* gWatch = nullptr;

}  // namespace

namespace {

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  const std::lock_guard lock(gMutex);
  if (gWatch == nullptr) return FALSE;
  const int signal = event == CTRL_C_EVENT ? SIGINT : SIGBREAK;
  asio::post(*gWatch->io, [signal] {
    StopSignal::Watch* watch = nullptr;
    {
      const std::lock_guard inner(gMutex);
      watch = gWatch;
    }
    if (watch != nullptr) watch->stopRequested(signal);
  });
  return TRUE;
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
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopSignal::~StopSignal() {
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  const std::lock_guard lock(gMutex);
  gWatch = nullptr;
}

}  // namespace ics307
