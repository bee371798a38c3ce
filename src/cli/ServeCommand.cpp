#include "cli/ServeCommand.h"

#include <asio/io_context.hpp>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "cli/ExitCode.h"
#include "cli/ServeLog.h"
#include "cli/SignalWatch.h"
#include "cli/StopSignal.h"
#include "rigctld/AsioPoster.h"
#include "rigctld/EngineRigTarget.h"
#include "rigctld/PortText.h"
#include "rigctld/RigctlServer.h"
#include "settings/StartFrequency.h"
#include "settings/UserSettings.h"
#include "chip/ReadoutText.h"

namespace ics307 {
namespace {

std::string Describe(const PortOptions& port) {
  if (port.simulate) return "the built-in chip emulator";
  return QuotedPortName(port.deviceGiven ? port.device : std::string("COM1:"));
}

void LogClients(RigctlServer& server, ServeLog& log) {
  const auto count = [&server] {
    return " (" + std::to_string(server.clientCount()) + " of " +
           std::to_string(RigctlServer::kMaxClients) + ")";
  };
  RigctlServer::Events& events = server.events();
  events.clientConnected = [&log, count](const std::string& peer) {
    log.Line("ics307 serve: client " + peer + " connected" + count());
  };
  events.clientDisconnected = [&log, count](const std::string& peer) {
    log.Line("ics307 serve: client " + peer + " disconnected" + count());
  };
  events.clientReplaced = [&log](const std::string& closed, const std::string& peer) {
    log.Line("ics307 serve: client " + closed + " closed to make room for " + peer + ": all " +
             std::to_string(RigctlServer::kMaxClients) +
             " places were taken, and it had sent nothing for the longest time");
  };
  events.clientRefused = [&log](const std::string& peer) {
    log.Line("ics307 serve: client " + peer + " refused: all " +
             std::to_string(RigctlServer::kMaxClients) +
             " clients have a set waiting for its transfer");
  };
}

// The port the window has always opened; --port replaces what it maps to.
RetuneEngine::Setup EngineSetup(const ChosenPort& chosen) {
  RetuneEngine::Setup setup;
  setup.portName = "COM1:";
  setup.nameOfPort = chosen.name;
  setup.readBack = chosen.readBack;
  return setup;
}

constexpr const char* kPrefix = "ics307 serve: ";

// A stop ends within two seconds of the signal, whatever stderr does (a
// pipe nobody reads, a terminal on hold): the log gets this much of them to
// write what waits, the rest is for ending the process.
constexpr std::chrono::milliseconds kStopLogWait{1500};

// Where the start frequency came from, for the log.
std::string StartSource(const ServeCommand::Options& options, const StartFrequency& start) {
  if (options.startKHz) return "given with --start-khz";
  switch (start.source) {
    case StartFrequency::Source::LastProgrammed:
      return "the last frequency programmed here (" + start.recorded + " kHz" +
             (start.recordedFine ? ", fine tuning" : "") + ")";
    case StartFrequency::Source::Preset: return "the f1 preset";
    case StartFrequency::Source::FirstPreset: {
      // Under a mapping it gives way to the dial range's nearest end when it lies outside.
      const DialRange& range = options.mapping.range();
      const bool atAnEnd = start.khz == range.lowKHz || start.khz == range.highKHz;
      return std::string("f1 as the window first shows it") +
             (options.mapping.identity() || !atAnEnd ? "" : ", held to the dial range");
    }
  }
  return "?";
}

// A start frequency as the log shows it: under a mapping the dial and the
// CLK2 it asks for.
std::string StartText(const ServeCommand::Options& options, KHz khz) {
  const std::string dial = RequestedReadoutText(khz) + " kHz";
  if (options.mapping.identity()) return dial;
  const auto clk2 = options.mapping.Clk2Request(khz.hz(), options.mode.fine);
  if (const auto* hz = std::get_if<Hz>(&clk2)) return "dial " + dial + " (CLK2 " + KHzText(*hz) + " kHz)";
  return "dial " + dial;
}

// The frequency to start on, logged; with --no-start it is what `f` answers
// until a set programs the chip: most likely what the chip still holds.
// Under a mapping it is a dial within the dial range: a stored one outside
// it is passed over for the next rule, the window's first f1 outside it
// gives way to the range's nearest end.
KHz ChooseStart(const ServeCommand::Options& options, ServeLog& log) {
  StartFrequency start;
  if (options.settings != nullptr && !options.startKHz) {
    start = ChooseStartFrequency(*options.settings, options.mapping);
    if (start.passedOver) log.Line(kPrefix + ("passed over: " + *start.passedOver));
  }
  const KHz khz = options.startKHz.value_or(start.khz);
  const std::string shown = StartText(options, khz) + ", " + StartSource(options, start);
  if (options.noStart) {
    log.Line(kPrefix + ("--no-start: nothing programmed at start; f answers " + shown +
                        ", until a set programs the chip"));
  } else {
    log.Line(kPrefix + ("start: " + shown));
  }
  return khz;
}

// The last frequency programmed in this run, for the settings file: the
// search's request, or under a mapping the dial.
void RecordLast(const ServeCommand::Options& options, std::optional<Hz> programmed,
                ServeLog& log) {
  if (options.settings == nullptr || options.port.simulate || !programmed) return;
  const auto failure = options.settings->RecordProgrammed(*programmed, options.mode.fine);
  if (failure) log.Line(kPrefix + ("the last frequency programmed was not recorded: " + failure->Message()));
}

}  // namespace

int ServeCommand::Run(std::ostream& out, std::ostream& err) const {
  PortOptions portOptions = options_.port;
  // Real-time pauses, so a simulation answers as slowly as the chip's lines.
  portOptions.realTimeEmulator = true;
  std::optional<Hz> programmed;
  {
    ServeLog log(err);
    EngineRigTarget::Reports reports = log.Reports();
    const DialMapping& mapping = options_.mapping;
    log.Map(mapping, options_.mode);
    reports.finished = [logged = reports.finished, &programmed, &mapping](
                           const TransferReport& report, const SetResult& result, Hz dial) {
      if (result.outcome == SetResult::Outcome::Programmed) {
        programmed = mapping.identity() ? report.requestHz : dial;
      }
      if (logged) logged(report, result, dial);
    };
    // Everything below runs on this thread: the server, the target's
    // answers, the log's calls and the stop.
    asio::io_context io;
    AsioPoster poster(io);
    EngineRigTarget target(poster, std::move(reports));
    RigctlServer server(io, target);
    std::string error;
    if (!server.Listen(options_.listen, &error)) {
      log.Line("ics307: cannot listen on " + options_.listen.Text() + ": " + error);
      return kExitPortFailed;
    }
    LogClients(server, log);
    // Only now is the port opened: a server that cannot listen leaves it alone.
    ChosenPort chosen = MakePort(portOptions);
    const RetuneEngine::Setup setup = EngineSetup(chosen);
    EngineRigTarget::Tuning tuning;
    tuning.mode = options_.mode;
    tuning.repeats = options_.alwaysSend ? RetuneEngine::Repeats::Send : RetuneEngine::Repeats::Skip;
    tuning.mapping = mapping;
    if (!mapping.identity()) log.Line(kPrefix + mapping.Line());
    target.Start(std::move(chosen.port), setup, tuning);
    // `f` answers the start frequency from now on, even when its transfer
    // fails: the next set retries, as after any failed transfer.
    const Hz startHz = ChooseStart(options_, log).hz();
    target.SetStartHz(startHz);
    if (!options_.noStart) target.SetHz(startHz, [](const SetResult&) {});
    std::optional<LogWriter::Clock::time_point> logDeadline;  // from the first request to stop
    const StopSignal stop(io, [&io, &log, &logDeadline](int signal) {
      if (!logDeadline) logDeadline = LogWriter::Clock::now() + kStopLogWait;
      log.Line(std::string("ics307 serve: ") + SignalWatch::NameOf(signal) +
               " received, stopping (a transfer under way ends first)");
      io.stop();
    });
    if (!server.ipv6LoopbackError().empty()) {
      log.Line("ics307 serve: not listening on [::1] as well: " + server.ipv6LoopbackError());
    }
    out << "ics307 serve: listening on " << server.listeningText()
        << " (Hamlib NET rigctl, model 2) for " << Describe(options_.port) << std::endl;
    io.run();
    // A running transfer ends whole and its outcome is logged, a waiting
    // one is dropped and the port is let go; then the clients are closed.
    target.Shutdown();
    server.Close();
    RecordLast(options_, programmed, log);
    log.Line("ics307 serve: stopped");
    if (logDeadline) log.CloseBy(*logDeadline);
  }
  return kExitDone;
}

}  // namespace ics307
