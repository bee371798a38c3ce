/*
 * Searches the dividers once with Tune, hands both readout texts to their readouts, then sends the
 * setting over the port and returns it with the transfer's status.
 */
#include "engine/Retune.h"

#include "link/LineTransfer.h"
#include "chip/TunedRequest.h"

namespace ics307 {

RetuneResult Retune(Hz request, const TuningMode& mode, const Readout& requested,
                    const Readout& achieved, LinePort& port) {
  const TunedRequest tuned = Tune(request, mode);
  requested(tuned.requestedReadout);
  achieved(tuned.achievedReadout);
  return {tuned.setting, SendProgrammingWord(port, tuned.setting)};
}

}  // namespace ics307
