// The slider under the mouse wheel: a notch a small step, with Ctrl a large
// one, stopped at the dial range's ends.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "DialRangeOf.h"
#include "chip/DialMapping.h"
#include "chip/ExactHz.h"
#include "chip/RequestRange.h"
#include "gui/SliderWheel.h"
#include "gui/WheelNotches.h"

namespace ics307 {
namespace {

using testing::DialRangeOf;
using testing::MappingOf;
using Step = SliderWheel::Step;

TEST(SliderWheel, ANotchIsASmallStepAndWithCtrlALargeOne) {
  EXPECT_EQ(SliderWheel::StepKHz(1, Step::Small), 1);
  EXPECT_EQ(SliderWheel::StepKHz(1, Step::Large), 10);
  EXPECT_EQ(SliderWheel::StepKHz(-3, Step::Small), -3);
  EXPECT_EQ(SliderWheel::StepKHz(-2, Step::Large), -20);
  EXPECT_EQ(SliderWheel::StepKHz(0, Step::Large), 0);
}

TEST(SliderWheel, TurnsStopAtTheEnds) {
  struct Case {
    int value;
    int notches;
    Step step;
    std::optional<int> turned;  // nothing: the slider stays
  };
  const SliderWheel wheel(DialMapping().range());
  ASSERT_EQ(wheel.low(), kMinRequestKHz);
  ASSERT_EQ(wheel.high(), kMaxRequestKHz);
  for (const Case& c : {
           Case{7000, 1, Step::Small, 7001},
           Case{7000, -1, Step::Small, 6999},
           Case{7000, 1, Step::Large, 7010},
           Case{7000, -1, Step::Large, 6990},
           Case{7000, 3, Step::Small, 7003},  // one event, three notches
           Case{7000, -3, Step::Large, 6970},
           Case{7000, 0, Step::Large, std::nullopt},
           Case{29995, 1, Step::Large, 30000},
           Case{29999, 1, Step::Small, 30000},
           Case{30000, 1, Step::Small, std::nullopt},
           Case{30000, 1, Step::Large, std::nullopt},
           Case{30000, -1, Step::Small, 29999},
           Case{2005, -1, Step::Large, 2000},
           Case{2000, -1, Step::Small, std::nullopt},
           Case{2000, 1, Step::Small, 2001},
           Case{7000, 273, Step::Large, 9730},
           Case{7000, INT_MAX, Step::Large, 30000},
           Case{7000, INT_MIN, Step::Large, 2000},
           // A value past an end only moves back inward.
           Case{30005, 1, Step::Small, std::nullopt},
           Case{30005, -1, Step::Small, 30000},
           Case{1990, 1, Step::Small, 2000},
       }) {
    const auto turned = wheel.Turned(KHz(c.value), c.notches, c.step);
    const std::optional<KHz> expected = c.turned ? std::optional(KHz(*c.turned)) : std::nullopt;
    EXPECT_EQ(turned, expected) << c.value << " kHz, " << c.notches << " notches, "
                                << (c.step == Step::Large ? "Ctrl" : "no Ctrl");
  }
}

TEST(SliderWheel, WheelUpRaisesTheDialAlsoUnderAnInvertingMapping) {
  // CLK2 = 9000 kHz - dial: the dial runs 0.001..7000 kHz, the slider 1..7000.
  const DialMapping inverted = MappingOf("-1", "-9000");
  const SliderWheel wheel(inverted.range());
  EXPECT_EQ(wheel.low(), KHz(1));
  EXPECT_EQ(wheel.high(), KHz(7000));
  const auto up = wheel.Turned(KHz(3000), 1, Step::Small);
  ASSERT_EQ(up, KHz(3001));
  // CLK2 falls.
  EXPECT_EQ(inverted.Clk2(KHz(3000).hz()), ExactHz(Hz(6'000'000)));
  EXPECT_EQ(inverted.Clk2(up->hz()), ExactHz(Hz(5'999'000)));
  EXPECT_EQ(wheel.Turned(KHz(3000), -1, Step::Large), KHz(2990));
  // The ends are the dial's, not CLK2's.
  EXPECT_EQ(wheel.Turned(KHz(6995), 1, Step::Large), KHz(7000));
  EXPECT_EQ(wheel.Turned(KHz(7000), 1, Step::Small), std::nullopt);
  EXPECT_EQ(wheel.Turned(KHz(5), -1, Step::Large), KHz(1));
  EXPECT_EQ(wheel.Turned(KHz(1), -1, Step::Small), std::nullopt);

  // A dial range of 30 GHz behind a prescaler by 1000.
  const SliderWheel wide(DialRangeOf("1/1000", "-30000"));
  EXPECT_EQ(wide.Turned(KHz(30'029'995), 1, Step::Large), KHz(30'030'000));
  EXPECT_EQ(wide.Turned(KHz(2'030'005), -1, Step::Large), KHz(2'030'000));
}

TEST(SliderWheel, EachWheelEventGivesAtMostOneValue) {
  struct Case {
    const char* name;
    std::vector<int> deltas;
    Step step;
    std::vector<int> values;  // the slider's new values, one for each event that moves it
  };
  for (const Case& c : {
           Case{"notch by notch", {120, 120, 120}, Step::Small, {7001, 7002, 7003}},
           Case{"three notches at once", {360}, Step::Small, {7003}},
           Case{"quarter notches", {30, 30, 30, 30, 30, 30, 30, 30}, Step::Small, {7001, 7002}},
           Case{"with Ctrl", {120, 120}, Step::Large, {7010, 7020}},
           Case{"back and forth", {120, -30, -90, 120}, Step::Small, {7001, 7000, 7001}},
       }) {
    const SliderWheel wheel(DialMapping().range());
    WheelNotches notches;
    KHz value(7000);
    std::vector<int> values;
    for (int delta : c.deltas) {
      if (const auto turned = wheel.Turned(value, notches.Add(delta), c.step)) {
        value = *turned;
        values.push_back(value.count());
      }
    }
    EXPECT_EQ(values, c.values) << c.name;
  }
}

TEST(SliderWheel, AFineRequestStandsOnItsNearestWholeKHz) {
  struct Case {
    std::int64_t hz;
    int khz;
  };
  const SliderWheel wheel(DialMapping().range());
  for (const Case& c : {Case{7'074'000, 7074}, Case{7'074'499, 7074}, Case{7'074'501, 7075},
                        Case{7'074'500, 7074},  // halves to the even neighbour
                        Case{7'075'500, 7076}, Case{30'000'499, 30000}, Case{1'999'600, 2000},
                        Case{1'000, 2000}, Case{40'000'000, 30000}}) {
    EXPECT_EQ(wheel.NearestKHz(Hz(c.hz)), KHz(c.khz)) << c.hz << " Hz";
  }
  // Dial = CLK2 + 0.7 kHz: the dial's ends 2000.7 and 30000.7 kHz round to
  // kHz the slider does not take; it stops at its ends.
  const SliderWheel shifted(DialRangeOf("1", "-0.7"));
  EXPECT_EQ(shifted.low(), KHz(2001));
  EXPECT_EQ(shifted.high(), KHz(30000));
  EXPECT_EQ(shifted.NearestKHz(Hz(30'000'700)), KHz(30000));
  EXPECT_EQ(shifted.NearestKHz(Hz(2'000'700)), KHz(2001));
  EXPECT_EQ(shifted.NearestKHz(Hz(2'001'400)), KHz(2001));
  EXPECT_EQ(shifted.NearestKHz(Hz(2'001'600)), KHz(2002));
}

}  // namespace
}  // namespace ics307
