#pragma once

#include <memory>

#include "PortWatch.h"
#include "link/LinePort.h"

namespace ics307 {

// Passes every call on to an inner port and tells a PortWatch about it, with
// the calling thread; its destructor tells on which thread the port went.
class WatchedPort : public LinePort {
 public:
  WatchedPort(std::unique_ptr<LinePort> inner, std::shared_ptr<PortWatch> watch);
  WatchedPort(LinePort& inner, std::shared_ptr<PortWatch> watch);
  ~WatchedPort() override;
  WatchedPort(const WatchedPort&) = delete;
  WatchedPort& operator=(const WatchedPort&) = delete;

  LineStatus OPENCOM(std::string_view portName) override;
  LineStatus TIMEINIT() override;
  LineStatus DELAY(double milliseconds) override;
  LineStatus TXD(int level) override;
  LineStatus RTS(int level) override;
  LineStatus DTR(int level) override;

 private:
  std::unique_ptr<LinePort> owned_;
  LinePort& inner_;
  std::shared_ptr<PortWatch> watch_;
};

}  // namespace ics307
