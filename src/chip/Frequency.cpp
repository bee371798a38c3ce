#include "chip/Frequency.h"

#include <ostream>

namespace ics307 {

void PrintTo(Hz hz, std::ostream* out) { *out << hz.count() << " Hz"; }

void PrintTo(KHz khz, std::ostream* out) { *out << khz.count() << " kHz"; }

}  // namespace ics307
