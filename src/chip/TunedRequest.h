#pragma once

#include <string>

#include "chip/DividerSetting.h"
#include "chip/Frequency.h"
#include "chip/TuningMode.h"

namespace ics307 {

// One request worked out in one mode: the chip setting and both readouts as
// the window and the command line show them.
struct TunedRequest {
  Hz requestHz;  // what the search was asked
  TuningMode mode;
  DividerSetting setting;
  std::string requestedReadout;  // "3500", "7074.5"
  std::string achievedReadout;   // " 2032.2" (cut to 0.1 kHz), " 7074.501" (fine, 1 Hz)
};

// The default search (FindDividersForHz) or fine tuning (FindFineDividers) on
// the mode's reference. `request` must lie within the request range; the
// default search is meant for whole kHz.
TunedRequest Tune(Hz request, const TuningMode& mode);

// What the search of `mode` is asked for a frequency given in whole Hz (a
// radio program's set): fine tuning takes the Hz as they are, the default
// search the nearest whole kHz (halves to even). Beyond the request range
// it stops at the range's end, as the window's slider does.
Hz SearchRequestHz(Hz hz, const TuningMode& mode);

}  // namespace ics307
