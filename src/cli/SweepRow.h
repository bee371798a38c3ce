#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "chip/TunedDial.h"

namespace ics307 {

// One step of a sweep, printed once its word has latched: the step (counted
// across passes from 1), the pass, the time since the first transfer began,
// the requested and achieved frequency (the dial's under a mapping), the
// chip's CLK2 and the word, as a line for a person or a CSV row.
class SweepRow {
 public:
  SweepRow(std::int64_t step, std::int64_t pass, std::chrono::milliseconds sinceStart,
           TunedDial tuned);

  // "step 3, pass 1, 0.204 s: requested 7002 kHz, achieved 7002 kHz, CLK2 7002 kHz, word 38 06 84"
  std::string Text() const;
  // "3,1,0.204,7002,7002,7002,38 06 84", columns as in CsvHeader().
  std::string CsvRow() const;
  static const char* CsvHeader();

  const TunedDial& tuned() const { return tuned_; }

 private:
  std::int64_t step_;
  std::int64_t pass_;
  std::chrono::milliseconds sinceStart_;
  TunedDial tuned_;
};

// Seconds with three decimals from whole milliseconds, the same in every
// locale: "0.000", "12.345".
std::string SecondsText(std::chrono::milliseconds ms);

}  // namespace ics307
