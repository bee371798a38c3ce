#include "cli/SweepCommand.h"

#include <ostream>

#include "chip/ProgrammingWord.h"
#include "cli/ExitCode.h"
#include "cli/PortFailureText.h"
#include "cli/SignalWatch.h"
#include "cli/SweepRow.h"
#include "link/DeferredOpenPort.h"
#include "link/InterruptiblePort.h"
#include "link/LineTransfer.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

using Clock = std::chrono::steady_clock;

// The port name the window has always opened; --port replaces what it maps to.
constexpr const char* kPortName = "COM1:";

// Never stops a transfer: the port below only notes what became of DTR.
int NoStop() { return 0; }

// The last word the chip latched in this sweep, for the messages at the end.
struct Latched {
  std::int64_t step = 0;  // 0: none yet
  Hz frequency;
  std::string word;
};

std::string KeptText(const Latched& last) {
  if (last.step == 0) return "nothing was sent";
  return "the chip keeps " + last.word + " from step " + std::to_string(last.step);
}

}  // namespace

std::variant<TunedDial, std::string> SweepCommand::TuneStep(Hz frequency) const {
  return TuneDial(frequency, options_.mapping, options_.mode);
}

int SweepCommand::Run(std::ostream& out, std::ostream& err) const {
  PortOptions portOptions = options_.port;
  // Real-time pauses: the dwell and the times are the port's, also emulated.
  portOptions.realTimeEmulator = true;
  portOptions.referenceKHz = options_.mode.referenceKHz;
  // The mapping is named on standard error, as plan and set name it; standard
  // output holds nothing but the CSV when it is asked for.
  if (!options_.mapping.identity()) err << options_.mapping.Line() << '\n';
  if (!options_.tuning.empty()) (options_.csv ? err : out) << "tuning: " << options_.tuning << '\n';
  if (options_.csv) out << SweepRow::CsvHeader() << '\n';
  out.flush();

  const ChosenPort device = options_.makePort(portOptions);
  DeferredOpenPort opening(*device.port, kPortName);
  // Caught signals end the sweep after the word under way: the port below
  // never breaks a transfer off, and a second signal changes nothing.
  const SignalWatch signals(SignalWatch::Again::Ignored);
  InterruptiblePort port(opening, NoStop, SignalWatch::NameOf);

  Latched last;
  const auto finish = [&](int code) {
    // The plan's frequency: the dial under a mapping, as set records it.
    if (last.step != 0 && options_.record != nullptr) {
      if (const auto failure = options_.record->RecordProgrammed(last.frequency, options_.mode.fine)) {
        err << "ics307: warning: the last frequency of the sweep was not recorded as the last one "
               "programmed: "
            << failure->Message() << '\n';
      }
    }
    return code;
  };
  const auto stopped = [&](int signal) {
    err << "ics307: sweep stopped by " << SignalWatch::NameOf(signal) << "; " << KeptText(last)
        << '\n';
    return finish(kExitSignalBase + signal);
  };

  std::optional<Clock::time_point> start;
  std::int64_t step = 0;
  const std::int64_t points = plan_.pointsPerPass();
  for (std::int64_t pass = 1; !options_.passes || pass <= *options_.passes; ++pass) {
    for (std::int64_t index = 0; index < points; ++index) {
      if (const int signal = SignalWatch::Caught()) return stopped(signal);
      const Hz frequency = plan_.Point(index);
      auto tuned = TuneStep(frequency);
      if (const auto* refusal = std::get_if<std::string>(&tuned)) {
        err << "ics307: " << *refusal << '\n';
        return finish(kExitPortFailed);
      }
      TunedDial& dial = std::get<TunedDial>(tuned);
      const ProgrammingWord word = MakeProgrammingWord(dial.clk2.setting);
      const Clock::time_point began = Clock::now();
      if (!start) start = began;
      const LineStatus sent = SendProgrammingWord(port, dial.clk2.setting);
      const Clock::time_point ended = Clock::now();
      if (!sent) {
        err << "ics307: step " << (step + 1) << " (" << dial.requestedReadout
            << " kHz) failed, and the sweep ends\n";
        ReportLineFailure(err, sent.error());
        if (const std::string chip = ChipAfterFailure(port.strobe(), word); !chip.empty()) {
          err << "ics307: " << chip << '\n';
        }
        if (port.strobe() != InterruptiblePort::Strobe::Risen) {
          err << "ics307: before it, " << KeptText(last) << '\n';
        }
        return finish(kExitPortFailed);
      }
      if (device.readBack && !EmulatedChipTook(err, device.readBack(), word)) {
        return finish(kExitPortFailed);
      }
      ++step;
      last = Latched{step, frequency, HexBytes(word)};
      const SweepRow row(step, pass,
                         std::chrono::duration_cast<std::chrono::milliseconds>(began - *start),
                         std::move(dial));
      out << (options_.csv ? row.CsvRow() : row.Text()) << '\n';
      out.flush();
      const bool lastOfAll = options_.passes && pass == *options_.passes && index + 1 == points;
      if (lastOfAll) break;
      if (const int signal = SignalWatch::WaitUntil(ended + options_.dwell)) return stopped(signal);
    }
  }
  if (!out) return finish(kExitOutputFailed);
  return finish(kExitDone);
}

}  // namespace ics307
