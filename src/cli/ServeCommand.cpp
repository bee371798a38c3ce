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
  QObject::connect(&server, &RigctlServer::clientReplaced,
                   [&err](const QString& closed, const QString& peer) {
                     err << "ics307 serve: client " << closed.toStdString()
                         << " closed to make room for " << peer.toStdString() << ": all "
                         << RigctlServer::kMaxClients
                         << " places were taken, and it had sent nothing for the longest time"
                         << std::endl;
                   });
  QObject::connect(&server, &RigctlServer::clientRefused, [&err](const QString& peer) {
    err << "ics307 serve: client " << peer.toStdString() << " refused: all "
        << RigctlServer::kMaxClients << " clients have a set waiting for its transfer"
        << std::endl;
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
      err << "ics307: cannot listen on " << options_.listen.Text().toStdString() << ": "
          << error.toStdString() << '\n';
      return kExitPortFailed;
    }
    LogClients(server, err);
    // Only now is the port opened: a server that cannot listen leaves it alone.
    ChosenPort chosen = MakePort(portOptions);
    const RetuneEngine::Setup setup = EngineSetup(chosen, options_.mode);
    target.Start(std::move(chosen.port), setup);
    QEventLoop loop;
    StopSignal stop;
    QObject::connect(&stop, &StopSignal::stopRequested, &loop, [&loop, &err](int signal) {
      err << "ics307 serve: " << SignalWatch::NameOf(signal)
          << " received, stopping (a transfer under way ends first)" << std::endl;
      loop.quit();
    });
    if (!server.ipv6LoopbackError().isEmpty()) {
      err << "ics307 serve: not listening on [::1] as well: "
          << server.ipv6LoopbackError().toStdString() << std::endl;
    }
    out << "ics307 serve: listening on " << server.listeningText().toStdString()
        << " (Hamlib NET rigctl, model 2) for " << Describe(options_.port) << std::endl;
    loop.exec();
    // A running transfer ends whole and its outcome is logged, a waiting
    // one is dropped and the port is let go; then the clients are closed.
    target.Shutdown();
    server.Close();
  }
  err << "ics307 serve: stopped" << std::endl;
  return kExitDone;
}

}  // namespace ics307
