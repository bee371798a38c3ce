// Wheel events in units of 1/120 notch, as Windows and Qt report them, counted
// in whole notches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/WheelNotches.h"

namespace ics307 {
namespace {

std::string Trace(const std::vector<int>& deltas) {
  std::string text;
  for (int delta : deltas) text += std::to_string(delta) + " ";
  return text;
}

TEST(WheelNotches, PartsAddUpToWholeNotchesAndAReversalDropsThePart) {
  struct Case {
    std::vector<int> deltas;
    std::vector<int> notches;  // what each event completes
    int pending;               // left over at the end
  };
  const Case cases[] = {
      {{120}, {1}, 0},
      {{-120}, {-1}, 0},
      {{240, 360}, {2, 3}, 0},
      // A high-resolution wheel: a quarter notch an event.
      {{30, 30, 30, 30}, {0, 0, 0, 1}, 0},
      {{-30, -30, -30, -30}, {0, 0, 0, -1}, 0},
      {{40, 40, 40, 40, 40, 40, 40}, {0, 0, 1, 0, 0, 1, 0}, 40},
      // Qt's touchpads: eighths of a degree, 15 of 8 make a notch.
      {std::vector<int>(15, 8), [] {
         std::vector<int> n(15, 0);
         n.back() = 1;
         return n;
       }(), 0},
      {{100, 130}, {0, 1}, 110},
      // Turned back: the part of the other direction is dropped.
      {{90, -30}, {0, 0}, -30},
      {{90, -30, -30, -30, -30}, {0, 0, 0, 0, -1}, 0},
      {{-90, 30, 30, 30, 30}, {0, 0, 0, 0, 1}, 0},
      // A whole notch back after a notch and a part is a notch back.
      {{150, -120}, {1, -1}, 0},
      {{60, 60, -60, -60}, {0, 1, 0, -1}, 0},
      {{120, -120, 120}, {1, -1, 1}, 0},
      {{0, 30, 0, 90}, {0, 0, 0, 1}, 0},
      // The largest deltas a WPARAM's 16 bits carry.
      {{32767, -32768}, {273, -273}, -8},
  };
  for (const Case& c : cases) {
    WheelNotches wheel;
    std::vector<int> notches;
    for (int delta : c.deltas) notches.push_back(wheel.Add(delta));
    EXPECT_EQ(notches, c.notches) << Trace(c.deltas);
    EXPECT_EQ(wheel.pending(), c.pending) << Trace(c.deltas);
  }
}

TEST(WheelNotches, ResetForgetsThePart) {
  WheelNotches wheel;
  EXPECT_EQ(wheel.Add(90), 0);
  wheel.Reset();
  EXPECT_EQ(wheel.pending(), 0);
  EXPECT_EQ(wheel.Add(90), 0);  // 90 + 90 would have made a notch
  EXPECT_EQ(wheel.Add(30), 1);
}

}  // namespace
}  // namespace ics307
