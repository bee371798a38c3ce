#pragma once

#include <chrono>

#include "link/LinePort.h"

namespace ics307 {

// Makes every line setting (TXD, RTS, DTR) of an inner port take `latency`
// longer, as a USB serial adapter does: there each change is a USB control
// transfer, about 1 ms (FTDI, CP210x, CH340 on Linux) to 4-5 ms (PL2303,
// Windows). Pauses and the open pass straight through.
class LatencyPort : public LinePort {
 public:
  LatencyPort(LinePort& inner, std::chrono::microseconds latency)
      : inner_(inner), latency_(latency) {}

  LineStatus OPENCOM(std::string_view portName) override { return inner_.OPENCOM(portName); }
  LineStatus TIMEINIT() override { return inner_.TIMEINIT(); }
  LineStatus DELAY(double milliseconds) override { return inner_.DELAY(milliseconds); }
  LineStatus TXD(int level) override;
  LineStatus RTS(int level) override;
  LineStatus DTR(int level) override;

 private:
  void Wait() const;

  LinePort& inner_;
  std::chrono::microseconds latency_;
};

}  // namespace ics307
