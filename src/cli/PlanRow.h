#pragma once

#include <string>

#include "chip/ProgrammingWord.h"
#include "chip/DividerSetting.h"
#include "chip/Frequency.h"
#include "chip/TunedRequest.h"
#include "chip/TuningMode.h"

namespace ics307 {

// Everything the tool can tell about one request without touching a port:
// the two readouts as the window shows them, the chip setting and the bytes.
class PlanRow {
 public:
  // Whole kHz, the default search on the board's crystal.
  explicit PlanRow(KHz request);
  // Any request and mode, as Tune worked it out.
  explicit PlanRow(TunedRequest tuned);

  // The request in whole kHz (a fraction dropped); requestHz() has it all.
  KHz request() const { return KHz(static_cast<int>(tuned_.requestHz.count() / KHz::kHzPerKHz)); }
  Hz requestHz() const { return tuned_.requestHz; }
  const TuningMode& mode() const { return tuned_.mode; }
  const std::string& requestedReadout() const { return tuned_.requestedReadout; }
  const std::string& achievedReadout() const { return tuned_.achievedReadout; }
  const DividerSetting& setting() const { return tuned_.setting; }
  const ProgrammingWord& bytes() const { return bytes_; }
  // Whether the VCO lies within the chip's 55..400 MHz; below 2750 kHz it does not.
  bool vcoInRange() const;

  // A few aligned lines for a person to read; the reference and the search
  // are named only when they are not the default search on the board's crystal.
  std::string Text() const;
  // One JSON object, no line break, with the reference and the search.
  std::string Json() const;
  // One CSV line without line break, columns as in CsvHeader().
  std::string CsvRow() const;
  static const char* CsvHeader();

 private:
  TunedRequest tuned_;
  ProgrammingWord bytes_;
};

// The shortest plain decimal text (no exponent) that reads back as the same
// double: "40645.16129032258", "300000".
std::string ShortestDecimal(double value);

}  // namespace ics307
