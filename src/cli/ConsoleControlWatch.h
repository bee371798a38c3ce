#pragma once

#include <functional>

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
// A POSIX system sends signals instead (StopSignal, SignalWatch); there the
// watch does nothing. One at a time per process.
class ConsoleControlWatch {
 public:
  explicit ConsoleControlWatch(std::function<bool(int signal)> stopRequested);
  ~ConsoleControlWatch();
  ConsoleControlWatch(const ConsoleControlWatch&) = delete;
  ConsoleControlWatch& operator=(const ConsoleControlWatch&) = delete;
};

}  // namespace ics307
