#pragma once

#include "chip/TunedRequest.h"
#include "chip/TuningMode.h"

namespace ics307 {

// The reference worked out from one measurement: the chip was set to a
// request in some mode, and a frequency counter showed `measuredKHz` at CLK2.
// CLK2 is the reference times a fixed ratio of the words, so the true
// reference is the assumed one x measured / the exact CLK2 of the words that
// request gave (not its readout, which is cut or rounded).
struct Calibration {
  enum class Outcome {
    Calibrated,
    MeasuredNotPositive,  // a reading of 0 or less, or no finite number
    VcoOutOfRange,        // the setting runs the VCO outside 55..400 MHz; the chip may not lock
    ReferenceOutOfRange,  // the result lies outside the chip's reference input range
  };

  Outcome outcome = Outcome::Calibrated;
  TunedRequest set;           // the setting the request gave in the mode
  double setClk2KHz = 0.0;    // its exact CLK2 on the mode's reference
  double referenceKHz = 0.0;  // the new reference; also when out of range, for the message

  bool ok() const { return outcome == Outcome::Calibrated; }

  static Calibration FromMeasurement(Hz set, double measuredKHz, const TuningMode& mode);
};

}  // namespace ics307
