#include "link/DeferredOpenPort.h"

namespace ics307 {

LineStatus DeferredOpenPort::EnsureOpen() {
  if (opened_) return LineStatus::Ok();
  if (LineStatus s = inner_.OPENCOM(portName_); !s) return s;
  if (LineStatus s = inner_.TIMEINIT(); !s) return s;
  opened_ = true;
  return LineStatus::Ok();
}

LineStatus DeferredOpenPort::OPENCOM(std::string_view portName) {
  portName_ = std::string(portName);
  opened_ = false;
  return EnsureOpen();
}

LineStatus DeferredOpenPort::TIMEINIT() { return inner_.TIMEINIT(); }

LineStatus DeferredOpenPort::DELAY(double milliseconds) {
  if (LineStatus s = EnsureOpen(); !s) return s;
  return inner_.DELAY(milliseconds);
}

LineStatus DeferredOpenPort::TXD(int level) {
  if (LineStatus s = EnsureOpen(); !s) return s;
  return inner_.TXD(level);
}

LineStatus DeferredOpenPort::RTS(int level) {
  if (LineStatus s = EnsureOpen(); !s) return s;
  return inner_.RTS(level);
}

LineStatus DeferredOpenPort::DTR(int level) {
  if (LineStatus s = EnsureOpen(); !s) return s;
  return inner_.DTR(level);
}

}  // namespace ics307
