#include "gui/SliderWheel.h"

#include <algorithm>

namespace ics307 {

std::int64_t SliderWheel::StepKHz(int notches, Step step) {
  const KHz size = step == Step::Large ? kLargeStep : kSmallStep;
  return std::int64_t{notches} * size.count();
}

std::optional<KHz> SliderWheel::Turned(KHz value, int notches, Step step) const {
  // In 64 bits: a dial range reaches 30 GHz (30 million kHz) and a wheel
  // event carries up to 273 notches; neither sum nor product leaves them.
  const std::int64_t to = std::clamp<std::int64_t>(std::int64_t{value.count()} + StepKHz(notches, step),
                                                   low_.count(), high_.count());
  const KHz turned(static_cast<int>(to));
  // A value past an end (not one the slider takes) only moves back inward.
  if (notches > 0 ? turned <= value : notches < 0 ? turned >= value : true) return std::nullopt;
  return turned;
}

KHz SliderWheel::NearestKHz(Hz request) const {
  // The ends are whole kHz: a request held within them rounds to one within.
  return RoundedToKHz(std::clamp(request, low_.hz(), high_.hz()));
}

}  // namespace ics307
