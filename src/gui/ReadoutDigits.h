#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chip/DialRange.h"
#include "chip/Frequency.h"

namespace ics307 {

// The requested readout ("kHz Soll") as digits the mouse wheel turns: a
// notch over a digit adds or takes one of that digit's unit, carrying into
// the digits above (7099 kHz and one notch up on the tens give 7109 kHz),
// and the request stops at the ends of the dial range instead of wrapping.
//
// A digit is named by its place, the power of ten of its unit in Hz: 0 is
// the 1-Hz digit, 3 the 1-kHz digit, 7 the 10-MHz digit. The digits run
// from the highest digit of the range's upper end (place 7 for 30000 kHz)
// down to 1 kHz in the default search, whose requests are whole kHz, and
// down to 1 Hz in fine tuning, where the readout shows the request with
// three decimals. Only the ends differ between the two: the default search
// turns within the range's whole kHz, fine tuning within its whole Hz.
class ReadoutDigits {
 public:
  static constexpr int kKHzPlace = 3;

  ReadoutDigits(const DialRange& range, bool fine);

  bool fine() const { return fine_; }
  // The ends a turned request stays within.
  Hz low() const { return low_; }
  Hz high() const { return high_; }
  int lowestPlace() const { return fine_ ? 0 : kKHzPlace; }
  int highestPlace() const { return highestPlace_; }

  // The request as the digits show and turn it: held within the ends, and
  // in the default search the nearest whole kHz (halves to the even
  // neighbour, as the search itself rounds it).
  Hz Shown(Hz request) const;

  // The readout's text: the kHz as plain digits ("7074"), and in fine tuning
  // `decimalPoint` and always three decimals ("7074,123" with the German
  // ",", "7074.000" with "."). No sign, no grouping, whatever the locale.
  std::string Text(Hz request, std::string_view decimalPoint) const;

  // The place of the digit at character `index` of Text(request, ...), the
  // first character being 0; the decimal point counts as one character,
  // however many bytes it takes. Negative indexes are the character cells
  // left of the text, where the digits of higher places the text does not
  // show stand (the 1 in 17074 when 7074 is shown). Nothing for the decimal
  // point, past the text's end, or above the highest place.
  std::optional<int> PlaceAt(Hz request, int index) const;

  // The request after `notches` (positive: wheel-up) on the digit of
  // `place`: Shown(request) + notches x 10^place, stopped at the ends.
  // Nothing when the shown request stays as it is (no whole notch, no such
  // digit in this mode, or already at the end it is turned toward), so
  // nothing is retuned. Each wheel event gives at most one new request.
  std::optional<Hz> Turned(Hz request, int place, int notches) const;

 private:
  bool fine_;
  Hz low_;
  Hz high_;
  int highestPlace_;
};

}  // namespace ics307
