#pragma once

#include <functional>
#include <utility>

#include "link/ForwardingPort.h"

namespace ics307 {

// Passes the line operations on to `inner` until `caught` reports a signal;
// from then on every operation fails (LineFault::Interrupted), so the
// transfer stops where it stands. It notes what became of DTR, the chip's
// strobe, so that the program can say whether the chip latched the word.
// The program that watches the signals tells which one came and its name.
class InterruptiblePort : public ForwardingPort {
 public:
  // The signal caught so far, 0 for none; asked before every operation.
  using Caught = std::function<int()>;
  // The signal's name for the failure's reason: "SIGTERM".
  using SignalName = std::function<const char*(int)>;

  enum class Strobe {
    Untouched,     // no setting of DTR went through
    Low,           // set low: the bits shifted in since are not latched
    Risen,         // set high: the chip latched the word
    MayHaveRisen,  // setting it high failed: whether it rose is not known
  };

  InterruptiblePort(LinePort& inner, Caught caught, SignalName signalName)
      : ForwardingPort(inner), caught_(std::move(caught)), signalName_(std::move(signalName)) {}

  Strobe strobe() const { return strobe_; }
  // DTR has risen since the last fall: the chip took the word it was sent.
  bool latched() const { return strobe_ == Strobe::Risen; }

 private:
  LineStatus Pass(const LineCall& call) override;
  LineStatus Stopped(const char* operation) const;
  void NoteStrobe(int level, const LineStatus& status);

  Caught caught_;
  SignalName signalName_;
  Strobe strobe_ = Strobe::Untouched;
};

}  // namespace ics307
