#pragma once

#include <optional>

#include "cli/ConsoleControlWatch.h"

namespace ics307 {

// SIGINT, SIGTERM and SIGHUP, caught for as long as this object lives. The
// handler only notes the signal: a transfer then stops at its next line
// operation (DTR still low, so the chip latches nothing), the port is closed
// properly (the lock file goes, the lock on the device is let go) and the
// program says what happened. A second signal ends the program at once, in
// case it hangs. A Windows console's Ctrl+C counts as SIGINT; Ctrl+Break,
// closing the console, logoff and shutdown as SIGTERM (ConsoleControl).
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The first signal caught since the watch began; 0 for none.
  static int Caught();
  // "SIGTERM"
  static const char* NameOf(int signal);

 private:
  std::optional<ConsoleControlWatch> console_;
};

}  // namespace ics307
