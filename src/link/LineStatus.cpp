/*
 * Turns a LineError into one readable sentence and a LineFault into a short English name.
 */
#include "link/LineStatus.h"

namespace ics307 {

std::string LineError::Describe() const {
  std::string text = operation + " on " + port + " failed";
  // Without a reason the sentence ends at "failed", as in "RTS on COM7 failed".
  if (!reason.empty()) text += ": " + reason;
  return text;
}

const char* LineFaultName(LineFault fault) {
  switch (fault) {
    case LineFault::NoDevice: return "no such device";
    case LineFault::PermissionDenied: return "permission denied";
    case LineFault::InUse: return "in use by another program";
    case LineFault::ConsoleRefused: return "system console refused";
    case LineFault::NotASerialDevice: return "not a serial device";
    case LineFault::NoModemLines: return "no modem-control lines";
    case LineFault::DeviceLost: return "device lost";
    case LineFault::NotOpen: return "port not open";
    case LineFault::InvalidArgument: return "invalid argument";
    case LineFault::Interrupted: return "interrupted";
    case LineFault::Other: break;
  }
  // Other, and any value outside the enumerators, is named "other".
  return "other";
}

}  // namespace ics307
