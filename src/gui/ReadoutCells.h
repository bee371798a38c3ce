#pragma once

#include <vector>

namespace ics307 {

// The character of a readout under the pointer, for ReadoutDigits::PlaceAt.
// `edges` holds the x of each character's left edge and, last, of the
// text's right end, as the window measures them (increasing); `cellWidth`
// is the width of a digit, which the cells left of the text take (where
// the digits the text does not show would stand). The answer is the index
// of the character whose cell holds `x`: negative left of the text (-1 the
// cell next to it), the number of characters at or past its end. A text
// without characters has no cell to the right of its start.
int ReadoutCellAt(const std::vector<int>& edges, int cellWidth, int x);

}  // namespace ics307
