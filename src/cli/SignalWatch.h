#pragma once

#include <chrono>
#include <optional>

#include "cli/ConsoleControlWatch.h"

namespace ics307 {

// SIGINT, SIGTERM and SIGHUP, caught for as long as this object lives. The
// handler only notes the signal: a transfer then stops at its next line
// operation (DTR still low, so the chip latches nothing), the port is closed
// properly (the lock file goes, the lock on the device is let go) and the
// program says what happened. A second signal ends the program at once, in
// case it hangs; a watch that must finish what it does (a sweep leaves the
// chip on a whole word) takes later signals too and changes nothing for
// them. A Windows console's Ctrl+C counts as SIGINT; Ctrl+Break, closing the
// console, logoff and shutdown as SIGTERM (ConsoleControl).
class SignalWatch {
 public:
  // What a signal after the first does.
  enum class Again {
    EndsProgram,  // the system's default: the program ends at once
    Ignored,      // caught as well, and nothing changes: the first one counts
  };

  explicit SignalWatch(Again again = Again::EndsProgram);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The first signal caught since the watch began; 0 for none.
  static int Caught();
  // Waits until `deadline` or, sooner, until a signal is caught (also one
  // caught before the call); returns Caught().
  static int WaitUntil(std::chrono::steady_clock::time_point deadline);
  // "SIGTERM"
  static const char* NameOf(int signal);

 private:
  std::optional<ConsoleControlWatch> console_;
};

}  // namespace ics307
