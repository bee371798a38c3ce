#include "gui/ReadoutCells.h"

#include <algorithm>

namespace ics307 {

int ReadoutCellAt(const std::vector<int>& edges, int cellWidth, int x) {
  if (edges.empty()) return 0;
  const int start = edges.front();
  if (x < start) {
    const int cell = std::max(cellWidth, 1);
    return -1 - (start - 1 - x) / cell;
  }
  // The last edge at or left of x: its character holds x (the end edge: past the text).
  const auto after = std::upper_bound(edges.begin(), edges.end(), x);
  return static_cast<int>(after - edges.begin()) - 1;
}

}  // namespace ics307
