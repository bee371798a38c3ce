#include "link/InterruptiblePort.h"

#include <string>

namespace ics307 {

LineStatus InterruptiblePort::Stopped(const char* operation) const {
  return LineStatus::Failed({"", operation, LineFault::Interrupted,
                             std::string("interrupted by ") + signalName_(caught_())});
}

LineStatus InterruptiblePort::OPENCOM(std::string_view portName) {
  if (caught_() != 0) return Stopped("OPENCOM");
  return inner_.OPENCOM(portName);
}

LineStatus InterruptiblePort::TIMEINIT() {
  if (caught_() != 0) return Stopped("TIMEINIT");
  return inner_.TIMEINIT();
}

LineStatus InterruptiblePort::DELAY(double milliseconds) {
  if (caught_() != 0) return Stopped("DELAY");
  return inner_.DELAY(milliseconds);
}

LineStatus InterruptiblePort::TXD(int level) {
  if (caught_() != 0) return Stopped("TXD");
  return inner_.TXD(level);
}

LineStatus InterruptiblePort::RTS(int level) {
  if (caught_() != 0) return Stopped("RTS");
  return inner_.RTS(level);
}

LineStatus InterruptiblePort::DTR(int level) {
  if (caught_() != 0) return Stopped("DTR");
  LineStatus status = inner_.DTR(level);
  if (status.ok()) {
    strobe_ = level == 1 ? Strobe::Risen : Strobe::Low;
  } else if (level == 1) {
    strobe_ = Strobe::MayHaveRisen;
  }
  // A fall that failed changed nothing known: a rise it cannot have made.
  return status;
}

}  // namespace ics307
