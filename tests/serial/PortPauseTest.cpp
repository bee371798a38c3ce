#include "serial/PortPause.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace ics307 {
namespace {

// The pause on a real port, on Windows a spin on the performance counter:
// never shorter than asked, measured on the steady clock (under MinGW that
// clock reads the same counter). How much longer is a benchmark's business.
TEST(PortPause, NeverEndsEarly) {
  using Clock = std::chrono::steady_clock;
  for (double ms : {0.0, 0.01, 0.1, 0.1, 0.1, 0.25, 2.5, 45.0}) {
    SCOPED_TRACE(ms);
    const int times = ms > 10.0 ? 2 : 20;
    for (int i = 0; i < times; ++i) {
      const auto start = Clock::now();
      ASSERT_TRUE(PortPause(ms));
      const std::chrono::duration<double, std::milli> took = Clock::now() - start;
      ASSERT_GE(took.count(), ms);
    }
  }
}

TEST(PortPause, RefusesNonsense) {
  EXPECT_FALSE(PortPause(-0.1));
  EXPECT_FALSE(PortPause(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(PortPause(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(PortPause(-std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace ics307
