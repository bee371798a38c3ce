#pragma once

#include <functional>
#include <string>

#include "link/LineStatus.h"
#include "chip/DividerSetting.h"
#include "chip/Frequency.h"
#include "chip/TuningMode.h"

namespace ics307 {

class LinePort;

// A readout is anything that accepts a text: a text box, a terminal line, a test probe.
using Readout = std::function<void(const std::string&)>;

struct RetuneResult {
  DividerSetting setting;
  LineStatus transfer;  // failed when any line operation of the transfer failed
};

// One retune of a request in whole Hz in a tuning mode (the mode's
// reference, and fine tuning's search and 1 Hz readout when it is on):
// writes the requested readout, searches the dividers, writes the achieved
// readout, then programs the chip over `port`. Both readouts are written
// before the transfer starts; the chip is programmed on every call.
RetuneResult Retune(Hz request, const TuningMode& mode, const Readout& requested,
                    const Readout& achieved, LinePort& port);

}  // namespace ics307
