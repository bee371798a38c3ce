/*
 * Holds back the inner port's OPENCOM and TIMEINIT until the first line operation arrives, and
 * retries them on each later operation until both succeed.
 */
#include "link/DeferredOpenPort.h"

namespace ics307 {

LineStatus DeferredOpenPort::EnsureOpen() {
  if (opened_) return LineStatus::Ok();
  if (LineStatus s = inner().OPENCOM(portName_); !s) return s;
  if (LineStatus s = inner().TIMEINIT(); !s) return s;
  // Set only after both calls worked, so a failure of either is tried again next time.
  opened_ = true;
  return LineStatus::Ok();
}

LineStatus DeferredOpenPort::OPENCOM(std::string_view portName) {
  portName_ = std::string(portName);
  opened_ = false;
  return EnsureOpen();
}

LineStatus DeferredOpenPort::Pass(const LineCall& call) {
  if (call.op != LineOp::TIMEINIT) {
    if (LineStatus s = EnsureOpen(); !s) return s;
  }
  return Forward(call);
}

}  // namespace ics307
