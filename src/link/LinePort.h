#pragma once

#include <string_view>

#include "link/LineStatus.h"

namespace ics307 {

// The six line-control operations the chip link needs. OPENCOM, TIMEINIT,
// DELAY, TXD, RTS and DTR are the names of the line-control library that the
// tool was first written against; they are kept so the transfer reads the
// same as it always has, whatever backend now carries it out. A level is 0 or 1,
// where 1 means the line is asserted. Every operation says whether it worked;
// a transfer stops at the first one that did not.
class LinePort {
 public:
  virtual ~LinePort() = default;

  // Opens the named port ("COM1:" is the platform's first serial port);
  // the line operations act on it from then on.
  virtual LineStatus OPENCOM(std::string_view portName) = 0;
  // Prepares the timing that DELAY needs.
  virtual LineStatus TIMEINIT() = 0;
  // Pauses at least `milliseconds`; levels set before stay as they are.
  virtual LineStatus DELAY(double milliseconds) = 0;
  virtual LineStatus TXD(int level) = 0;  // data
  virtual LineStatus RTS(int level) = 0;  // shift clock, the chip samples on its rise
  virtual LineStatus DTR(int level) = 0;  // strobe: low frames a transfer, the rise latches
};

}  // namespace ics307
