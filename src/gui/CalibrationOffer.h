#pragma once

#include <string>

namespace ics307 {

// What the calibration dialog shows when it opens ("Referenz kalibrieren"):
// what the chip is set to (or that nothing has been sent yet, and then the
// reading and "Kalibrieren" are disabled), and whether a stored calibration
// exists for "Kalibrierung löschen" to remove.
struct CalibrationOffer {
  std::string intro;
  bool canMeasure = false;
  bool canReset = false;
};

}  // namespace ics307
