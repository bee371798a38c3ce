#include "chip/TunedDial.h"

#include <utility>

#include "chip/ReadoutText.h"

namespace ics307 {

std::variant<TunedDial, std::string> TuneDial(Hz dial, const DialMapping& mapping,
                                              const TuningMode& mode) {
  auto request = mapping.Clk2Request(dial, mode.fine);
  if (auto* refusal = std::get_if<std::string>(&request)) return std::move(*refusal);
  TunedDial tuned;
  tuned.dial = dial;
  tuned.clk2 = Tune(std::get<Hz>(request), mode);
  tuned.achievedDial = mapping.AchievedDial(tuned.clk2.setting, mode.referenceKHz);
  tuned.requestedReadout = KHzText(dial);
  tuned.achievedReadout = mapping.AchievedDialReadout(tuned.clk2.setting, mode);
  return tuned;
}

}  // namespace ics307
