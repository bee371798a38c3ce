#include "link/PrecisePause.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace ics307 {
namespace {

using Clock = std::chrono::steady_clock;

// A sleep that ends this long before the deadline wakes up in time nearly always.
constexpr auto kSleepMargin = std::chrono::milliseconds(2);

}  // namespace

bool PrecisePause(double milliseconds) {
  if (!std::isfinite(milliseconds) || milliseconds < 0.0) return false;
  const auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(milliseconds));
  // Rounding the double to clock ticks must never shorten the pause.
  const auto deadline = Clock::now() + length + Clock::duration(1);
  if (length > kSleepMargin) std::this_thread::sleep_until(deadline - kSleepMargin);
  while (Clock::now() < deadline) {
  }
  return true;
}

}  // namespace ics307
