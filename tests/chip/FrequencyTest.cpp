#include "chip/Frequency.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ics307 {
namespace {

TEST(Frequency, KHzConvertToHzExactly) {
  EXPECT_EQ(KHz(7074).hz(), Hz(7074000));
  EXPECT_EQ(KHz(30000).hz(), Hz(30000000));
  EXPECT_EQ(KHz(-9000).hz(), Hz(-9000000));
  EXPECT_EQ(Hz(15890035) - KHz(15890).hz(), Hz(35));
}

struct Rounding {
  std::int64_t hz;
  int khz;
};

class RoundedToKHzTest : public testing::TestWithParam<Rounding> {};

TEST_P(RoundedToKHzTest, IsTheNearestWholeKHzWithHalvesToEven) {
  EXPECT_EQ(RoundedToKHz(Hz(GetParam().hz)), KHz(GetParam().khz)) << GetParam().hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Table, RoundedToKHzTest,
                         testing::Values(Rounding{7074000, 7074}, Rounding{7074499, 7074},
                                         Rounding{7074500, 7074}, Rounding{7074501, 7075},
                                         Rounding{7075500, 7076}, Rounding{15890035, 15890},
                                         Rounding{1999500, 2000}, Rounding{500, 0},
                                         Rounding{1500, 2}, Rounding{0, 0}, Rounding{-500, 0},
                                         Rounding{-1500, -2}, Rounding{-1501, -2},
                                         Rounding{-2500, -2}, Rounding{-2501, -3}));

TEST(Frequency, PrintsWithItsUnit) {
  EXPECT_EQ(testing::PrintToString(Hz(7074500)), "7074500 Hz");
  EXPECT_EQ(testing::PrintToString(KHz(-9000)), "-9000 kHz");
}

}  // namespace
}  // namespace ics307
