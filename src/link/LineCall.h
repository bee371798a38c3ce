#pragma once

#include <string>

namespace ics307 {

enum class LineOp { OPENCOM, TIMEINIT, DELAY, TXD, RTS, DTR };

// One call on a LinePort: the operation and its argument (a level, a pause in
// ms, or the port name for OPENCOM).
struct LineCall {
  LineOp op = LineOp::DELAY;
  double value = 0.0;
  std::string text;

  friend bool operator==(const LineCall&, const LineCall&) = default;
};

const char* LineOpName(LineOp op);

// "RTS(1)", "DELAY(0.1)", "OPENCOM(\"COM1:\")"
std::string FormatLineCall(const LineCall& call);

}  // namespace ics307
