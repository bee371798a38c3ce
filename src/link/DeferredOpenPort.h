#pragma once

#include <string>

#include "link/ForwardingPort.h"

namespace ics307 {

// Opens the port the way the window does at start-up, OPENCOM then TIMEINIT,
// but only when the first line operation arrives. `set` thus shows both
// readouts (computed before the transfer) even when the port cannot be
// opened, and a failed open ends the transfer with the OPENCOM error.
// Until the open has worked, every line operation tries it again.
class DeferredOpenPort : public ForwardingPort {
 public:
  DeferredOpenPort(LinePort& inner, std::string portName)
      : ForwardingPort(inner), portName_(std::move(portName)) {}

  // Opens `portName` from now on, at once.
  LineStatus OPENCOM(std::string_view portName) override;

  bool opened() const { return opened_; }

 private:
  // TIMEINIT passes straight on; DELAY and the lines open the port first.
  LineStatus Pass(const LineCall& call) override;
  LineStatus EnsureOpen();

  std::string portName_;
  bool opened_ = false;
};

}  // namespace ics307
