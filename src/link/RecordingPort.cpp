/*
 * Logs every call in order, and can make one chosen call, or every call from it on, fail instead
 * of being forwarded. An observer, if set, sees each call with its outcome.
 */
#include "link/RecordingPort.h"

#include <string>

namespace ics307 {
namespace {

// Where a RecordingPort without a port of its own passes its calls on: each
// works. It keeps nothing, so one serves them all.
class NoPort final : public LinePort {
 public:
  LineStatus OPENCOM(std::string_view) override { return LineStatus::Ok(); }
  LineStatus TIMEINIT() override { return LineStatus::Ok(); }
  LineStatus DELAY(double) override { return LineStatus::Ok(); }
  LineStatus TXD(int) override { return LineStatus::Ok(); }
  LineStatus RTS(int) override { return LineStatus::Ok(); }
  LineStatus DTR(int) override { return LineStatus::Ok(); }
};

LinePort& NoPortBehind() {
  // It keeps no state, so one static instance serves every RecordingPort built with a null inner
  // port.
  static NoPort none;
  return none;
}

}  // namespace

RecordingPort::RecordingPort(LinePort* inner) : ForwardingPort(inner != nullptr ? *inner : NoPortBehind()) {}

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

LineStatus RecordingPort::Pass(const LineCall& call) {
  calls_.push_back(call);
  // Countdown: FailCall(3, ...) lets two calls through and fails the third; k of 0 arms nothing.
  if (failIn_ > 0 && --failIn_ == 0) failing_ = true;

  LineStatus status;
  if (failing_) {
    status = LineStatus::Failed({"recording port", LineOpName(call.op), failFault_, failReason_});
    // A one-time failure clears here; a sticky one lasts until ClearFailure.
    if (!failSticky_) failing_ = false;
  } else {
    status = Forward(call);
  }
  if (observer_) observer_(call, status);
  return status;
}

}  // namespace ics307
