#pragma once

#include <string>

namespace ics307 {

// Whole hertz (chip/Frequency.h), only declared: the many files that show
// readouts need not see the frequency types, and a helper of theirs named
// KHz stays unambiguous.
class Hz;

// Requested readout: plain decimal digits, no blank, no sign ("3500").
std::string RequestedReadoutText(int request);

// Achieved readout: one leading blank, then the value rounded to at most 15
// significant digits, "." as decimal point whatever the locale, no exponent,
// no trailing zeros and no point for a whole value (" 3500", " 2032.2").
std::string AchievedReadoutText(double outputKHz);

// A request in whole Hz as kHz: plain digits, and a point with up to three
// decimals only when the request has a fraction ("3500", "7074.5", "7074.501").
std::string RequestHzText(int requestHz);

// Any whole number of Hz as kHz in the same form, with a minus sign when
// negative: "9000", "-12", "0.5", "-0.125".
std::string KHzText(Hz hz);

// Achieved readout in fine tuning: one leading blank, then the value rounded
// to whole Hz with always three decimals, "." whatever the locale
// (" 7074.501", " 7000.000").
std::string FineAchievedReadoutText(double outputKHz);

// The same for a value already in whole Hz, with a minus sign when negative
// (" 7074.501", " -0.125").
std::string FineAchievedReadoutText(Hz achieved);

}  // namespace ics307
