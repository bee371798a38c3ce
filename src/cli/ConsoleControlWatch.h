#pragma once

#include <functional>

#include "cli/ConsoleControl.h"

namespace ics307 {

// Hands the requests to stop that a Windows console sends (Ctrl+C,
// Ctrl+Break, closing the window, logoff, shutdown) to `stopRequested` as the
// signal each stands for (StopSignalFor), for as long as the watch lives.
// `stopRequested` runs on the thread Windows makes for the request and
// returns whether the program takes it; a request it does not take gets the
// system's default, which ends the process at once (a second Ctrl+C while a
// stop hangs). After a close, logoff or shutdown that it took, the handler
// holds on (up to kConsoleStopGraceMs) so that the program's main thread can
// finish its clean stop and end the process with its own exit code; Windows
// would end it the moment the handler returned.
// A POSIX system sends signals instead (StopSignal, SignalWatch) and never
// calls Deliver. One watch at a time per process.
class ConsoleControlWatch {
 public:
  explicit ConsoleControlWatch(std::function<bool(int signal)> stopRequested);
  ~ConsoleControlWatch();
  ConsoleControlWatch(const ConsoleControlWatch&) = delete;
  ConsoleControlWatch& operator=(const ConsoleControlWatch&) = delete;

  enum class Answer {
    LeftToSystem,  // no watch, or not taken: the system ends the process
    Taken,         // the program stops by itself
    TakenHoldOn,   // taken; the handler must not return before the program ends
  };
  // What the console's handler does with `request`: hands it to the living
  // watch. Safe on any thread.
  static Answer Deliver(ConsoleControl request);

 private:
  // The system's side: the handler in and out (nothing on POSIX).
  static void Register();
  static void Unregister();
};

}  // namespace ics307
