#pragma once

#include <chrono>

#include "link/ForwardingPort.h"

namespace ics307 {

// Makes every line setting (TXD, RTS, DTR) of an inner port take `latency`
// longer, as a USB serial adapter does: there each change is a USB control
// transfer, about 1 ms (FTDI, CP210x, CH340 on Linux) to 4-5 ms (PL2303,
// Windows). Pauses and the open pass straight through.
class LatencyPort : public ForwardingPort {
 public:
  LatencyPort(LinePort& inner, std::chrono::microseconds latency)
      : ForwardingPort(inner), latency_(latency) {}

 private:
  LineStatus Pass(const LineCall& call) override;
  void Wait() const;

  std::chrono::microseconds latency_;
};

}  // namespace ics307
