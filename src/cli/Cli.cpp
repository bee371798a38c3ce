#include "cli/Cli.h"

#include <QCommandLineParser>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "backend/PortFactory.h"
#include "cli/CalibrateCommand.h"
#include "cli/ExitCode.h"
#include "cli/PlanRow.h"
#include "cli/PortsCommand.h"
#include "cli/ServeCommand.h"
#include "cli/SetCommand.h"
#include "cli/TuningOptions.h"
#include "remote/ListenAddress.h"
#include "settings/UserSettings.h"
#include "tuning/RequestArgument.h"
#include "tuning/RequestRange.h"
#include "tuning/TunedRequest.h"

#ifndef ICS307_VERSION
#define ICS307_VERSION "unknown"
#endif

namespace ics307 {
namespace {

constexpr const char* kDescription =
    "Sets the CLK2 frequency of an ICS307-2 clock generator wired to a serial\n"
    "port's control lines (TXD = data, RTS = shift clock, DTR = strobe).\n"
    "\n"
    "Commands:\n"
    "  plan KHZ...          the readouts, chip setting and bytes for each request\n"
    "                       (--json: one JSON object per line)\n"
    "  table [FROM TO]      CSV of every whole kHz from FROM to TO (2000 30000)\n"
    "  set KHZ              program the chip on COM1: (--port DEVICE replaces it,\n"
    "                       --simulate uses the built-in chip emulator; --trace)\n"
    "  serve                answer radio programs in Hamlib's rigctld protocol (NET\n"
    "                       rigctl, model 2) on 127.0.0.1:4532 (--listen HOST:PORT)\n"
    "                       and program the chip for each frequency they set, until\n"
    "                       SIGINT, SIGTERM or SIGHUP (--port DEVICE or --simulate\n"
    "                       as for set); it starts on the last frequency programmed\n"
    "                       here, else f1 (--start-khz KHZ starts elsewhere,\n"
    "                       --no-start programs nothing at start)\n"
    "  ports                list the serial ports; opens none\n"
    "  calibrate SET_KHZ MEASURED_KHZ\n"
    "                       the chip was set to SET_KHZ and a counter showed\n"
    "                       MEASURED_KHZ: store the reference that explains it\n"
    "                       for every later run (--reset forgets it)\n"
    "\n"
    "Requests are whole kHz from 2000 to 30000 (with --fine up to three decimals).\n"
    "Exit codes: 0 done, 1 the port, the transfer, the settings file or writing\n"
    "the output failed, 2 bad usage, 128 + n set was stopped by signal n.";

// An argument's bytes as they came (see Cli::Arguments).
std::string Bytes(const QString& argument) { return argument.toLatin1().toStdString(); }

int BadUsage(std::ostream& err, const std::string& message) {
  err << "ics307: " << message << "\nTry 'ics307 --help'.\n";
  return kExitBadUsage;
}

// Every request argument checked before anything runs; the first bad one is
// reported. The requests in whole Hz; `fine` lets them carry three decimals.
std::optional<std::vector<int>> ParseRequests(const QStringList& texts, bool fine, std::ostream& err) {
  std::vector<int> requests;
  for (const QString& text : texts) {
    const std::string bytes = Bytes(text);
    const RequestArgument r = ParseRequestArgument(bytes, fine);
    if (!r.ok()) {
      err << "ics307: " << r.message() << '\n';
      return std::nullopt;
    }
    requests.push_back(r.hz());
  }
  return requests;
}

int RunPlan(const QStringList& args, bool json, const TuningMode& mode, std::ostream& out,
            std::ostream& err) {
  if (args.isEmpty()) return BadUsage(err, "plan needs at least one request in kHz");
  const std::optional<std::vector<int>> requests = ParseRequests(args, mode.fine, err);
  if (!requests) return kExitBadUsage;
  bool first = true;
  for (int requestHz : *requests) {
    const PlanRow row(Tune(requestHz, mode));
    if (json) {
      out << row.Json() << '\n';
    } else {
      if (!first) out << '\n';
      out << row.Text();
    }
    first = false;
  }
  return kExitDone;
}

// One row for every whole kHz, in either search.
int RunTable(const QStringList& args, const TuningMode& mode, std::ostream& out, std::ostream& err) {
  int from = kMinRequestKHz;
  int to = kMaxRequestKHz;
  if (args.size() == 2) {
    const std::optional<std::vector<int>> bounds = ParseRequests(args, false, err);
    if (!bounds) return kExitBadUsage;
    from = (*bounds)[0] / 1000;
    to = (*bounds)[1] / 1000;
    if (from > to) return BadUsage(err, "table: FROM must not be above TO");
  } else if (!args.isEmpty()) {
    return BadUsage(err, "table takes no arguments or two: FROM TO");
  }
  // Written in blocks: 28001 rows through one stream call each is needlessly slow.
  std::string block = std::string(PlanRow::CsvHeader()) + '\n';
  for (int request = from; request <= to; ++request) {
    block += PlanRow(Tune(request * 1000, mode)).CsvRow();
    block += '\n';
    if (block.size() > 64 * 1024) {
      out << block;
      block.clear();
    }
  }
  out << block;
  out.flush();
  return out ? kExitDone : kExitPortFailed;
}

PortOptions PortOptionsFrom(const QCommandLineParser& parser, const QCommandLineOption& port,
                            const QCommandLineOption& simulate) {
  PortOptions options;
  options.simulate = parser.isSet(simulate);
  options.deviceGiven = parser.isSet(port);
  options.device = Bytes(parser.value(port));
  return options;
}

// --start-khz and --no-start, when given: whole kHz within the range, and not both.
struct ServeStart {
  std::optional<QString> startKHz;
  bool noStart = false;
};

int RunServe(const QStringList& args, PortOptions port, const TuningMode& mode,
             const QString& listen, const ServeStart& start, UserSettings& settings,
             std::ostream& out, std::ostream& err) {
  if (!args.isEmpty()) return BadUsage(err, "serve takes no arguments, only options");
  if (const auto error = PortOptionsError(port)) return BadUsage(err, *error);
  ServeCommand::Options options;
  options.port = std::move(port);
  options.port.referenceKHz = mode.referenceKHz;
  options.mode = mode;
  options.settings = &settings;
  options.noStart = start.noStart;
  if (start.startKHz) {
    if (start.noStart) return BadUsage(err, "--start-khz and --no-start exclude each other");
    const RequestArgument khz = ParseRequestArgument(Bytes(*start.startKHz));
    if (!khz.ok()) return BadUsage(err, "--start-khz: " + khz.message());
    options.startKHz = khz.khz();
  }
  if (!listen.isNull()) {
    std::string error;
    const std::optional<ListenAddress> address = ParseListenAddress(listen.toStdString(), &error);
    if (!address) return BadUsage(err, "--listen: " + error);
    options.listen = *address;
  }
  return ServeCommand(options).Run(out, err);
}

// Which positional argument arguments[index] is (the command is 0), as the
// parser would have seen it had it read a leading '-' followed by a digit as
// a value; options in `withValue` take the next argument unless given with '='.
qsizetype PositionalIndex(const QStringList& arguments, qsizetype index, const QStringList& withValue) {
  qsizetype position = -1;
  for (qsizetype i = 1; i <= index && i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    const bool number = arg.size() > 1 && arg[0] == '-' && arg[1].isDigit();
    if (arg.startsWith('-') && !number) {
      if (withValue.contains(arg)) ++i;
      continue;
    }
    ++position;
  }
  return position;
}

QString PositionalCommand(const QStringList& arguments, const QStringList& withValue) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (PositionalIndex(arguments, i, withValue) == 0 && !arguments[i].startsWith('-')) return arguments[i];
  }
  return QString();
}

