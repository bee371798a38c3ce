#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ics307 {

// A number as plain decimal text, the same in every locale: rounded to at
// most 15 significant digits, "." as decimal point, no exponent, no trailing
// zeros and no point for a whole value ("2032.2", "3500", "0.1").
std::string PlainDecimalText(double value);

// The shortest plain decimal text (no exponent) that reads back as the same
// double: "40645.16129032258", "20000.6", "300000". For storing a value.
std::string ShortestDecimalText(double value);

// Whether the text has the form of a plain decimal number: digits,
// optionally a "." followed by digits, nothing else. Such a number may still
// lie beyond a double ("1" and 309 zeros).
bool IsPlainDecimal(std::string_view text);

// Reads a plain decimal number the same in every locale: digits, optionally
// a "." followed by digits ("20000", "20000.6"). No sign, blank, exponent,
// "inf" or hexadecimal, nothing before or after. Empty when the text is not
// such a number or its value lies beyond a double.
std::optional<double> ReadPlainDecimal(std::string_view text);

}  // namespace ics307
