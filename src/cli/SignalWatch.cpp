#include "cli/SignalWatch.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <iterator>

namespace ics307 {
namespace {

#ifdef SIGHUP
constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};
#else
constexpr int kWatched[] = {SIGINT, SIGTERM};
#endif

// Written by a signal handler or, on Windows, by the console's handler
// thread; lock-free, so a signal handler may touch it.
std::atomic<int> gCaught{0};
static_assert(std::atomic<int>::is_always_lock_free);
using Handler = void (*)(int);
Handler gPrevious[std::size(kWatched)] = {};

extern "C" void NoteSignal(int signal) {
  int none = 0;
  gCaught.compare_exchange_strong(none, signal);
  // signal() is safe in a handler; the next one takes its default course.
  for (int watched : kWatched) std::signal(watched, SIG_DFL);
}

// The first request from a console is noted like a signal; a later one is
// left to the system, which ends the program at once.
bool NoteConsoleRequest(int signal) {
  if (gCaught.load() != 0) return false;
  NoteSignal(signal);
  return true;
}

}  // namespace

SignalWatch::SignalWatch() {
  gCaught = 0;
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    gPrevious[i] = std::signal(kWatched[i], NoteSignal);
  }
  // Last, so that on Windows its handler comes before the C runtime's
  // (the one behind signal(SIGINT)): the newest handler is asked first.
  console_.emplace(NoteConsoleRequest);
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    std::signal(kWatched[i], gPrevious[i] == SIG_ERR ? SIG_DFL : gPrevious[i]);
  }
}

int SignalWatch::Caught() { return gCaught.load(); }

const char* SignalWatch::NameOf(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
#ifdef SIGHUP
    case SIGHUP: return "SIGHUP";
#endif
#ifdef SIGBREAK
    case SIGBREAK: return "SIGBREAK";
#endif
    default: return "a signal";
  }
}

}  // namespace ics307
