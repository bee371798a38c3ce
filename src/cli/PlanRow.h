#pragma once

#include <optional>
#include <string>

#include "chip/ProgrammingWord.h"
#include "chip/DialMapping.h"
#include "chip/DividerSetting.h"
#include "chip/ExactHz.h"
#include "chip/Frequency.h"
#include "chip/TunedDial.h"
#include "chip/TunedRequest.h"
#include "chip/TuningMode.h"

namespace ics307 {

// Everything the tool can tell about one request without touching a port:
// the two readouts as the window shows them, the chip setting and the bytes.
// Under a dial mapping that is not the identity the request is a dial, and
// the row shows the dial beside CLK2; otherwise it is what it always was.
class PlanRow {
 public:
  // The dial's side of a row under a mapping.
  struct Dial {
    TunedDial tuned;
    std::string offsetText;      // kHz: "9000", "-12.5"
    std::string multiplierText;  // P/Q: "4/1"
  };

  // Whole kHz, the default search on the board's crystal.
  explicit PlanRow(KHz request);
  // Any request and mode, as Tune worked it out.
  explicit PlanRow(TunedRequest tuned);
  // A dial under `mapping`, as TuneDial worked it out; under the identity
  // the same row as its CLK2 request's.
  PlanRow(TunedDial tuned, const DialMapping& mapping);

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
  // The dial's side; empty without a mapping or under the identity.
  const std::optional<Dial>& dial() const { return dial_; }

  // A few aligned lines for a person to read; the reference and the search
  // are named only when they are not the default search on the board's crystal.
  std::string Text() const;
  // One JSON object, no line break, with the reference and the search.
  std::string Json() const;
  // One CSV line without line break, columns as in CsvHeader(), and under
  // a mapping as in MappedCsvHeader().
  std::string CsvRow() const;
  static const char* CsvHeader();
  // CsvHeader() and the dial's two columns after it.
  static std::string MappedCsvHeader();

 private:
  TunedRequest tuned_;
  ProgrammingWord bytes_;
  std::optional<Dial> dial_;
};

// An exact frequency in kHz, rounded to the mHz (halves away from zero),
// without trailing zeros: "7073.947368", "512", "-0.5".
std::string ExactKHzText(const ExactHz& value);
// The difference of an achieved dial to the dial asked for, in Hz rounded to
// the mHz (halves away from zero), signed: "-52.632 Hz", "+0.250 Hz", "0.000 Hz".
std::string DialErrorText(const ExactHz& error);

// The shortest plain decimal text (no exponent) that reads back as the same
// double: "40645.16129032258", "300000".
std::string ShortestDecimal(double value);

}  // namespace ics307
