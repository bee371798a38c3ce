#pragma once

#include "chip/Frequency.h"
#include "chip/ExactHz.h"

namespace ics307 {

// The dial frequencies a mapping lets through: every dial above 0 whose
// exact CLK2 lies within the chip's 2000..30000 kHz (RequestRange.h). The
// low end comes first also when the mapping inverts and CLK2 falls as the
// dial rises.
struct DialRange {
  // The exact bounds of the dials whose CLK2 lies within 2000..30000 kHz,
  // before a dial is held to lie above 0: `exactLow` may be 0 or below.
  ExactHz exactLow;
  ExactHz exactHigh;
  // The ends a request may take. A fractional end is taken inward (the low
  // end up, the high end down), so every end lies inside the range, and the
  // low end is at least 1 Hz or 1 kHz. Every whole Hz in lowHz..highHz is a
  // valid dial, and so is every whole kHz in lowKHz..highKHz (the slider).
  Hz lowHz;
  Hz highHz;
  KHz lowKHz;
  KHz highKHz;

  bool Contains(Hz dial) const { return dial >= lowHz && dial <= highHz; }

  friend bool operator==(const DialRange&, const DialRange&) = default;
};

}  // namespace ics307
