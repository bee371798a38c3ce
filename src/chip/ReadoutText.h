#pragma once

#include <string>

namespace ics307 {

// Whole hertz and kilohertz (chip/Frequency.h), only declared: the many
// files that show readouts need not see the frequency types.
class Hz;
class KHz;

// Requested readout: plain decimal digits, no blank, no sign ("3500").
std::string RequestedReadoutText(KHz request);

// Achieved readout: one leading blank, then the value rounded to at most 15
// significant digits, "." as decimal point whatever the locale, no exponent,
// no trailing zeros and no point for a whole value (" 3500", " 2032.2").
std::string AchievedReadoutText(double outputKHz);

// Any whole number of Hz as kHz: plain digits, and a point with up to three
// decimals only when there is a fraction, with a minus sign when negative
// ("3500", "7074.5", "7074.501", "-12", "-0.125"): a request as the
// requested readout shows it and the settings file records it.
std::string KHzText(Hz hz);

// Achieved readout in fine tuning: one leading blank, then the value rounded
// to whole Hz with always three decimals, "." whatever the locale
// (" 7074.501", " 7000.000").
std::string FineAchievedReadoutText(double outputKHz);

// The same for a value already in whole Hz, with a minus sign when negative
// (" 7074.501", " -0.125").
std::string FineAchievedReadoutText(Hz achieved);

}  // namespace ics307
