// The character of a readout under the pointer, from the edges a window measures.

#include <gtest/gtest.h>

#include <vector>

#include "gui/ReadoutCells.h"

namespace ics307 {
namespace {

TEST(ReadoutCells, TheCharacterUnderThePointer) {
  // "7074,123" drawn from x = 4, digits 7 wide, the comma 3.
  const std::vector<int> edges = {4, 11, 18, 25, 32, 35, 42, 49, 56};
  struct Case {
    int x;
    int index;
  };
  const Case cases[] = {
      {4, 0},   {10, 0},  {11, 1},  {31, 3},  {32, 4},  {34, 4},  {35, 5},
      {55, 7},  {56, 8},  {200, 8},  // at and past the end
      {3, -1},  {-3, -1}, {-4, -2}, {-10, -2}, {-11, -3},  // cells of a digit's width left of it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadoutCellAt(edges, 7, c.x), c.index) << "x = " << c.x;
  }
}

TEST(ReadoutCells, NoTextAndNoWidth) {
  EXPECT_EQ(ReadoutCellAt({}, 7, 10), 0);
  EXPECT_EQ(ReadoutCellAt({5}, 7, 5), 0);   // the end: nothing to the right
  EXPECT_EQ(ReadoutCellAt({5}, 0, 3), -2);  // a width of 0 counts as 1
}

}  // namespace
}  // namespace ics307
