#pragma once

#include "chip/DividerSetting.h"

// The reference implementations the closed-form searches are held against:
// they walk every candidate, one by one, in the order that defines the result.
namespace ics307::reference {

// The default search as the tool has always run it: divider 10 up to
// 15000 kHz, else 5; every RDW 2..60 and VDW 10..511 walked in that order,
// strictly-less-than from an error bound of 10000 kHz, the output cut to 0.1 kHz.
DividerSetting WalkDefault(int request, double referenceKHz);

// Fine tuning walked over every legal setting: RDW ascending, VDW descending,
// divider code ascending, strictly-less-than, so the first of equally close
// settings is the one the tie rule names. No fallback: below 2750 kHz the
// walk still answers with the nearest legal setting. OutputKHz is left 0.
DividerSetting WalkFine(int requestHz, double referenceKHz);

// The error fine tuning minimises, in the same double expression.
double FineErrorKHz(const DividerSetting& s, int requestHz, double referenceKHz);

}  // namespace ics307::reference
