#pragma once

#include "chip/DividerSetting.h"

namespace ics307 {

// Requests up to and including this use output divider 10 (code 0), above it 5 (code 4).
inline constexpr int kDividerThresholdKHz = 15000;

// The default search. It chooses the output divider by the threshold, then
// takes of the reference words 2..60 and VCO words 10..511 the pair whose VCO
// lies closest to request x factor (factor = output divider x 2, as CLK2 =
// CLK1 / 2). Of equally close pairs the first in walk order wins (reference
// word ascending, then VCO word ascending), and a pair must come closer than
// 10000 kHz. The achieved CLK2 is cut, never rounded, to 0.1 kHz.
// `request` must lie in kMinRequestKHz..kMaxRequestKHz.
DividerSetting FindDividers(int request);  // on the board's 20000 kHz reference
DividerSetting FindDividers(int request, double referenceKHz);

// The same search for a request in whole Hz; for whole kHz it is the search
// above. Fine tuning falls back to it below the lowest legal CLK2.
DividerSetting FindDividersForHz(int requestHz, double referenceKHz);

// VCO frequency of a pair of words on the board's reference, kHz.
double VcoFrequencyKHz(int vdw, int rdw);

}  // namespace ics307
