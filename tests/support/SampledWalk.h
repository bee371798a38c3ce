#pragma once

// Which steps the tests' exhaustive walks take (every request of the range
// through a search or through the emulated chip, each against a walk over
// every divider word). A build without sanitizers takes every step. Under
// AddressSanitizer a walk runs ten to twenty times slower, so the sanitizer
// builds define ICS307_WALK_STRIDE (tests/CMakeLists.txt) and take a fixed
// sample, the same in every run: every stride-th step from the first, the
// last step, and the requests where the searches change course. Every step
// still runs in the builds without sanitizers (the ci preset's).
#ifndef ICS307_WALK_STRIDE
#define ICS307_WALK_STRIDE 1
#endif

namespace ics307 {

inline constexpr long long kWalkStride = ICS307_WALK_STRIDE;
static_assert(kWalkStride >= 1, "ICS307_WALK_STRIDE counts steps: 1 or more");

// The requests (kHz) where the searches change course: the default search's
// output divider switches above 15000 kHz, and fine tuning finds a legal
// setting from 2750 kHz on.
inline constexpr long long kWalkEdgesKHz[] = {2749, 2750, 15000, 15001};

// A walk from `first` up to `last` in steps of `step`, in units of which
// `perKHz` make a kHz (1: kHz, 1000: Hz).
struct SampledWalk {
  long long first;
  long long last;
  long long step = 1;
  long long perKHz = 1;

  // Whether the walk takes `value`, one of its steps.
  constexpr bool Takes(long long value) const {
    const long long index = (value - first) / step;
    if (index == 0 || index == (last - first) / step || index % kWalkStride == 0) return true;
    for (const long long khz : kWalkEdgesKHz) {
      if (value == khz * perKHz) return true;
    }
    return false;
  }

  // How many steps it takes.
  constexpr long long Count() const {
    long long count = 0;
    for (long long value = first; value <= last; value += step) count += Takes(value) ? 1 : 0;
    return count;
  }
};

}  // namespace ics307
