#pragma once

#include <cstdint>

namespace ics307 {

// A mouse wheel's turning counted in whole notches. Windows reports a
// notch as 120 units (WHEEL_DELTA) and Qt its angleDelta in eighths of a
// degree, 120 for the usual 15-degree notch; a high-resolution wheel or a
// touchpad reports parts of one (30, 40, 8, ...). The parts are added up
// here until they make whole notches, so a slow turn of such a wheel moves
// the value as far as a notched one does.
//
// A turn against the direction of a part not yet used drops that part
// first: the first notch back then takes a whole notch of travel from where
// the wheel turned round. Kept, it would take less than a notch back to move
// the value back (after +90, -30 would be a notch away), or, carried over a
// whole notch (+150 leaving 30), a full notch back would do nothing.
class WheelNotches {
 public:
  static constexpr int kUnitsPerNotch = 120;

  // Adds one wheel event's delta (positive: turned away from the user,
  // "wheel up") and tells how many whole notches it completes, signed.
  int Add(int delta);

  // Forgets the part of a notch not used yet, as when the pointer moves to
  // another control.
  void Reset() { pending_ = 0; }

  // The part of a notch added and not used yet: -119..119, with the sign of
  // the turn it belongs to.
  int pending() const { return static_cast<int>(pending_); }

 private:
  std::int64_t pending_ = 0;
};

}  // namespace ics307
