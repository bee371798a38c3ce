#pragma once

#include <optional>
#include <string_view>

#include "chip/DialMapping.h"
#include "chip/Frequency.h"

namespace ics307 {

// Why a frequency argument of a set command is refused.
enum class HertzRejection {
  None,        // accepted
  Malformed,   // not a decimal number: empty, "nan", "inf", "0x1p23", "7074000Hz"
  OutOfRange,  // a number, but negative or outside the range of the search
};

struct HertzReading {
  std::optional<Hz> hz;  // the frequency when accepted
  HertzRejection rejection = HertzRejection::None;
};

// Reads a frequency in Hz as Hamlib clients write it ("7074000",
// "7074000.000000", "7.074e6", "+7074000"): optional '+' or '-', digits with
// at most one '.', at least one digit, an optional exponent; nothing else.
// A fraction of a Hz is rounded with halves to the even neighbour, decided
// on the decimal digits themselves: a double cannot hold 7074000.500000001.
//
// Which numbers are taken follows the search they go to. The default
// search takes whole kHz: a number is taken when, rounded to whole kHz
// (halves to even, as the window's presets are: 7074500 gives 7074), it
// lies within 2000..30000 kHz, so 1999500 is taken and 30000501 is not.
// Fine tuning takes the Hz themselves, within 2000000..30000000 Hz, as
// `ics307 set --fine` takes 2000.000 to 30000.000 kHz. Either way the
// reading is the number in whole Hz, as sent. Safe for any text of any length.
HertzReading ReadHertzArgument(std::string_view text, bool fine = false);

// The same for a dial frequency under `mapping`, CLK2 = multiplier x (dial +
// offset). The identity takes what ReadHertzArgument takes. Any other
// mapping takes the whole Hz of its dial range, in either search: the
// search is then asked for the dial's CLK2, rounded as the mapping rounds
// it. A dial may lie far above 2^31 Hz (a multiplier of 1/1000 gives dials
// up to 30 GHz).
HertzReading ReadDialArgument(std::string_view text, const DialMapping& mapping, bool fine);

}  // namespace ics307
