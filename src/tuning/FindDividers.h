#pragma once

#include "tuning/DividerSetting.h"

namespace ics307 {

// Reference clock of the chip, kHz.
inline constexpr int kReferenceKHz = 20000;

// Requests up to and including this use output divider 10 (code 0), above it 5 (code 4).
inline constexpr int kDividerThresholdKHz = 15000;

// Chooses the output divider and walks every reference word 2..60 and VCO word
// 10..511 for the VCO frequency closest to request x factor. Of equally close
// candidates the first one in walk order wins. `request` must lie in
// kMinRequestKHz..kMaxRequestKHz.
DividerSetting FindDividers(int request);

// VCO frequency of a pair of words: 2 x 20000 kHz x (Vdw + 8) / (Rdw + 2).
// The numerator is an exact integer; only the division is done in double.
double VcoFrequencyKHz(int vdw, int rdw);

}  // namespace ics307
