#pragma once

#include <cstdint>
#include <optional>

#include "chip/DialRange.h"
#include "chip/Frequency.h"

namespace ics307 {

// The slider under the mouse wheel. The slider stands on the dial frequency
// in whole kHz, so wheel-up raises the dial, also where the mapping inverts
// and CLK2 falls as the dial rises. A notch is one small step, as Left and
// Right are; with Ctrl one large step, as Page Up and Page Down are.
class SliderWheel {
 public:
  enum class Step { Small, Large };  // Large: Ctrl is held

  // The keys' steps on the slider.
  static constexpr KHz kSmallStep{1};
  static constexpr KHz kLargeStep{10};

  // The slider's ends: the dial range's whole kHz.
  explicit SliderWheel(const DialRange& range) : SliderWheel(range.lowKHz, range.highKHz) {}
  SliderWheel(KHz low, KHz high) : low_(low), high_(high) {}

  // The kHz of dial a turn of `notches` (positive: wheel-up) asks for,
  // before the ends are applied.
  static std::int64_t StepKHz(int notches, Step step);

  // Where the slider goes from `value` after `notches`: stopped at the ends.
  // Nothing when it stays where it is (no whole notch, or already at the end
  // it is turned toward), so nothing is retuned. Each wheel event gives at
  // most one new value, however many notches it carries: a burst of events
  // reaches the panel as a held key's presses do, and its newest request
  // replaces one still waiting for the port.
  std::optional<KHz> Turned(KHz value, int notches, Step step) const;

  // The slider's place for a request in whole Hz (a fine-tuned one): the
  // nearest whole kHz, halves to the even neighbour as the presets and the
  // remote sets are rounded, within the ends.
  KHz NearestKHz(Hz request) const;

  KHz low() const { return low_; }
  KHz high() const { return high_; }

 private:
  KHz low_;
  KHz high_;
};

}  // namespace ics307
