#include "LatencyPort.h"

#include "link/PrecisePause.h"

namespace ics307 {

// The adapter's answer comes once the change has been made, so the wait
// comes first and the level changes at its end.
void LatencyPort::Wait() const {
  if (latency_.count() > 0) (void)PrecisePause(static_cast<double>(latency_.count()) / 1000.0);
}

LineStatus LatencyPort::Pass(const LineCall& call) {
  if (call.op == LineOp::TXD || call.op == LineOp::RTS || call.op == LineOp::DTR) Wait();
  return Forward(call);
}

}  // namespace ics307
