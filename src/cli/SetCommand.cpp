#include "cli/SetCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>

#include "chip/ProgrammingWord.h"
#include "link/RecordingPort.h"
#include "link/DeferredOpenPort.h"
#include "cli/ExitCode.h"
#include "link/InterruptiblePort.h"
#include "cli/PlanRow.h"
#include "cli/SignalWatch.h"
#include "serial/SerialPlatform.h"
#include "settings/UserSettings.h"
#include "text/DecimalText.h"
#include "text/QuotedText.h"
#include "engine/Retune.h"

namespace ics307 {
namespace {

// The port name the window has always opened; --port replaces what it maps to.
constexpr const char* kPortName = "COM1:";

// A port name comes from the user or the system and may hold anything, a
// terminal's escape sequences among it; it is shown quoted, like a request
// value, with its backslashes as typed ("\\.\COM12"), and long enough for
// any /dev/serial/by-id/... name.
constexpr std::size_t kShownPortChars = 256;
std::string Shown(const std::string& port) { return QuotedNameText(port, kShownPortChars); }

int Failed(std::ostream& err, const LineError& error) {
  err << "ics307: " << error.operation << " on " << Shown(error.port) << " failed";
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

constexpr const char* kDtrStayedLow =
    "DTR stayed low, and the chip only takes a word on the rise of DTR";

// What the chip did with a transfer that did not finish, by what became of
// DTR; empty when no line was driven (the open failed, or DTR's first
// setting): nothing of this transfer reached the chip.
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

// Stopped by a signal: which, and whether the chip took the word before.
int Interrupted(std::ostream& err, const std::string& port, int signal,
                InterruptiblePort::Strobe strobe, const ProgrammingWord& word) {
  if (strobe == InterruptiblePort::Strobe::Risen) {
    err << "ics307: interrupted by " << SignalWatch::NameOf(signal) << " after the chip on "
        << Shown(port) << " had latched " << HexBytes(word) << '\n';
    return kExitSignalBase + signal;
  }
  err << "ics307: the transfer to " << Shown(port) << " was interrupted by "
      << SignalWatch::NameOf(signal);
  switch (strobe) {
    case InterruptiblePort::Strobe::Low: err << "; the chip latched nothing (" << kDtrStayedLow << ")\n"; break;
    case InterruptiblePort::Strobe::Untouched: err << " before any line was set; nothing of it reached the chip\n"; break;
    default: err << "; " << ChipAfterFailure(strobe, word) << '\n'; break;
  }
  return kExitSignalBase + signal;
}

std::string Milliseconds(std::chrono::steady_clock::duration d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10.3f ms",
                std::chrono::duration<double, std::milli>(d).count());
  return buf;
}

}  // namespace

int SetCommand::Run(std::ostream& out, std::ostream& err) const {
  PortOptions portOptions = options_.port;
  // Real-time pauses, so a traced simulation shows the same timing as a port.
  portOptions.realTimeEmulator = true;
  portOptions.referenceKHz = options_.mode.referenceKHz;
  if (!options_.tuning.empty()) out << "tuning: " << options_.tuning << '\n';
  const ChosenPort device = MakePort(portOptions);

  RecordingPort port(device.port.get());
  if (options_.trace) {
    const auto start = std::chrono::steady_clock::now();
    port.SetObserver([&out, start](const LineCall& call, const LineStatus& status) {
      out << "trace " << Milliseconds(std::chrono::steady_clock::now() - start) << "  "
          << FormatLineCall(call);
      if (!status.ok()) out << "  FAILED: " << status.error().reason;
      out << '\n';
    });
  }

  // Both readouts first, then OPENCOM and TIMEINIT at the transfer's first
  // line operation, then the transfer.
  DeferredOpenPort opening(port, kPortName);
  const SignalWatch signals;
  InterruptiblePort stoppable(opening, SignalWatch::Caught, SignalWatch::NameOf);
  const std::optional<TunedDial>& dial = options_.dial;
  const RetuneResult result = Retune(
      options_.requestHz, options_.mode,
      [&out, &dial](const std::string& text) {
        out << "requested: ";
        if (dial) out << "dial " << dial->requestedReadout << " kHz, CLK2 ";
        out << text << " kHz\n";
      },
      [&out, &dial](const std::string& text) {
        out << "achieved:";
        if (dial) out << " dial" << dial->achievedReadout << " kHz, CLK2";
        out << text << " kHz";
        if (dial) out << ", dial error " << DialErrorText(dial->achievedDial - dial->dial);
        out << '\n';
      },
      stoppable);
  out.flush();
  const ProgrammingWord word = MakeProgrammingWord(result.setting);
  if (const int signal = SignalWatch::Caught()) {
    return Interrupted(err, device.name(), signal, stoppable.strobe(), word);
  }
  if (!result.transfer) {
    const int code = Failed(err, result.transfer.error());
    if (const std::string chip = ChipAfterFailure(stoppable.strobe(), word); !chip.empty()) {
      err << "ics307: " << chip << '\n';
    }
    return code;
  }

  if (device.readBack) {
    const ChipReadback chip = device.readBack();
    for (const ChipReadback::Fault& fault : chip.faults) {
      err << "ics307: the emulated chip saw a " << fault.kind << " fault: " << fault.detail << '\n';
    }
    const std::optional<std::uint32_t> latched = chip.latchedWord;
    const std::optional<double> clk2 = chip.clk2KHz;
    if (!chip.faults.empty() || !latched || *latched != WordValue(word) || !clk2) {
      err << "ics307: the emulated chip did not latch the word " << HexBytes(word) << '\n';
      return kExitPortFailed;
    }
    out << "programmed: " << HexBytes(word) << " via the built-in chip emulator\n";
    out << "emulated chip now delivers CLK2 = " << PlainDecimalText(*clk2)
        << " kHz (read back from its latched word)\n";
    return kExitDone;
  }

  out << "programmed: " << HexBytes(word) << " via " << Shown(device.name()) << '\n';
  if (options_.record != nullptr) {
    // A dial under a mapping: the stored frequencies are all dials.
    const Hz programmed = dial ? dial->dial : options_.requestHz;
    const auto failure = options_.record->RecordProgrammed(programmed, options_.mode.fine);
    if (failure) {
      err << "ics307: warning: the chip was programmed, but the frequency was not recorded as "
             "the last one programmed: "
          << failure->Message() << '\n';
    }
  }
  return kExitDone;
}

}  // namespace ics307
