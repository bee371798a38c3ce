#include "cli/PortFailureText.h"

#include <ostream>

#include "cli/ExitCode.h"
#include "serial/SerialPlatform.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

// Long enough for any /dev/serial/by-id/... name; backslashes shown as
// typed ("\\.\COM12").
constexpr std::size_t kShownPortChars = 256;

}  // namespace

const char* const kDtrStayedLow = "DTR stayed low, and the chip only takes a word on the rise of DTR";

std::string ShownPortName(const std::string& port) { return QuotedNameText(port, kShownPortChars); }

int ReportLineFailure(std::ostream& err, const LineError& error) {
  err << "ics307: " << error.operation << " on " << ShownPortName(error.port) << " failed";
  if (!error.reason.empty()) err << ": " << error.reason;
  err << " [" << LineFaultName(error.fault) << "]\n";
  if (const std::string hint = PortFaultHint(error.fault); !hint.empty()) {
    err << "ics307: " << hint << '\n';
    return kExitPortFailed;
  }
  switch (error.fault) {
    case LineFault::NotASerialDevice:
      err << "ics307: give --port the serial port's device node (/dev/ttyUSB0, "
             "/dev/serial/by-id/...); 'ics307 ports' lists them\n";
      break;
    case LineFault::ConsoleRefused:
      err << "ics307: choose the port the chip is wired to with --port\n";
      break;
    case LineFault::NoModemLines:
      err << "ics307: this device cannot switch RTS/DTR; the chip needs a real serial port\n";
      break;
    case LineFault::DeviceLost:
      err << "ics307: plug the adapter back in and run again\n";
      break;
    default:
      break;
  }
  return kExitPortFailed;
}

std::string ChipAfterFailure(InterruptiblePort::Strobe strobe, const ProgrammingWord& word) {
  switch (strobe) {
    case InterruptiblePort::Strobe::Low: return std::string("the chip latched nothing: ") + kDtrStayedLow;
    case InterruptiblePort::Strobe::MayHaveRisen:
      return "the chip may have latched " + HexBytes(word) +
             ": setting DTR high, which latches it, failed, and whether DTR rose is not known";
    case InterruptiblePort::Strobe::Risen: return "the chip had latched " + HexBytes(word) + " before that";
    case InterruptiblePort::Strobe::Untouched: break;
  }
  return {};
}

bool EmulatedChipTook(std::ostream& err, const ChipReadback& chip, const ProgrammingWord& word) {
  for (const ChipReadback::Fault& fault : chip.faults) {
    err << "ics307: the emulated chip saw a " << fault.kind << " fault: " << fault.detail << '\n';
  }
  if (!chip.faults.empty() || !chip.latchedWord || *chip.latchedWord != WordValue(word) ||
      !chip.clk2KHz) {
    err << "ics307: the emulated chip did not latch the word " << HexBytes(word) << '\n';
    return false;
  }
  return true;
}

}  // namespace ics307
