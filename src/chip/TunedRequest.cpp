#include "chip/TunedRequest.h"

#include <algorithm>

#include "chip/FindDividers.h"
#include "chip/FindFineDividers.h"
#include "chip/ReadoutText.h"
#include "chip/RequestRange.h"

namespace ics307 {

TunedRequest Tune(Hz request, const TuningMode& mode) {
  TunedRequest tuned;
  tuned.requestHz = request;
  tuned.mode = mode;
  tuned.requestedReadout = KHzText(request);
  // Within the request range, so it fits the searches' int of Hz.
  const int requestHz = static_cast<int>(request.count());
  if (mode.fine) {
    tuned.setting = FindFineDividers(requestHz, mode.referenceKHz);
    tuned.achievedReadout = FineAchievedReadoutText(tuned.setting.OutputKHz);
  } else {
    tuned.setting = FindDividersForHz(requestHz, mode.referenceKHz);
    tuned.achievedReadout = AchievedReadoutText(tuned.setting.OutputKHz);
  }
  return tuned;
}

Hz SearchRequestHz(Hz hz, const TuningMode& mode) {
  const Hz asked = mode.fine ? hz : RoundedToKHz(std::max(hz, Hz(0))).hz();
  return std::clamp(asked, kMinRequestHz, kMaxRequestHz);
}

}  // namespace ics307
