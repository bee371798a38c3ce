#pragma once

#include <string>

#include "chip/Calibration.h"

namespace ics307 {

// Every German text of the calibration dialog, in one place, as UTF-8.

std::string CalibrationTitleText();
// What the chip is set to: the request and the exact CLK2 of its words on
// the reference the window assumes.
std::string CalibrationSetText(Hz request, double clk2KHz, double referenceKHz);
// Nothing has been sent yet: there is nothing to measure.
std::string CalibrationNotProgrammedText();
std::string CalibrationMeasuredLabelText();
std::string CalibrationAcceptText();
std::string CalibrationResetText();
std::string CalibrationCancelText();

// The measured text is no decimal number.
std::string MeasuredNotANumberText(const std::string& text);
// Why a calibration cannot be taken (Calibration::Outcome other than Calibrated).
std::string CalibrationRefusedText(const Calibration& calibration);

}  // namespace ics307
