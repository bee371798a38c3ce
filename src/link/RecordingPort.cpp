#include "link/RecordingPort.h"

#include <string>

namespace ics307 {

void RecordingPort::FailCall(std::size_t k, LineFault fault, std::string reason, bool sticky) {
  failIn_ = k;
  failSticky_ = sticky;
  failing_ = false;
  failFault_ = fault;
  failReason_ = std::move(reason);
}

void RecordingPort::ClearFailure() {
  failIn_ = 0;
  failing_ = false;
}

LineStatus RecordingPort::Record(LineCall call,
                                 const std::function<LineStatus(LinePort&)>& forward) {
  calls_.push_back(call);
  if (failIn_ > 0 && --failIn_ == 0) failing_ = true;

  LineStatus status;
  if (failing_) {
    status = LineStatus::Failed({"recording port", LineOpName(call.op), failFault_, failReason_});
    if (!failSticky_) failing_ = false;
  } else if (inner_ != nullptr) {
    status = forward(*inner_);
  }
  if (observer_) observer_(call, status);
  return status;
}

LineStatus RecordingPort::OPENCOM(std::string_view portName) {
  return Record({LineOp::OPENCOM, 0.0, std::string(portName)},
                [&](LinePort& p) { return p.OPENCOM(portName); });
}

LineStatus RecordingPort::TIMEINIT() {
  return Record({LineOp::TIMEINIT, 0.0, {}}, [](LinePort& p) { return p.TIMEINIT(); });
}

LineStatus RecordingPort::DELAY(double milliseconds) {
  return Record({LineOp::DELAY, milliseconds, {}},
                [&](LinePort& p) { return p.DELAY(milliseconds); });
}

LineStatus RecordingPort::TXD(int level) {
  return Record({LineOp::TXD, double(level), {}}, [&](LinePort& p) { return p.TXD(level); });
}

LineStatus RecordingPort::RTS(int level) {
  return Record({LineOp::RTS, double(level), {}}, [&](LinePort& p) { return p.RTS(level); });
}

LineStatus RecordingPort::DTR(int level) {
  return Record({LineOp::DTR, double(level), {}}, [&](LinePort& p) { return p.DTR(level); });
}

}  // namespace ics307
