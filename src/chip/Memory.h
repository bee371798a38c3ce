#pragma once

#include <string>

#include "chip/Frequency.h"

namespace ics307 {

// A named frequency: its name as first written (MemoryName.h), the
// frequency in whole Hz (a dial frequency where a dial mapping is set), and
// whether it is tuned with fine tuning. A value with a fraction of a kHz is
// always a fine one: the default search takes whole kHz only.
struct Memory {
  std::string name;
  Hz value;
  bool fine = false;

  friend bool operator==(const Memory&, const Memory&) = default;
};

}  // namespace ics307
