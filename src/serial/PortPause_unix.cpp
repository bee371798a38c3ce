#include "serial/PortPause.h"

#include "link/PrecisePause.h"

namespace ics307 {

// nanosleep is trusted only for the part of a pause more than 2 ms before
// its end; PrecisePause spins on the steady clock through the rest.
bool PortPause(double milliseconds) { return PrecisePause(milliseconds); }

}  // namespace ics307
