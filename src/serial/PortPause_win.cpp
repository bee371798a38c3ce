#include "serial/PortPause.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace ics307 {
namespace {

// Sleep(1) lasts about 1.1 ms at best and up to one 15.6 ms timer tick on a
// Windows left at its default timer resolution. The 0.1 ms pause between
// line changes is therefore spun out on the performance counter (under wine:
// 100.1 us at the median); only a pause this much longer than the coarsest
// tick sleeps through its first part, and wakes 20 ms before its end.
constexpr double kSleepAboveMs = 40.0;
constexpr double kSleepMarginMs = 20.0;

LONGLONG CounterNow() {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);  // never fails since Windows XP
  return now.QuadPart;
}

LONGLONG CounterFrequency() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return frequency;
}

}  // namespace

bool PortPause(double milliseconds) {
  if (!std::isfinite(milliseconds) || milliseconds < 0.0) return false;
  const LONGLONG start = CounterNow();
  const double ticksPerMs = static_cast<double>(CounterFrequency()) / 1000.0;
  // Rounded up and one tick more: the pause must never come out shorter.
  const double ticks = std::ceil(milliseconds * ticksPerMs) + 1.0;
  const auto leftMs = [&] { return (ticks - static_cast<double>(CounterNow() - start)) / ticksPerMs; };
  for (double left = leftMs(); left > kSleepAboveMs; left = leftMs()) {
    // In parentheses: windows.h defines a macro min.
    ::Sleep(static_cast<DWORD>((std::min)(left - kSleepMarginMs, 1.0e6)));
  }
  while (static_cast<double>(CounterNow() - start) < ticks) {
  }
  return true;
}

}  // namespace ics307
