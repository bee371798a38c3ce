/*
 * Windows side of the wake: Open makes a manual-reset event, Notify sets it from the console's
 * handler thread, and Wait blocks on it until the deadline. Once set, the event stays set, so
 * every later Wait returns at once until Close.
 */
#include "cli/SignalWake.h"

#include <windows.h>

#include <atomic>

namespace ics307 {
namespace {

// A manual-reset event, set once a request to stop came; null while closed.
std::atomic<HANDLE> gEvent{nullptr};

}  // namespace

void SignalWake::Open() { gEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }

void SignalWake::Close() {
  if (const HANDLE event = gEvent.exchange(nullptr)) ::CloseHandle(event);
}

void SignalWake::Notify() {
  if (const HANDLE event = gEvent.load()) ::SetEvent(event);
}

void SignalWake::Wait(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  // Capped at 60 s: with 90 s left the wait ends after 60 s, and the caller looks and waits again.
  const DWORD timeout = ms > 60'000 ? 60'000 : static_cast<DWORD>(ms);
  if (const HANDLE event = gEvent.load()) {
    ::WaitForSingleObject(event, timeout);
  } else {
    ::Sleep(timeout);
  }
}

}  // namespace ics307