bool Searches(const QString& command) {
  return command == "plan" || command == "table" || command == "set" || command == "calibrate" ||
         command == "serve";
}

}  // namespace

std::unique_ptr<UserSettings> Cli::OpenSettings() const {
  if (settingsFile_.empty()) return std::make_unique<UserSettings>();
  return std::make_unique<UserSettings>(settingsFile_);
}

QStringList Cli::Arguments(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
  return arguments;
}

int Cli::Run(const QStringList& arguments, std::ostream& out, std::ostream& err) const {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kDescription));
  const QCommandLineOption helpOption = parser.addHelpOption();
  const QCommandLineOption versionOption = parser.addVersionOption();
  const QCommandLineOption portOption(
      "port", "set, serve: drive DEVICE instead of COM1: (/dev/ttyUSB0, COM7).", "DEVICE");
  const QCommandLineOption simulateOption("simulate",
                                          "set, serve: program the built-in chip emulator.");
  const QCommandLineOption traceOption("trace", "set: print every line operation with a time stamp.");
  const QCommandLineOption jsonOption("json", "plan: one JSON object per request per line.");
  const QCommandLineOption resetOption("reset", "calibrate: forget the stored calibration.");
  const QCommandLineOption listenOption(
      "listen", "serve: listen on HOST:PORT instead of 127.0.0.1:4532.", "HOST:PORT");
  const QCommandLineOption startOption(
      "start-khz", "serve: program KHZ (whole kHz) once the port is open, instead of the last "
                   "frequency programmed here or f1.", "KHZ");
  const QCommandLineOption noStartOption(
      "no-start", "serve: program nothing at start; f answers the frequency it would have "
                  "started on until a set programs the chip.");
  parser.addOptions({portOption, simulateOption, traceOption, jsonOption, resetOption, listenOption,
                     startOption, noStartOption});
  const TuningOptions tuningOptions(parser);
  const QStringList withValue = {"--port", "--listen", "--start-khz", "--reference-khz"};
  parser.addPositionalArgument("command", "plan, table, set, serve, ports or calibrate.");
  parser.addPositionalArgument("args", "The command's arguments.", "[args...]");

  if (!parser.parse(arguments)) {
    // "-3500" reads as a bundle of short options; say what it really is.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
      const QString& arg = arguments[i];
      if (arg.size() > 1 && arg[0] == '-' && arg[1].isDigit()) {
        const qsizetype position = PositionalIndex(arguments, i, withValue);
        if (position >= 1 && position <= 2 && PositionalCommand(arguments, withValue) == "calibrate") {
          return CalibrateCommand::RefuseArgument(err, Bytes(arg), position == 2);
        }
        err << "ics307: " << ParseRequestArgument(Bytes(arg)).message() << '\n';
        return kExitBadUsage;
      }
    }
    return BadUsage(err, Bytes(parser.errorText()));
  }
  if (parser.isSet(helpOption)) {
    out << Bytes(parser.helpText());
    return kExitDone;
  }
  if (parser.isSet(versionOption)) {
    out << "ics307 " << ICS307_VERSION << '\n';
    return kExitDone;
  }

  QStringList positional = parser.positionalArguments();
  if (positional.isEmpty()) {
    return BadUsage(err, "no command given (plan, table, set, serve, ports or calibrate)");
  }
  const QString command = positional.takeFirst();

  const bool portGiven = parser.isSet(portOption) || parser.isSet(simulateOption);
  if ((portGiven && command != "set" && command != "serve") ||
      (parser.isSet(traceOption) && command != "set")) {
    return BadUsage(err, "--port, --simulate and --trace belong to the set command "
                         "(--port and --simulate also to serve)");
  }
  if (parser.isSet(listenOption) && command != "serve") {
    return BadUsage(err, "--listen belongs to the serve command");
  }
  if ((parser.isSet(startOption) || parser.isSet(noStartOption)) && command != "serve") {
    return BadUsage(err, "--start-khz and --no-start belong to the serve command");
  }
  if (parser.isSet(jsonOption) && command != "plan") {
    return BadUsage(err, "--json belongs to the plan command");
  }
  if (tuningOptions.anyGiven(parser) && !Searches(command)) {
    return BadUsage(err, "--fine and --reference-khz belong to plan, table, set, serve and calibrate");
  }
  if (parser.isSet(resetOption) && command != "calibrate") {
    return BadUsage(err, "--reset belongs to the calibrate command");
  }

  if (command == "ports") {
    if (!positional.isEmpty()) return BadUsage(err, "ports takes no arguments");
    return PortsCommand().Run(out, err);
  }
  if (!Searches(command)) {
    return BadUsage(err, "unknown command '" + Bytes(command) +
                             "' (plan, table, set, serve, ports or calibrate)");
  }

  // A settings file that cannot be used is an error for every command that
  // reads it, never an empty one: it may hold a calibration the user relies on.
  const std::unique_ptr<UserSettings> settings = OpenSettings();
  if (const auto& problem = settings->problem()) {
    err << "ics307: " << problem->Message() << '\n';
    return kExitPortFailed;
  }
  if (command == "calibrate" && parser.isSet(resetOption)) {
    if (!positional.isEmpty() || tuningOptions.anyGiven(parser)) {
      return BadUsage(err, "calibrate --reset takes no requests and no --fine or --reference-khz");
    }
    CalibrateCommand::Options options;
    options.reset = true;
    return CalibrateCommand(options, *settings).Run(out, err);
  }
  const auto resolved = tuningOptions.Resolve(parser, *settings);
  if (const auto* problem = std::get_if<std::string>(&resolved)) return BadUsage(err, *problem);
  const TuningOptions::Resolved& tuning = std::get<TuningOptions::Resolved>(resolved);

  if (command == "plan") return RunPlan(positional, parser.isSet(jsonOption), tuning.mode, out, err);
  if (command == "table") return RunTable(positional, tuning.mode, out, err);
  if (command == "serve") {
    const QString listen = parser.isSet(listenOption) ? parser.value(listenOption) : QString();
    ServeStart start;
    if (parser.isSet(startOption)) start.startKHz = parser.value(startOption);
    start.noStart = parser.isSet(noStartOption);
    return RunServe(positional, PortOptionsFrom(parser, portOption, simulateOption), tuning.mode,
                    listen, start, *settings, out, err);
  }

  if (command == "calibrate") {
    if (positional.size() != 2) {
      return BadUsage(err, "calibrate takes SET_KHZ and MEASURED_KHZ, or --reset");
    }
    CalibrateCommand::Options options;
    options.setText = Bytes(positional[0]);
    options.measuredText = Bytes(positional[1]);
    options.tuning = tuning;
    return CalibrateCommand(options, *settings).Run(out, err);
  }

  if (positional.size() != 1) return BadUsage(err, "set takes exactly one request in kHz");
  const std::optional<std::vector<int>> request = ParseRequests(positional, tuning.mode.fine, err);
  if (!request) return kExitBadUsage;
  SetCommand::Options options;
  options.requestHz = request->front();
  options.mode = tuning.mode;
  options.tuning = DescribeTuning(tuning);
  options.port = PortOptionsFrom(parser, portOption, simulateOption);
  options.trace = parser.isSet(traceOption);
  // The emulated chip is not the one on the port: its frequency is not recorded.
  if (!options.port.simulate) options.record = settings.get();
  if (const auto error = PortOptionsError(options.port)) return BadUsage(err, *error);
  return SetCommand(options).Run(out, err);
}

}  // namespace ics307
