/*
 * Names the six line operations and renders a call as the name with its argument: the port name
 * quoted, nothing for TIMEINIT, otherwise the value as decimal text.
 */
#include "link/LineCall.h"

#include "text/DecimalText.h"

namespace ics307 {

const char* LineOpName(LineOp op) {
  switch (op) {
    case LineOp::OPENCOM: return "OPENCOM";
    case LineOp::TIMEINIT: return "TIMEINIT";
    case LineOp::DELAY: return "DELAY";
    case LineOp::TXD: return "TXD";
    case LineOp::RTS: return "RTS";
    case LineOp::DTR: return "DTR";
  }
  // Reached only for an op outside the six enumerators.
  return "?";
}

std::string FormatLineCall(const LineCall& call) {
  std::string text = LineOpName(call.op);
  switch (call.op) {
    case LineOp::OPENCOM: return text + "(\"" + call.text + "\")";
    case LineOp::TIMEINIT: return text + "()";
    default: return text + "(" + PlainDecimalText(call.value) + ")";
  }
}

}  // namespace ics307
