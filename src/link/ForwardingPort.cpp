/*
 * Each of the six operations is packed into a LineCall and sent through Pass, whose default hands
 * it to Forward. Forward unpacks the call and makes it on the inner port, so a subclass that
 * overrides Pass sees every operation in one form.
 */
#include "link/ForwardingPort.h"

#include <string>

namespace ics307 {

LineStatus ForwardingPort::OPENCOM(std::string_view portName) {
  // The name is copied into the call's text; only OPENCOM uses that field.
  return Pass({LineOp::OPENCOM, 0.0, std::string(portName)});
}

LineStatus ForwardingPort::TIMEINIT() { return Pass({LineOp::TIMEINIT, 0.0, {}}); }

LineStatus ForwardingPort::DELAY(double milliseconds) { return Pass({LineOp::DELAY, milliseconds, {}}); }

LineStatus ForwardingPort::TXD(int level) { return Pass({LineOp::TXD, double(level), {}}); }

LineStatus ForwardingPort::RTS(int level) { return Pass({LineOp::RTS, double(level), {}}); }

LineStatus ForwardingPort::DTR(int level) { return Pass({LineOp::DTR, double(level), {}}); }

LineStatus ForwardingPort::Pass(const LineCall& call) { return Forward(call); }

// A level went in as an int and comes back out whole.
LineStatus ForwardingPort::Forward(const LineCall& call) {
  switch (call.op) {
    case LineOp::OPENCOM: return inner_.OPENCOM(call.text);
    case LineOp::TIMEINIT: return inner_.TIMEINIT();
    case LineOp::DELAY: return inner_.DELAY(call.value);
    case LineOp::TXD: return inner_.TXD(static_cast<int>(call.value));
    case LineOp::RTS: return inner_.RTS(static_cast<int>(call.value));
    case LineOp::DTR: return inner_.DTR(static_cast<int>(call.value));
  }
  // Reached only with an op value outside the six enumerators; the error carries no port name.
  return LineStatus::Failed({"", LineOpName(call.op), LineFault::InvalidArgument, "no such line operation"});
}

}  // namespace ics307
