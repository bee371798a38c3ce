#pragma once

#include "chip/Ics307.h"

namespace ics307 {

// How a request becomes a chip setting for one run: the reference the search,
// the readouts and the emulated chip assume, and which search is used.
struct TuningMode {
  // The board's crystal unless a stored calibration or --reference-khz says
  // otherwise; within chip::kMinReferenceKHz..chip::kMaxReferenceKHz.
  double referenceKHz = chip::kReferenceKHz;
  // false: the default search, as the tool has always set the chip, cut to
  // 0.1 kHz; true: fine tuning over every legal setting, shown to 1 Hz.
  bool fine = false;

  friend bool operator==(const TuningMode&, const TuningMode&) = default;
};

}  // namespace ics307
