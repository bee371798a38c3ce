#pragma once

#include <chrono>

namespace ics307 {

// What lets a wait end as soon as a signal is caught (SignalWatch): a
// self-pipe on POSIX, where the handler may only make async-signal-safe
// calls, an event on Windows, whose console handler runs on a thread of its
// own. One per process, open while a SignalWatch lives.
class SignalWake {
 public:
  static void Open();
  static void Close();
  // Safe in a signal handler and on any thread; nothing while not open.
  static void Notify();
  // Returns at `deadline`, once notified (also before the call, since the
  // last Open), or earlier for another reason: the caller looks again.
  static void Wait(std::chrono::steady_clock::time_point deadline);
};

}  // namespace ics307
