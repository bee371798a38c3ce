#include "chip/Frequency.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "chip/Calibration.h"
#include "chip/PresetReader.h"
#include "chip/RequestArgument.h"
#include "chip/RequestRange.h"
#include "chip/TunedRequest.h"

namespace ics307 {
namespace {

// Neither unit turns into the other, nor does a bare number turn into
// either: a kHz value where Hz are asked for, or the reverse, does not
// compile.
static_assert(!std::is_convertible_v<KHz, Hz> && !std::is_convertible_v<Hz, KHz>);
static_assert(!std::is_convertible_v<int, Hz> && !std::is_convertible_v<int, KHz>);
static_assert(!std::is_convertible_v<long long, Hz> && !std::is_convertible_v<double, KHz>);
static_assert(!std::is_convertible_v<Hz, std::int64_t> && !std::is_convertible_v<KHz, int>);

// The tuning's entry points take whole Hz, and nothing else.
static_assert(std::is_invocable_v<decltype(Tune), Hz, const TuningMode&>);
static_assert(!std::is_invocable_v<decltype(Tune), KHz, const TuningMode&>);
static_assert(!std::is_invocable_v<decltype(Tune), int, const TuningMode&>);
static_assert(std::is_invocable_r_v<Hz, decltype(SearchRequestHz), Hz, const TuningMode&>);
static_assert(!std::is_invocable_v<decltype(SearchRequestHz), int, const TuningMode&>);
static_assert(!std::is_invocable_v<decltype(Calibration::FromMeasurement), KHz, double,
                                   const TuningMode&>);
static_assert(!std::is_invocable_v<decltype(Calibration::FromMeasurement), int, double,
                                   const TuningMode&>);

// The range check takes either unit, never a bare number.
template <typename T>
concept RangeCheckable = requires(T value) { IsValidRequest(value); };
static_assert(RangeCheckable<Hz> && RangeCheckable<KHz>);
static_assert(!RangeCheckable<int> && !RangeCheckable<long long>);
static_assert(IsValidRequest(KHz(2000)) && !IsValidRequest(KHz(1999)));
static_assert(IsValidRequest(Hz(30'000'000)) && !IsValidRequest(Hz(30'000'001)));
// The same bounds in either unit.
static_assert(kMinRequestKHz.hz() == kMinRequestHz && kMaxRequestKHz.hz() == kMaxRequestHz);

// What the readers make of a text says its unit.
static_assert(std::is_same_v<decltype(std::declval<RequestArgument>().hz()), Hz>);
static_assert(std::is_same_v<decltype(std::declval<RequestArgument>().khz()), KHz>);
static_assert(std::is_same_v<decltype(PresetReading::request), std::optional<KHz>>);
static_assert(std::is_same_v<decltype(TunedRequest::requestHz), Hz>);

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
