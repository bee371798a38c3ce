/*
 * Tests the exact arithmetic behind frequency readouts. Unsigned128 is checked to form full
 * 128-bit products of two 64-bit values and to divide them with a remainder. ExactHz is checked to
 * build exact ratios of Hz, compare equal across different forms of the same value, and negate and
 * subtract. A parameterised table then holds each exact value against every rounding ExactHz
 * offers: whole Hz, whole kHz and tenths of a kHz, for positive values, negative values and zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "chip/ExactHz.h"
#include "chip/Unsigned128.h"

namespace ics307 {
namespace {

// Squaring the largest 64-bit value puts nearly all of the result in the high word, so a carry
// lost between the partial products would show here. A zero factor must clear both words.
TEST(Unsigned128, ProductsPastSixtyFourBits) {
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  const Unsigned128 square = Unsigned128::Product(kMax, kMax);  // 2^128 - 2^65 + 1
  EXPECT_EQ(square.high(), kMax - 1);
  EXPECT_EQ(square.low(), 1u);
  const Unsigned128 p = Unsigned128::Product(0x1234567890abcdefu, 0xfedcba0987654321u);
  EXPECT_EQ(p.high(), 0x121fa000a3723a57u);
  EXPECT_EQ(p.low(), 0xc24a442fe55618cfu);
  EXPECT_EQ(Unsigned128::Product(0, kMax).high(), 0u);
  EXPECT_EQ(Unsigned128::Product(0, kMax).low(), 0u);
}

TEST(Unsigned128, DivisionWithRemainder) {
  // A calibrated reference's 53-bit mantissa times 1000 x 519 x 1000, over
  // (RDW + 2) x output divider x 2^40: the largest case of the dial mapping.
  const Unsigned128 n = Unsigned128::Product((std::uint64_t{1} << 53) - 1, 519'000'000u);
  // The quotient 3295851162 fits in 64 bits, and the remainder must stay below the divisor 1290 x
  // 2^40.
  const auto d = n.DividedBy(1290 * (std::uint64_t{1} << 40));
  EXPECT_EQ(d.quotient, 3295851162u);
  EXPECT_EQ(d.remainder, 1121501341331520u);
  // The product's high word is below 2^63 - 1, so the quotient still fits in 64 bits while the
  // division has to work through both words.
  const auto big = Unsigned128::Product(0x1234567890abcdefu, 0xfedcba0987654321u)
                       .DividedBy((std::uint64_t{1} << 63) - 1);
  EXPECT_EQ(big.quotient, 2611876683126699183u);
  EXPECT_EQ(big.remainder, 7388582010408308094u);
  // Worked small case: 7000 = 3 x 2333 + 1.
  const auto small = Unsigned128::Product(1000, 7).DividedBy(3);
  EXPECT_EQ(small.quotient, 2333u);
  EXPECT_EQ(small.remainder, 1u);
}

// Ratio keeps the floor as the whole part and a fraction in [0, 1). For example, -7/2 is -3.5,
// whose floor -4 leaves +1/2, and a negative denominator moves its sign onto the value. Mixed(1,
// 2, 4) is written unreduced and must still equal -6/-4.
TEST(ExactHz, RatiosInLowestTermsWithTheFloorAsWhole) {
  EXPECT_EQ(ExactHz::Ratio(7, 2), ExactHz::Mixed(3, 1, 2));
  EXPECT_EQ(ExactHz::Ratio(-7, 2), ExactHz::Mixed(-4, 1, 2));
  EXPECT_EQ(ExactHz::Ratio(7, -2), ExactHz::Mixed(-4, 1, 2));
  EXPECT_EQ(ExactHz::Ratio(-6, -4), ExactHz::Mixed(1, 2, 4));
  EXPECT_EQ(ExactHz::Ratio(9, 3), ExactHz(Hz(3)));
  EXPECT_EQ(ExactHz::Ratio(0, -5), ExactHz(Hz(0)));
  // numerator() and denominator() read the fraction after the whole part: 10/3 is 3 and 1/3, and
  // 12/4 is whole, so its denominator is 1.
  EXPECT_EQ(ExactHz::Ratio(10, 3).numerator(), 1u);
  EXPECT_EQ(ExactHz::Ratio(10, 3).denominator(), 3u);
  EXPECT_EQ(ExactHz::Ratio(12, 4).denominator(), 1u);
  EXPECT_EQ(-ExactHz::Ratio(10, 3), ExactHz::Ratio(-10, 3));
  EXPECT_EQ(-ExactHz(Hz(5)), ExactHz(Hz(-5)));
  // 10/3 minus 4 Hz is -2/3, whose floor -1 leaves a fraction of 1/3.
  EXPECT_EQ(ExactHz::Ratio(10, 3) - Hz(4), ExactHz::Ratio(-2, 3));
}

// An exact value and each of its roundings.
struct RoundingRow {
  std::int64_t numerator, denominator;  // Hz
  std::int64_t floor, ceil, halfEven, halfAway;
  // The nearest kHz with halves going to even, then the value floored to tenths of a kHz, counted
  // in units of 100 Hz.
  int khzHalfEven;
  std::int64_t tenthsKHz;
  friend void PrintTo(const RoundingRow& r, std::ostream* os) {
    *os << r.numerator << "/" << r.denominator << " Hz";
  }
};

class ExactHzRounding : public testing::TestWithParam<RoundingRow> {};

TEST_P(ExactHzRounding, EachAsItsNameSays) {
  const RoundingRow& r = GetParam();
  const ExactHz v = ExactHz::Ratio(r.numerator, r.denominator);
  EXPECT_EQ(v.Floor(), Hz(r.floor));
  EXPECT_EQ(v.Ceil(), Hz(r.ceil));
  EXPECT_EQ(v.NearestHalfEven(), Hz(r.halfEven));
  EXPECT_EQ(v.NearestHalfAway(), Hz(r.halfAway));
  EXPECT_EQ(v.NearestKHzHalfEven(), KHz(r.khzHalfEven));
  EXPECT_EQ(v.FloorTenthsKHz(), r.tenthsKHz);
  // A value is whole exactly when its floor and ceiling agree, so each row's own floor and ceil
  // give the expected answer.
  EXPECT_EQ(v.IsWholeHz(), r.floor == r.ceil);
}

// Worked row: 14149001/2 Hz is 7074500.5, so half-even keeps the even 7074500 and half-away gives
// 7074501. In kHz that is 7074.5005, above the half, so it goes to 7075, and its tenths floor to
// 70745. Below zero, -5001/2 is -2500.5: floor -2501, half-even -2500, -2.5005 kHz goes to -3 and
// its tenths floor to -26.
INSTANTIATE_TEST_SUITE_P(
    Table, ExactHzRounding,
    testing::Values(
        // whole Hz: the kHz rounding as RoundedToKHz rounds
        RoundingRow{7074500, 1, 7074500, 7074500, 7074500, 7074500, 7074, 70745},
        RoundingRow{7075500, 1, 7075500, 7075500, 7075500, 7075500, 7076, 70755},
        RoundingRow{7074501, 1, 7074501, 7074501, 7074501, 7074501, 7075, 70745},
        // halves of a Hz
        RoundingRow{7074001, 2, 3537000, 3537001, 3537000, 3537001, 3537, 35370},
        RoundingRow{7074003, 2, 3537001, 3537002, 3537002, 3537002, 3537, 35370},
        // a fraction of a Hz above a half kHz is above the half
        RoundingRow{14149001, 2, 7074500, 7074501, 7074500, 7074501, 7075, 70745},
        RoundingRow{21223499, 3, 7074499, 7074500, 7074500, 7074500, 7074, 70744},
        // thirds
        RoundingRow{10000001, 3, 3333333, 3333334, 3333334, 3333334, 3333, 33333},
        RoundingRow{10000000, 3, 3333333, 3333334, 3333333, 3333333, 3333, 33333},
        RoundingRow{10501501, 3, 3500500, 3500501, 3500500, 3500500, 3501, 35005},
        // below zero: floors toward minus infinity, halves away from zero
        RoundingRow{-1, 2, -1, 0, 0, -1, 0, -1}, RoundingRow{-3, 2, -2, -1, -2, -2, 0, -1},
        RoundingRow{-2500, 1, -2500, -2500, -2500, -2500, -2, -25},
        RoundingRow{-5001, 2, -2501, -2500, -2500, -2501, -3, -26},
        RoundingRow{0, 1, 0, 0, 0, 0, 0, 0}));

}  // namespace
}  // namespace ics307
