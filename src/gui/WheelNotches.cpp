#include "gui/WheelNotches.h"

namespace ics307 {

int WheelNotches::Add(int delta) {
  if ((delta < 0 && pending_ > 0) || (delta > 0 && pending_ < 0)) pending_ = 0;
  pending_ += delta;
  // Division truncates toward zero, so the part left keeps the turn's sign.
  const auto notches = static_cast<int>(pending_ / kUnitsPerNotch);
  pending_ %= kUnitsPerNotch;
  return notches;
}

}  // namespace ics307
