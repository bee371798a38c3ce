// The benchmarks run ics307 serve and the window on emulated or interposed
// ports, and both record the frequency they programmed in the user's
// settings file, from which serve starts the next time. A folder in the
// build tree stands in for the user's, so running the benchmarks on a bench
// never moves where a real chip starts. Set before main, so every child
// process inherits it.
#include <cstdlib>

namespace {

const bool kConfigHomeSet = [] {
  return ::setenv("XDG_CONFIG_HOME", ICS307_BENCH_CONFIG_HOME, 1) == 0;
}();

}  // namespace
