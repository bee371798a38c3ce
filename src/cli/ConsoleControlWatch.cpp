#include "cli/ConsoleControlWatch.h"

#include <mutex>
#include <utility>

namespace ics307 {
namespace {

// The handler runs on a thread of its own; the lock keeps the watch's
// function from going while it runs there.
std::mutex gMutex;
std::function<bool(int)> gStopRequested;  // empty while no watch lives

}  // namespace

ConsoleControlWatch::ConsoleControlWatch(std::function<bool(int)> stopRequested) {
  {
    const std::lock_guard lock(gMutex);
    gStopRequested = std::move(stopRequested);
  }
  Register();
}

ConsoleControlWatch::~ConsoleControlWatch() {
  Unregister();
  const std::lock_guard lock(gMutex);
  gStopRequested = nullptr;
}

ConsoleControlWatch::Answer ConsoleControlWatch::Deliver(ConsoleControl request) {
  {
    const std::lock_guard lock(gMutex);
    if (!gStopRequested || !gStopRequested(StopSignalFor(request))) return Answer::LeftToSystem;
  }
  return EndsWhenHandled(request) ? Answer::TakenHoldOn : Answer::Taken;
}

}  // namespace ics307
