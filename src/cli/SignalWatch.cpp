#include "cli/SignalWatch.h"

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

volatile std::sig_atomic_t gCaught = 0;
using Handler = void (*)(int);
Handler gPrevious[std::size(kWatched)] = {};

extern "C" void NoteSignal(int signal) {
  if (gCaught == 0) gCaught = signal;
  // signal() is safe in a handler; the next one takes its default course.
  for (int watched : kWatched) std::signal(watched, SIG_DFL);
}

}  // namespace

SignalWatch::SignalWatch() {
  gCaught = 0;
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    gPrevious[i] = std::signal(kWatched[i], NoteSignal);
  }
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    std::signal(kWatched[i], gPrevious[i] == SIG_ERR ? SIG_DFL : gPrevious[i]);
  }
}

int SignalWatch::Caught() { return gCaught; }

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
