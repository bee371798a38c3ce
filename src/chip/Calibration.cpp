/*
 * Scales the mode's assumed reference by the counter's reading over the exact CLK2 of the words
 * the request tuned to, then flags readings and results outside the chip's ranges.
 */
#include "chip/Calibration.h"

#include <cmath>

#include "chip/Ics307.h"

namespace ics307 {

Calibration Calibration::FromMeasurement(Hz set, double measuredKHz, const TuningMode& mode) {
  Calibration c;
  c.set = Tune(set, mode);
  const DividerSetting& s = c.set.setting;
  c.setClk2KHz = chip::Clk2KHz(mode.referenceKHz, s.Vdw, s.Rdw, s.DividerCode);
  if (!std::isfinite(measuredKHz) || measuredKHz <= 0.0) {
    c.outcome = Outcome::MeasuredNotPositive;
    return c;
  }
  // For example, 20000 × 7000.21 / 7000 gives 20000.6 kHz.
  c.referenceKHz = mode.referenceKHz * measuredKHz / c.setClk2KHz;
  if (!chip::VcoInRange(s.VcoKHz)) {
    c.outcome = Outcome::VcoOutOfRange;
  } else if (!chip::ReferenceInRange(c.referenceKHz)) {
    c.outcome = Outcome::ReferenceOutOfRange;
  }
  return c;
}

}  // namespace ics307
