#pragma once

#include <string>

#include "link/LinePort.h"

namespace ics307 {

// Opens the port the way the window does at start-up, OPENCOM then TIMEINIT,
// but only when the first line operation arrives. `set` thus shows both
// readouts (computed before the transfer) even when the port cannot be
// opened, and a failed open ends the transfer with the OPENCOM error.
// Until the open has worked, every line operation tries it again.
class DeferredOpenPort : public LinePort {
 public:
  DeferredOpenPort(LinePort& inner, std::string portName)
      : inner_(inner), portName_(std::move(portName)) {}

  LineStatus OPENCOM(std::string_view portName) override;
  LineStatus TIMEINIT() override;
  LineStatus DELAY(double milliseconds) override;
  LineStatus TXD(int level) override;
  LineStatus RTS(int level) override;
  LineStatus DTR(int level) override;

  bool opened() const { return opened_; }

 private:
  LineStatus EnsureOpen();

  LinePort& inner_;
  std::string portName_;
  bool opened_ = false;
};

}  // namespace ics307
