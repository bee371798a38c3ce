#include "LatencyPort.h"

#include "link/PrecisePause.h"

namespace ics307 {

// The adapter's answer comes once the change has been made, so the wait
// comes first and the level changes at its end.
void LatencyPort::Wait() const {
  if (latency_.count() > 0) (void)PrecisePause(static_cast<double>(latency_.count()) / 1000.0);
}

LineStatus LatencyPort::TXD(int level) {
  Wait();
  return inner_.TXD(level);
}

LineStatus LatencyPort::RTS(int level) {
  Wait();
  return inner_.RTS(level);
}

LineStatus LatencyPort::DTR(int level) {
  Wait();
  return inner_.DTR(level);
}

}  // namespace ics307
