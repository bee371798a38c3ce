#pragma once

#include "chip/DividerSetting.h"

namespace ics307 {

// Fine tuning: of every legal setting of the chip (all eight output dividers,
// RDW 1..127 with reference / (RDW + 2) above 200 kHz, VDW 4..511, the VCO
// within 55..400 MHz, CLK2 = CLK1 / 2) the one whose CLK2 lies closest to the
// request. The error is |CLK2 - requestHz / 1000| in double arithmetic, and
// of settings with the same error the tie rule takes, in this order:
//   1. the smaller RDW: the higher phase-detector frequency, reference / (RDW + 2);
//   2. the larger VDW: at that RDW, the faster VCO (a larger output divider
//      divides its jitter down further);
//   3. the smaller output-divider code S2 S1 S0.
// (RDW, VDW, code) names one setting, so the order is total.
//
// Below 2750 kHz (chip::kMinLegalClk2KHz) no legal setting reaches a request,
// and the default search's word for it is taken, VCO out of range and all.
// OutputKHz is the setting's CLK2 rounded to the nearest Hz, halves away
// from zero. `requestHz` must lie within the request range.
DividerSetting FindFineDividers(int requestHz, double referenceKHz);

// CLK2 of a setting rounded to whole Hz, as fine tuning shows it.
long long RoundedClk2Hz(const DividerSetting& setting, double referenceKHz);

}  // namespace ics307
