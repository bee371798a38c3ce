#pragma once

#include <string>
#include <variant>

#include "chip/DividerSetting.h"
#include "chip/Frequency.h"
#include "chip/DialRange.h"
#include "chip/ExactHz.h"
#include "chip/Multiplier.h"
#include "chip/Offset.h"
#include "chip/TuningMode.h"

namespace ics307 {

// The chip as a radio's oscillator: the frequency the radio's dial shows
// and the chip's CLK2 are tied by
//   CLK2 = multiplier x (dial + offset)
// (a superhet's local oscillator, dial +- IF; an inverted VFO, IF - dial; a
// quadrature detector after a divide-by-4 counter, 4 x dial). Everything is
// exact: dial and offset in whole Hz, the multiplier a fraction P/Q, so a
// CLK2 or a dial is a rational number until a named rounding makes it a
// request or a readout.
class DialMapping {
 public:
  // The identity, CLK2 = dial: no mapping at all.
  DialMapping();

  // Refused, with an English message saying why, when no whole kHz of dial
  // above 0 maps into 2000..30000 kHz.
  static std::variant<DialMapping, std::string> Make(Multiplier multiplier, Offset offset);

  const Multiplier& multiplier() const { return multiplier_; }
  const Offset& offset() const { return offset_; }
  bool identity() const;
  const DialRange& range() const { return range_; }

  // The exact CLK2 for a dial, |dial| up to 10^15 Hz.
  ExactHz Clk2(Hz dial) const;

  // What the search is asked for a dial: the exact CLK2 rounded to the
  // nearest whole kHz (the default search) or whole Hz (fine tuning), halves
  // to the even neighbour; so 7074500 Hz at 4 x dial asks for 28298 kHz. A
  // dial outside the range is refused with an English message naming the
  // dial, the CLK2 it would need and the range.
  std::variant<Hz, std::string> Clk2Request(Hz dial, bool fine) const;

  // The dial a setting achieves, exactly: its CLK2 / multiplier - offset.
  // The reference is taken as the program reads and stores it, the shortest
  // decimal that reads back as the same double (20000.6, not the double's
  // binary neighbour), and must lie within the chip's reference input range.
  ExactHz AchievedDial(const DividerSetting& setting, double referenceKHz) const;

  // That dial as the readouts show CLK2: cut to 0.1 kHz (" 7074.5") for the
  // default search, to the nearest Hz with three decimals (" 7074.501") in
  // fine tuning (halves away from zero, as FineAchievedReadoutText rounds).
  std::string AchievedDialReadout(const DividerSetting& setting, const TuningMode& mode) const;

  // "CLK2 = 4 x (dial - 12 kHz)", "CLK2 = dial + 9000 kHz", "CLK2 = 9000 kHz - dial".
  std::string Formula() const;
  // One line for standard error: "mapping: CLK2 = 4 x (dial - 12 kHz), dial 512 to 7512 kHz".
  std::string Line() const;

 private:
  DialMapping(Multiplier multiplier, Offset offset, DialRange range);

  std::string Refusal(Hz dial) const;

  Multiplier multiplier_;
  Offset offset_;
  DialRange range_;
};

}  // namespace ics307
