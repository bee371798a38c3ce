#include "cli/ServeCommand.h"

#include <QEventLoop>

#include <optional>
#include <ostream>
#include <string>

#include "cli/ExitCode.h"
#include "cli/ServeLog.h"
#include "cli/StopSignal.h"
#include "remote/EngineRigTarget.h"
#include "remote/RigctlServer.h"
#include "settings/StartFrequency.h"
#include "settings/UserSettings.h"
#include "tuning/ReadoutText.h"

namespace ics307 {
namespace {

std::string Describe(const PortOptions& port) {
  if (port.simulate) return "the built-in chip emulator";
  return port.deviceGiven ? port.device : std::string("COM1:");
}

void LogClients(RigctlServer& server, std::ostream& err) {
  const auto count = [&server] {
    return " (" + std::to_string(server.clientCount()) + " of " +
           std::to_string(RigctlServer::kMaxClients) + ")";
  };
  QObject::connect(&server, &RigctlServer::clientConnected, [&err, count](const QString& peer) {
    err << "ics307 serve: client " << peer.toStdString() << " connected" << count() << std::endl;
  });
  QObject::connect(&server, &RigctlServer::clientDisconnected, [&err, count](const QString& peer) {
    err << "ics307 serve: client " << peer.toStdString() << " disconnected" << count()
        << std::endl;
  });
  QObject::connect(&server, &RigctlServer::clientRefused, [&err](const QString& peer) {
    err << "ics307 serve: client " << peer.toStdString() << " refused: "
        << RigctlServer::kMaxClients << " clients are connected already" << std::endl;
  });
}

// The port the window has always opened; --port replaces what it maps to.
RetuneEngine::Setup EngineSetup(const ChosenPort& chosen, const TuningMode& mode) {
  RetuneEngine::Setup setup;
  setup.portName = "COM1:";
  setup.mode = mode;
  setup.nameOfPort = chosen.name;
  setup.readBack = chosen.readBack;
  return setup;
}

constexpr const char* kPrefix = "ics307 serve: ";

// Where the start frequency came from, for the log.
std::string StartSource(const ServeCommand::Options& options, const StartFrequency& start) {
  if (options.startKHz) return "given with --start-khz";
  switch (start.source) {
    case StartFrequency::Source::LastProgrammed:
      return "the last frequency programmed here (" + start.recorded + " kHz" +
             (start.recordedFine ? ", fine tuning" : "") + ")";
    case StartFrequency::Source::Preset: return "the f1 preset";
    case StartFrequency::Source::FirstPreset: return "f1 as the window first shows it";
  }
  return "?";
}

// The frequency to start on, logged; with --no-start it is what `f` answers
// until a set programs the chip: most likely what the chip still holds.
int ChooseStart(const ServeCommand::Options& options, std::ostream& err) {
  StartFrequency start;
  if (options.settings != nullptr && !options.startKHz) {
    start = ChooseStartFrequency(*options.settings);
    if (start.passedOver) err << kPrefix << "passed over: " << *start.passedOver << std::endl;
  }
  const int khz = options.startKHz.value_or(start.khz);
  if (options.noStart) {
    err << kPrefix << "--no-start: nothing programmed at start; f answers " << khz << " kHz, "
        << StartSource(options, start) << ", until a set programs the chip" << std::endl;
  } else {
    err << kPrefix << "start: " << khz << " kHz, " << StartSource(options, start) << std::endl;
  }
  return khz;
}

// The last frequency programmed in this run, for the settings file.
void RecordLast(const ServeCommand::Options& options, std::optional<int> programmed,
                std::ostream& err) {
  if (options.settings == nullptr || options.port.simulate || !programmed) return;
  const auto failure = options.settings->RecordProgrammed(RequestHzText(*programmed * 1000),
                                                          options.mode.fine);
  if (failure) err << kPrefix << "the last frequency programmed was not recorded: " << *failure << std::endl;
}

}  // namespace

int ServeCommand::Run(std::ostream& out, std::ostream& err) const {
  PortOptions portOptions = options_.port;
  // Real-time pauses, so a simulation answers as slowly as the chip's lines.
  portOptions.realTimeEmulator = true;
  std::optional<int> programmed;
  {
    ServeLog log(err);
    EngineRigTarget::Reports reports = log.Reports();
    reports.finished = [logged = reports.finished, &programmed](const TransferReport& report,
                                                                const SetResult& result) {
      if (result.outcome == SetResult::Outcome::Programmed) programmed = report.request;
      if (logged) logged(report, result);
    };
    EngineRigTarget target(std::move(reports));
    RigctlServer server(target);
    QString error;
    if (!server.Listen(options_.listen, &error)) {
      err << "ics307: cannot listen on " << options_.listen.Text().toStdString() << ": "
          << error.toStdString() << '\n';
      return kExitPortFailed;
    }
    LogClients(server, err);
    // Only now is the port opened: a server that cannot listen leaves it alone.
    ChosenPort chosen = MakePort(portOptions);
    const RetuneEngine::Setup setup = EngineSetup(chosen, options_.mode);
    target.Start(std::move(chosen.port), setup);
    // `f` answers the start frequency from now on, even when its transfer
    // fails: the next set retries, as after any failed transfer.
    const int start = ChooseStart(options_, err);
    target.SetStartKHz(start);
    if (!options_.noStart) target.SetKHz(start, [](const SetResult&) {});
    QEventLoop loop;
    StopSignal stop;
    QObject::connect(&stop, &StopSignal::stopRequested, &loop, &QEventLoop::quit);
    out << "ics307 serve: listening on " << server.address().Text().toStdString()
        << " (Hamlib NET rigctl, model 2) for " << Describe(options_.port) << std::endl;
    loop.exec();
    // A running transfer ends whole and its outcome is logged, a waiting
    // one is dropped and the port is let go; then the clients are closed.
    target.Shutdown();
    server.Close();
  }
  RecordLast(options_, programmed, err);
  err << "ics307 serve: stopped" << std::endl;
  return kExitDone;
}

}  // namespace ics307
