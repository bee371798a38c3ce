/*
 * Checks for a signal before forwarding each operation. For DTR only, it records from the outcome
 * whether the strobe is low, has risen or may have risen.
 */
#include "link/InterruptiblePort.h"

#include <string>

namespace ics307 {

LineStatus InterruptiblePort::Stopped(const char* operation) const {
  return LineStatus::Failed({"", operation, LineFault::Interrupted,
                             std::string("interrupted by ") + signalName_(caught_())});
}

LineStatus InterruptiblePort::Pass(const LineCall& call) {
  if (caught_() != 0) return Stopped(LineOpName(call.op));
  LineStatus status = Forward(call);
  // Only DTR calls that were actually forwarded are noted; a stopped call returns before this.
  if (call.op == LineOp::DTR) NoteStrobe(static_cast<int>(call.value), status);
  return status;
}

void InterruptiblePort::NoteStrobe(int level, const LineStatus& status) {
  if (status.ok()) {
    strobe_ = level == 1 ? Strobe::Risen : Strobe::Low;
  } else if (level == 1) {
    strobe_ = Strobe::MayHaveRisen;
  }
  // A fall that failed changed nothing known: a rise it cannot have made.
}

}  // namespace ics307
