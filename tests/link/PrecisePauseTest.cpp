#include "link/PrecisePause.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace ics307 {
namespace {

// Never shorter than asked: the chip's setup and hold depend on it. How much
// longer is a benchmark's business, not a test's.
TEST(PrecisePause, NeverEndsEarly) {
  using Clock = std::chrono::steady_clock;
  for (double ms : {0.0, 0.01, 0.1, 0.1, 0.1, 0.25, 2.5}) {
    SCOPED_TRACE(ms);
    for (int i = 0; i < 20; ++i) {
      const auto start = Clock::now();
      ASSERT_TRUE(PrecisePause(ms));
      const std::chrono::duration<double, std::milli> took = Clock::now() - start;
      ASSERT_GE(took.count(), ms);
    }
  }
}

TEST(PrecisePause, RefusesNonsense) {
  EXPECT_FALSE(PrecisePause(-0.1));
  EXPECT_FALSE(PrecisePause(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(PrecisePause(std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace ics307
