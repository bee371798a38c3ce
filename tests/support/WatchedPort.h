#pragma once

#include <memory>

#include "PortWatch.h"
#include "link/ForwardingPort.h"

namespace ics307 {

// Passes every call on to an inner port and tells a PortWatch about it, with
// the calling thread; its destructor tells on which thread the port went.
class WatchedPort : public ForwardingPort {
 public:
  WatchedPort(std::unique_ptr<LinePort> inner, std::shared_ptr<PortWatch> watch);
  WatchedPort(LinePort& inner, std::shared_ptr<PortWatch> watch);
  ~WatchedPort() override;
  WatchedPort(const WatchedPort&) = delete;
  WatchedPort& operator=(const WatchedPort&) = delete;

 private:
  LineStatus Pass(const LineCall& call) override;

  std::unique_ptr<LinePort> owned_;
  std::shared_ptr<PortWatch> watch_;
};

}  // namespace ics307
