#pragma once

#include <string>
#include <variant>

#include "chip/Frequency.h"
#include "chip/DialMapping.h"
#include "chip/ExactHz.h"
#include "chip/TunedRequest.h"
#include "chip/TuningMode.h"

namespace ics307 {

// One dial frequency worked out under a mapping in one mode: the CLK2
// request the mapping makes of it, that request's setting and readouts as
// without a mapping, and the dial's own readouts.
struct TunedDial {
  Hz dial;
  TunedRequest clk2;             // the CLK2 request, tuned as an unmapped request is
  ExactHz achievedDial;          // exact; its difference to `dial` is the dial's error
  std::string requestedReadout;  // the dial: "7074.5"
  std::string achievedReadout;   // the dial: " 7074.5" (cut to 0.1 kHz), " 7074.501" (fine)
};

// Refused, with the mapping's English message, when the dial lies outside
// the mapping's dial range. Under the identity the request and its setting
// are Tune's, and on the board's crystal so are the readouts. On a
// calibrated reference the CLK2 readouts come from double arithmetic and,
// where CLK2 lies right on a step of 0.1 kHz or half a Hz, may show the step
// below; the dial readouts are exact.
std::variant<TunedDial, std::string> TuneDial(Hz dial, const DialMapping& mapping,
                                              const TuningMode& mode);

}  // namespace ics307
