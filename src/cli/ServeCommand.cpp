#include "cli/ServeCommand.h"

#include <QEventLoop>

#include <ostream>
#include <string>

#include "cli/ExitCode.h"
#include "cli/ServeLog.h"
#include "cli/SignalWatch.h"
#include "cli/StopSignal.h"
#include "remote/EngineRigTarget.h"
#include "remote/PortText.h"
#include "remote/RigctlServer.h"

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
  QObject::connect(&server, &RigctlServer::clientConnected, [&log, count](const QString& peer) {
    log.Line("ics307 serve: client " + peer.toStdString() + " connected" + count());
  });
  QObject::connect(&server, &RigctlServer::clientDisconnected, [&log, count](const QString& peer) {
    log.Line("ics307 serve: client " + peer.toStdString() + " disconnected" + count());
  });
  QObject::connect(&server, &RigctlServer::clientReplaced,
                   [&log](const QString& closed, const QString& peer) {
                     log.Line("ics307 serve: client " + closed.toStdString() +
                              " closed to make room for " + peer.toStdString() + ": all " +
                              std::to_string(RigctlServer::kMaxClients) +
                              " places were taken, and it had sent nothing for the longest time");
                   });
  QObject::connect(&server, &RigctlServer::clientRefused, [&log](const QString& peer) {
    log.Line("ics307 serve: client " + peer.toStdString() + " refused: all " +
             std::to_string(RigctlServer::kMaxClients) +
             " clients have a set waiting for its transfer");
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

}  // namespace

int ServeCommand::Run(std::ostream& out, std::ostream& err) const {
  PortOptions portOptions = options_.port;
  // Real-time pauses, so a simulation answers as slowly as the chip's lines.
  portOptions.realTimeEmulator = true;
  {
    ServeLog log(err);
    EngineRigTarget target(log.Reports());
    RigctlServer server(target);
    QString error;
    if (!server.Listen(options_.listen, &error)) {
      log.Line("ics307: cannot listen on " + options_.listen.Text().toStdString() + ": " +
               error.toStdString());
      return kExitPortFailed;
    }
    LogClients(server, log);
    // Only now is the port opened: a server that cannot listen leaves it alone.
    ChosenPort chosen = MakePort(portOptions);
    const RetuneEngine::Setup setup = EngineSetup(chosen, options_.mode);
    target.Start(std::move(chosen.port), setup);
    QEventLoop loop;
    StopSignal stop;
    QObject::connect(&stop, &StopSignal::stopRequested, &loop, [&loop, &log](int signal) {
      log.Line(std::string("ics307 serve: ") + SignalWatch::NameOf(signal) +
               " received, stopping (a transfer under way ends first)");
      loop.quit();
    });
    if (!server.ipv6LoopbackError().isEmpty()) {
      log.Line("ics307 serve: not listening on [::1] as well: " +
               server.ipv6LoopbackError().toStdString());
    }
    out << "ics307 serve: listening on " << server.listeningText().toStdString()
        << " (Hamlib NET rigctl, model 2) for " << Describe(options_.port) << std::endl;
    loop.exec();
    // A running transfer ends whole and its outcome is logged, a waiting
    // one is dropped and the port is let go; then the clients are closed.
    target.Shutdown();
    server.Close();
    log.Line("ics307 serve: stopped");
  }
  return kExitDone;
}

}  // namespace ics307
