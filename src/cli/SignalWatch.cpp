#include "cli/SignalWatch.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <iterator>

#include "cli/SignalWake.h"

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
// Whether a later signal is caught too (SignalWatch::Again::Ignored).
std::atomic<bool> gKeepCatching{false};
static_assert(std::atomic<bool>::is_always_lock_free);
using Handler = void (*)(int);
Handler gPrevious[std::size(kWatched)] = {};

extern "C" void NoteSignal(int signal) {
  int none = 0;
  gCaught.compare_exchange_strong(none, signal);
  SignalWake::Notify();
  if (gKeepCatching.load()) {
    // Some systems reset a handler once it runs: it is put back. signal()
    // is safe in a handler.
    std::signal(signal, NoteSignal);
    return;
  }
  // The next one takes its default course.
  for (int watched : kWatched) std::signal(watched, SIG_DFL);
}

// The first request from a console is noted like a signal; a later one is
// left to the system, which ends the program at once.
bool NoteConsoleRequest(int signal) {
  if (gCaught.load() != 0) return gKeepCatching.load();
  NoteSignal(signal);
  return true;
}

}  // namespace

SignalWatch::SignalWatch(Again again) {
  gCaught = 0;
  gKeepCatching = again == Again::Ignored;
  SignalWake::Open();
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    gPrevious[i] = std::signal(kWatched[i], NoteSignal);
  }
  // Last, so that on Windows its handler comes before the C runtime's
  // (the one behind signal(SIGINT)): the newest handler is asked first.
  console_.emplace(NoteConsoleRequest);
}

SignalWatch::~SignalWatch() {
  console_.reset();  // before the wake goes: the console's handler may notify it
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    std::signal(kWatched[i], gPrevious[i] == SIG_ERR ? SIG_DFL : gPrevious[i]);
  }
  SignalWake::Close();
}

int SignalWatch::Caught() { return gCaught.load(); }

int SignalWatch::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  // A signal noted between the look at gCaught and the wait has woken the
  // wake already, so the wait returns at once.
  while (Caught() == 0 && std::chrono::steady_clock::now() < deadline) SignalWake::Wait(deadline);
  return Caught();
}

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
