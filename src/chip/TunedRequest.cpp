#include "chip/TunedRequest.h"

#include <algorithm>

#include "chip/FindDividers.h"
#include "chip/FindFineDividers.h"
#include "chip/ReadoutText.h"
#include "chip/RequestRange.h"

namespace ics307 {

TunedRequest Tune(int requestHz, const TuningMode& mode) {
  TunedRequest tuned;
  tuned.requestHz = requestHz;
  tuned.mode = mode;
  tuned.requestedReadout = RequestHzText(requestHz);
  if (mode.fine) {
    tuned.setting = FindFineDividers(requestHz, mode.referenceKHz);
    tuned.achievedReadout = FineAchievedReadoutText(tuned.setting.OutputKHz);
  } else {
    tuned.setting = FindDividersForHz(requestHz, mode.referenceKHz);
    tuned.achievedReadout = AchievedReadoutText(tuned.setting.OutputKHz);
  }
  return tuned;
}

int SearchRequestHz(int hz, const TuningMode& mode) {
  const int asked = mode.fine ? hz : NearestWholeKHz(std::max(hz, 0)) * 1000;
  return std::clamp(asked, kMinRequestHz, kMaxRequestHz);
}

}  // namespace ics307
