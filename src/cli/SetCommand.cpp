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
#include "cli/PortFailureText.h"
#include "cli/SignalWatch.h"
#include "settings/UserSettings.h"
#include "text/DecimalText.h"
#include "engine/Retune.h"

namespace ics307 {
namespace {

// The port name the window has always opened; --port replaces what it maps to.
constexpr const char* kPortName = "COM1:";

// Stopped by a signal: which, and whether the chip took the word before.
int Interrupted(std::ostream& err, const std::string& port, int signal,
                InterruptiblePort::Strobe strobe, const ProgrammingWord& word) {
  if (strobe == InterruptiblePort::Strobe::Risen) {
    err << "ics307: interrupted by " << SignalWatch::NameOf(signal) << " after the chip on "
        << ShownPortName(port) << " had latched " << HexBytes(word) << '\n';
    return kExitSignalBase + signal;
  }
  err << "ics307: the transfer to " << ShownPortName(port) << " was interrupted by "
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
    const int code = ReportLineFailure(err, result.transfer.error());
    if (const std::string chip = ChipAfterFailure(stoppable.strobe(), word); !chip.empty()) {
      err << "ics307: " << chip << '\n';
    }
    return code;
  }

  if (device.readBack) {
    const ChipReadback chip = device.readBack();
    if (!EmulatedChipTook(err, chip, word)) return kExitPortFailed;
    out << "programmed: " << HexBytes(word) << " via the built-in chip emulator\n";
    out << "emulated chip now delivers CLK2 = " << PlainDecimalText(*chip.clk2KHz)
        << " kHz (read back from its latched word)\n";
    return kExitDone;
  }

  out << "programmed: " << HexBytes(word) << " via " << ShownPortName(device.name()) << '\n';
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
