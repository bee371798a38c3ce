#include "cli/Cli.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "serial/PortFactory.h"
#include "cli/CalibrateCommand.h"
#include "cli/MemoryCommand.h"
#include "text/CommandLine.h"
#include "text/QuotedText.h"
#include "cli/ExitCode.h"
#include "cli/MappingCommand.h"
#include "cli/PlanRow.h"
#include "cli/PortsCommand.h"
#include "cli/ServeCommand.h"
#include "cli/SetCommand.h"
#include "cli/SweepCommand.h"
#include "cli/TuningOptions.h"
#include "rigctld/ListenAddress.h"
#include "settings/UserSettings.h"
#include "chip/DialArgument.h"
#include "chip/MemoryName.h"
#include "chip/RequestArgument.h"
#include "chip/RequestOrMemory.h"
#include "chip/RequestRange.h"
#include "chip/StepArgument.h"
#include "chip/SweepPlan.h"
#include "chip/TunedDial.h"
#include "chip/TunedRequest.h"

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
    "  sweep FROM TO STEP   program FROM, each STEP (kHz) towards TO, and TO, with\n"
    "                       --dwell-ms N (100) after each transfer; --repeat N\n"
    "                       passes or --forever; --csv; SIGINT, SIGTERM or SIGHUP\n"
    "                       end it after the word under way (--port DEVICE or\n"
    "                       --simulate as for set)\n"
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
    "  memory store NAME KHZ\n"
    "                       keep KHZ under NAME (--fine: tuned fine, with up to\n"
    "                       three decimals); an existing NAME's value is replaced\n"
    "  memory list          the memories in the order stored: name, kHz, fine\n"
    "  memory delete NAME   remove one\n"
    "  mapping              the stored dial mapping, CLK2 = multiplier x (dial +\n"
    "                       offset), for a radio's dial; --offset-khz and\n"
    "                       --multiplier store it, --reset removes it\n"
    "\n"
    "Requests are whole kHz from 2000 to 30000 (with --fine up to three decimals);\n"
    "under a dial mapping plan, table, set, sweep and serve take dial frequencies.\n"
    "set, plan, sweep's FROM and TO and serve --start-khz also take a memory's NAME\n"
    "(1 to 32 ASCII letters, digits, '-', '_' and '.', the first a letter; case\n"
    "does not matter): its value, with fine tuning where it was stored so.\n"
    "Exit codes: 0 done, 1 the port, the transfer, the settings file or writing\n"
    "the output failed, 2 bad usage, 128 + n set or sweep was stopped by signal n.";

// The options, as --help lists them.
constexpr const char* kHelp = "help";
constexpr const char* kHelpAll = "help-all";
constexpr const char* kVersion = "version";
constexpr const char* kPort = "port";
constexpr const char* kSimulate = "simulate";
constexpr const char* kTrace = "trace";
constexpr const char* kJson = "json";
constexpr const char* kReset = "reset";
constexpr const char* kListen = "listen";
constexpr const char* kStartKHz = "start-khz";
constexpr const char* kNoStart = "no-start";
constexpr const char* kAlwaysSend = "always-send";
constexpr const char* kRtsWithDtr = "rts-with-dtr";
constexpr const char* kDwellMs = "dwell-ms";
constexpr const char* kRepeat = "repeat";
constexpr const char* kForever = "forever";
constexpr const char* kCsv = "csv";

std::vector<CommandLine::Option> Options() {
  std::vector<CommandLine::Option> options = {
      {kHelp, 'h', "", "Displays help on commandline options."},
      {kHelpAll, '\0', "", "Displays the same help as --help."},
      {kVersion, 'v', "", "Displays version information."},
      {kPort, '\0', "DEVICE", "set, sweep, serve: drive DEVICE instead of COM1: (/dev/ttyUSB0, COM7)."},
      {kSimulate, '\0', "", "set, sweep, serve: program the built-in chip emulator."},
      {kTrace, '\0', "", "set: print every line operation with a time stamp."},
      {kRtsWithDtr, '\0', "",
       "set, sweep, serve: write DTR again after every change of RTS, for drivers that pass RTS on "
       "only with DTR (Windows' usbser.sys gets this without the option)."},
      {kJson, '\0', "", "plan: one JSON object per request per line."},
      {kDwellMs, '\0', "N",
       "sweep: wait N ms (0 to 3600000, default 100) after each transfer before the next."},
      {kRepeat, '\0', "N", "sweep: make N passes from FROM to TO (default 1)."},
      {kForever, '\0', "", "sweep: make passes until stopped by a signal."},
      {kCsv, '\0', "",
       "sweep: print the rows as CSV, header step,pass,time_s,requested_khz,achieved_khz,"
       "clk2_khz,word."},
      {kReset, '\0', "", "calibrate: forget the stored calibration; mapping: remove the stored mapping."},
      {kListen, '\0', "HOST:PORT", "serve: listen on HOST:PORT instead of 127.0.0.1:4532."},
      {kStartKHz, '\0', "KHZ",
       "serve: program KHZ (whole kHz) once the port is open, instead of the last frequency "
       "programmed here or f1."},
      {kNoStart, '\0', "",
       "serve: program nothing at start; f answers the frequency it would have started on until "
       "a set programs the chip."},
      {kAlwaysSend, '\0', "",
       "serve: send the word for every set, also when the chip has it already (for a chip whose "
       "power may drop)."},
  };
  for (CommandLine::Option& option : TuningOptions::Options()) options.push_back(std::move(option));
  return options;
}

std::string HelpText(const CommandLine& line) {
  return std::string("Usage: ics307 [options] command [args...]\n") + kDescription + "\n\n" +
         line.OptionsHelp({{"command", "plan, table, set, sweep, serve, ports, calibrate, mapping or memory."},
                           {"args", "The command's arguments."}});
}

int BadUsage(std::ostream& err, const std::string& message) {
  err << "ics307: " << message << "\nTry 'ics307 --help'.\n";
  return kExitBadUsage;
}

// Every request argument checked before anything runs; the first bad one is
// reported. `fine` lets the requests carry three decimals. Under a mapping
// they are dials, held to its dial range.
std::optional<std::vector<Hz>> ParseRequests(const std::vector<std::string>& texts, bool fine,
                                             std::ostream& err,
                                             const DialMapping& mapping = DialMapping()) {
  std::vector<Hz> requests;
  for (const std::string& text : texts) {
    const RequestArgument r = ParseDialArgument(text, fine, mapping);
    if (!r.ok()) {
      err << "ics307: " << r.message() << '\n';
      return std::nullopt;
    }
    requests.push_back(r.hz());
  }
  return requests;
}

// The same where a memory's name may stand for a frequency: each request
// with its own search (a memory's fine flag), a dial under the mapping.
std::optional<std::vector<ResolvedRequest>> ResolveRequests(const std::vector<std::string>& texts,
                                                            bool fine, const MemoryReading& memories,
                                                            const DialMapping& mapping, std::ostream& err) {
  std::vector<ResolvedRequest> requests;
  for (const std::string& text : texts) {
    auto resolved = ResolveRequestOrMemory(text, fine, memories, mapping);
    if (const auto* message = std::get_if<std::string>(&resolved)) {
      err << "ics307: " << *message << '\n';
      return std::nullopt;
    }
    requests.push_back(std::get<ResolvedRequest>(std::move(resolved)));
  }
  return requests;
}

// A dial's row under a mapping that is not the identity; otherwise the
// request's, as it has always been. The dial lies within the range.
PlanRow RowFor(Hz request, const TuningMode& mode, const DialMapping& mapping) {
  if (mapping.identity()) return PlanRow(Tune(request, mode));
  return PlanRow(std::get<TunedDial>(TuneDial(request, mapping, mode)), mapping);
}

// Under a mapping, one line on standard error names it; standard output
// stays what scripts read.
void TellMapping(const DialMapping& mapping, std::ostream& err) {
  if (!mapping.identity()) err << mapping.Line() << '\n';
}

int RunPlan(const std::vector<std::string>& args, bool json, const TuningMode& mode,
            const DialMapping& mapping, const MemoryReading& memories, std::ostream& out,
            std::ostream& err) {
  if (args.empty()) return BadUsage(err, "plan needs at least one request in kHz");
  const auto requests = ResolveRequests(args, mode.fine, memories, mapping, err);
  if (!requests) return kExitBadUsage;
  TellMapping(mapping, err);
  bool first = true;
  for (const ResolvedRequest& request : *requests) {
    TuningMode requestMode = mode;
    requestMode.fine = request.fine;
    const PlanRow row = RowFor(request.hz, requestMode, mapping);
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

// One row for every whole kHz, in either search; under a mapping for every
// whole kHz of dial, over the dial range unless FROM and TO say otherwise.
int RunTable(const std::vector<std::string>& args, const TuningMode& mode,
             const DialMapping& mapping, std::ostream& out, std::ostream& err) {
  KHz from = mapping.range().lowKHz;  // the identity's: 2000 to 30000 kHz
  KHz to = mapping.range().highKHz;
  if (args.size() == 2) {
    const std::optional<std::vector<Hz>> bounds = ParseRequests(args, false, err, mapping);
    if (!bounds) return kExitBadUsage;
    from = RoundedToKHz((*bounds)[0]);  // whole kHz already
    to = RoundedToKHz((*bounds)[1]);
    if (from > to) return BadUsage(err, "table: FROM must not be above TO");
  } else if (!args.empty()) {
    return BadUsage(err, "table takes no arguments or two: FROM TO");
  }
  TellMapping(mapping, err);
  // Written in blocks: 28001 rows through one stream call each is needlessly slow.
  std::string block =
      (mapping.identity() ? std::string(PlanRow::CsvHeader()) : PlanRow::MappedCsvHeader()) + '\n';
  for (int request = from.count(); request <= to.count(); ++request) {
    block += RowFor(KHz(request).hz(), mode, mapping).CsvRow();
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

PortOptions PortOptionsFrom(const CommandLine& line) {
  PortOptions options;
  options.simulate = line.isSet(kSimulate);
  options.deviceGiven = line.isSet(kPort);
  options.device = line.value(kPort);
  options.rtsWithDtr = line.isSet(kRtsWithDtr);
  return options;
}

// --start-khz and --no-start, when given: whole kHz within the (dial) range, and not both.
struct ServeStart {
  std::optional<std::string> startKHz;
  bool noStart = false;
};

// --start-khz: whole kHz (a dial under a mapping, one outside the dial
// range refused with the CLK2 it would need), or a memory's name, whose
// value the server starts on rounded to whole kHz as it rounds every start.
std::variant<KHz, std::string> StartKHz(const std::string& text, const MemoryReading& memories,
                                        const DialMapping& mapping) {
  if (!StartsLikeMemoryName(text)) {
    const RequestArgument khz = ParseDialArgument(text, false, mapping);
    if (!khz.ok()) return khz.message();
    return khz.khz();
  }
  const auto resolved = ResolveRequestOrMemory(text, false, memories, mapping);
  if (const auto* message = std::get_if<std::string>(&resolved)) return *message;
  return RoundedToKHz(std::get<ResolvedRequest>(resolved).hz);
}

int RunServe(const std::vector<std::string>& args, PortOptions port, const TuningMode& mode,
             const DialMapping& mapping, const std::optional<std::string>& listen,
             const ServeStart& start, bool alwaysSend, UserSettings& settings, std::ostream& out,
             std::ostream& err) {
  if (!args.empty()) return BadUsage(err, "serve takes no arguments, only options");
  if (const auto error = PortOptionsError(port)) return BadUsage(err, *error);
  ServeCommand::Options options;
  options.port = std::move(port);
  options.port.referenceKHz = mode.referenceKHz;
  options.mode = mode;
  options.mapping = mapping;
  options.settings = &settings;
  options.noStart = start.noStart;
  options.alwaysSend = alwaysSend;
  if (start.startKHz) {
    if (start.noStart) return BadUsage(err, "--start-khz and --no-start exclude each other");
    const auto khz = StartKHz(*start.startKHz, settings.memories(), mapping);
    if (const auto* message = std::get_if<std::string>(&khz)) return BadUsage(err, "--start-khz: " + *message);
    options.startKHz = std::get<KHz>(khz);
  }
  if (listen) {
    std::string error;
    const std::optional<ListenAddress> address = ParseListenAddress(*listen, &error);
    if (!address) return BadUsage(err, "--listen: " + error);
    options.listen = *address;
  }
  return ServeCommand(options).Run(out, err);
}

bool Searches(const std::string& command) {
  return command == "plan" || command == "table" || command == "set" || command == "calibrate" ||
         command == "serve" || command == "sweep";
}

// Whether the command programs the chip, and so takes --port, --simulate
// and --rts-with-dtr.
bool DrivesThePort(const std::string& command) {
  return command == "set" || command == "serve" || command == "sweep";
}

// A whole number from 0 to `limit`, digits only; empty for anything else.
std::optional<std::int64_t> ReadCount(const std::string& text, std::int64_t limit) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return value;
}

// FROM or TO of a sweep as typed: the one place their text becomes a
// frequency, a dial under the mapping, or a memory's name.
std::variant<ResolvedRequest, std::string> ResolveSweepEnd(const std::string& text,
                                                           const TuningOptions::Resolved& tuning,
                                                           const MemoryReading& memories) {
  return ResolveRequestOrMemory(text, tuning.mode.fine, memories, tuning.mapping);
}

// sweep FROM TO STEP with its options, every argument checked before the
// port is touched.
int RunSweep(const std::vector<std::string>& args, const CommandLine& line,
             const TuningOptions::Resolved& tuning, UserSettings& settings, std::ostream& out,
             std::ostream& err) {
  if (args.size() != 3) return BadUsage(err, "sweep takes FROM TO STEP, in kHz");
  SweepCommand::Options options;
  const MemoryReading memories = settings.memories();
  const auto from = ResolveSweepEnd(args[0], tuning, memories);
  if (const auto* problem = std::get_if<std::string>(&from)) return BadUsage(err, "sweep FROM: " + *problem);
  const auto to = ResolveSweepEnd(args[1], tuning, memories);
  if (const auto* problem = std::get_if<std::string>(&to)) return BadUsage(err, "sweep TO: " + *problem);
  const Hz fromHz = std::get<ResolvedRequest>(from).hz;
  const Hz toHz = std::get<ResolvedRequest>(to).hz;
  // One search for the whole sweep: fine when asked for, or when either
  // end is a memory stored with fine tuning.
  TuningOptions::Resolved sweepTuning = tuning;
  sweepTuning.mode.fine = std::get<ResolvedRequest>(from).fine || std::get<ResolvedRequest>(to).fine;
  const TuningMode& mode = sweepTuning.mode;
  const std::variant<Hz, std::string> step = ParseStepArgument(args[2]);
  if (const auto* problem = std::get_if<std::string>(&step)) return BadUsage(err, "sweep: " + *problem);
  if (line.isSet(kDwellMs)) {
    const auto dwell = ReadCount(line.value(kDwellMs), SweepCommand::kMaxDwellMs);
    if (!dwell) {
      return BadUsage(err, "--dwell-ms takes a whole number of ms from 0 to " +
                               std::to_string(SweepCommand::kMaxDwellMs) + ", not " +
                               QuotedText(line.value(kDwellMs)));
    }
    options.dwell = std::chrono::milliseconds(*dwell);
  }
  if (line.isSet(kRepeat) && line.isSet(kForever)) {
    return BadUsage(err, "--repeat and --forever exclude each other");
  }
  if (line.isSet(kRepeat)) {
    const auto passes = ReadCount(line.value(kRepeat), SweepCommand::kMaxPasses);
    if (!passes || *passes == 0) {
      return BadUsage(err, "--repeat takes a whole number of passes from 1 to " +
                               std::to_string(SweepCommand::kMaxPasses) + ", not " +
                               QuotedText(line.value(kRepeat)));
    }
    options.passes = *passes;
  }
  if (line.isSet(kForever)) options.passes.reset();
  options.mode = mode;
  options.mapping = tuning.mapping;
  const auto plan = SweepPlan::Make(fromHz, toHz, std::get<Hz>(step), options.mapping, mode.fine);
  if (const auto* problem = std::get_if<std::string>(&plan)) return BadUsage(err, "sweep: " + *problem);
  options.tuning = DescribeTuning(sweepTuning);
  options.csv = line.isSet(kCsv);
  options.port = PortOptionsFrom(line);
  if (const auto error = PortOptionsError(options.port)) return BadUsage(err, *error);
  // The emulated chip is not the one on the port: its frequency is not recorded.
  if (!options.port.simulate) options.record = &settings;
  return SweepCommand(std::get<SweepPlan>(plan), options).Run(out, err);
}

// The commands a dial mapping applies to, and the one that stores it.
bool Maps(const std::string& command) {
  return command == "plan" || command == "table" || command == "set" || command == "sweep" ||
         command == "serve" || command == "mapping";
}

int Refuse(std::ostream& err, const TuningOptions::Refusal& refusal) {
  if (refusal.exitCode == kExitBadUsage) return BadUsage(err, refusal.message);
  err << "ics307: " << refusal.message << '\n';
  return refusal.exitCode;
}

// A negative number stands where an option could: told as the request or
// the calibration value it was meant as, before any other fault of the line.
int RefuseNegative(const CommandLine& line, std::ostream& err) {
  const std::vector<std::string>& positional = line.positional();
  const std::size_t index = *line.negativeArgument();
  const std::string& text = positional[index];
  if ((index == 1 || index == 2) && positional.front() == "calibrate") {
    return CalibrateCommand::RefuseArgument(err, text, index == 2);
  }
  if (index == 3 && positional.front() == "sweep") {
    err << "ics307: sweep: " << std::get<std::string>(ParseStepArgument(text)) << '\n';
    return kExitBadUsage;
  }
  err << "ics307: " << ParseRequestArgument(text).message() << '\n';
  return kExitBadUsage;
}

}  // namespace

std::unique_ptr<UserSettings> Cli::OpenSettings() const {
  if (settingsFile_.empty()) return std::make_unique<UserSettings>();
  return std::make_unique<UserSettings>(settingsFile_);
}

int Cli::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) const {
  const CommandLine line(Options(), arguments);
  if (line.negativeArgument()) return RefuseNegative(line, err);
  if (!line.ok()) return BadUsage(err, line.error());
  if (line.isSet(kHelp) || line.isSet(kHelpAll)) {
    out << HelpText(line);
    return kExitDone;
  }
  if (line.isSet(kVersion)) {
    out << "ics307 " << ICS307_VERSION << '\n';
    return kExitDone;
  }

  std::vector<std::string> positional = line.positional();
  if (positional.empty()) {
    return BadUsage(err, "no command given (plan, table, set, sweep, serve, ports, calibrate, mapping or memory)");
  }
  const std::string command = positional.front();
  positional.erase(positional.begin());

  const bool portGiven = line.isSet(kPort) || line.isSet(kSimulate);
  if ((portGiven && !DrivesThePort(command)) || (line.isSet(kTrace) && command != "set")) {
    return BadUsage(err, "--port, --simulate and --trace belong to the set command "
                         "(--port and --simulate also to sweep and serve)");
  }
  if (line.isSet(kRtsWithDtr) && !DrivesThePort(command)) {
    return BadUsage(err, "--rts-with-dtr belongs to the set, sweep and serve commands");
  }
  if ((line.isSet(kDwellMs) || line.isSet(kRepeat) || line.isSet(kForever) || line.isSet(kCsv)) &&
      command != "sweep") {
    return BadUsage(err, "--dwell-ms, --repeat, --forever and --csv belong to the sweep command");
  }
  if (line.isSet(kListen) && command != "serve") {
    return BadUsage(err, "--listen belongs to the serve command");
  }
  if ((line.isSet(kStartKHz) || line.isSet(kNoStart)) && command != "serve") {
    return BadUsage(err, "--start-khz and --no-start belong to the serve command");
  }
  if (line.isSet(kAlwaysSend) && command != "serve") {
    return BadUsage(err, "--always-send belongs to the serve command");
  }
  if (line.isSet(kJson) && command != "plan") {
    return BadUsage(err, "--json belongs to the plan command");
  }
  if (command == "memory" && TuningOptions::ReferenceGiven(line)) {
    return BadUsage(err, "--reference-khz belongs to plan, table, set, sweep, serve and calibrate");
  }
  if (TuningOptions::AnyGiven(line) && !Searches(command) && command != "memory") {
    return BadUsage(err, "--fine and --reference-khz belong to plan, table, set, sweep, serve and "
                         "calibrate (--fine also to memory store)");
  }
  if (TuningOptions::MappingGiven(line) && !Maps(command)) {
    return BadUsage(err, "--offset-khz and --multiplier belong to plan, table, set, sweep, serve and mapping");
  }
  if (line.isSet(kReset) && command != "calibrate" && command != "mapping") {
    return BadUsage(err, "--reset belongs to the calibrate command and the mapping command");
  }

  if (command == "ports") {
    if (!positional.empty()) return BadUsage(err, "ports takes no arguments");
    return PortsCommand().Run(out, err);
  }
  if (!Searches(command) && command != "mapping" && command != "memory") {
    return BadUsage(err, "unknown command '" + command +
                             "' (plan, table, set, sweep, serve, ports, calibrate, mapping or memory)");
  }

  // A settings file that cannot be used is an error for every command that
  // reads it, never an empty one: it may hold a calibration the user relies on.
  const std::unique_ptr<UserSettings> settings = OpenSettings();
  if (const auto& problem = settings->problem()) {
    err << "ics307: " << problem->Message() << '\n';
    return kExitPortFailed;
  }
  if (command == "memory") {
    MemoryCommand::Options options;
    options.arguments = positional;
    options.fine = TuningOptions::FineGiven(line);
    return MemoryCommand(options, *settings).Run(out, err);
  }
  if (command == "calibrate" && line.isSet(kReset)) {
    if (!positional.empty() || TuningOptions::AnyGiven(line)) {
      return BadUsage(err, "calibrate --reset takes no requests and no --fine or --reference-khz");
    }
    CalibrateCommand::Options options;
    options.reset = true;
    return CalibrateCommand(options, *settings).Run(out, err);
  }
  if (command == "mapping") {
    if (!positional.empty()) return BadUsage(err, "mapping takes no arguments, only options");
    MappingCommand::Options options;
    options.given = TuningOptions::Overrides(line);
    options.reset = line.isSet(kReset);
    if (options.reset && options.given.any()) {
      return BadUsage(err, "mapping --reset takes no --offset-khz or --multiplier");
    }
    return MappingCommand(options, *settings).Run(out, err);
  }
  // Calibration is made at the chip's output: its values are CLK2, whatever the mapping.
  const auto resolved = TuningOptions::Resolve(
      line, *settings,
      command == "calibrate" ? TuningOptions::Mapping::Ignored : TuningOptions::Mapping::Applies);
  if (const auto* refusal = std::get_if<TuningOptions::Refusal>(&resolved)) {
    return Refuse(err, *refusal);
  }
  const TuningOptions::Resolved& tuning = std::get<TuningOptions::Resolved>(resolved);

  if (command == "plan") {
    return RunPlan(positional, line.isSet(kJson), tuning.mode, tuning.mapping, settings->memories(),
                   out, err);
  }
  if (command == "table") return RunTable(positional, tuning.mode, tuning.mapping, out, err);
  if (command == "sweep") return RunSweep(positional, line, tuning, *settings, out, err);
  if (command == "serve") {
    std::optional<std::string> listen;
    if (line.isSet(kListen)) listen = line.value(kListen);
    ServeStart start;
    if (line.isSet(kStartKHz)) start.startKHz = line.value(kStartKHz);
    start.noStart = line.isSet(kNoStart);
    return RunServe(positional, PortOptionsFrom(line), tuning.mode, tuning.mapping, listen, start,
                    line.isSet(kAlwaysSend), *settings, out, err);
  }

  if (command == "calibrate") {
    if (positional.size() != 2) {
      return BadUsage(err, "calibrate takes SET_KHZ and MEASURED_KHZ, or --reset");
    }
    CalibrateCommand::Options options;
    options.setText = positional[0];
    options.measuredText = positional[1];
    options.tuning = tuning;
    return CalibrateCommand(options, *settings).Run(out, err);
  }

  if (positional.size() != 1) return BadUsage(err, "set takes exactly one request in kHz");
  const auto request =
      ResolveRequests(positional, tuning.mode.fine, settings->memories(), tuning.mapping, err);
  if (!request) return kExitBadUsage;
  // A memory stored with fine tuning is set with it.
  TuningOptions::Resolved requestTuning = tuning;
  requestTuning.mode.fine = request->front().fine;
  SetCommand::Options options;
  options.requestHz = request->front().hz;
  if (!tuning.mapping.identity()) {
    // The chip is asked for the dial's CLK2 request; the dial is shown and recorded.
    options.dial = std::get<TunedDial>(TuneDial(request->front().hz, tuning.mapping, requestTuning.mode));
    options.requestHz = options.dial->clk2.requestHz;
  }
  options.mode = requestTuning.mode;
  options.tuning = DescribeTuning(requestTuning);
  options.port = PortOptionsFrom(line);
  options.trace = line.isSet(kTrace);
  // The emulated chip is not the one on the port: its frequency is not recorded.
  if (!options.port.simulate) options.record = settings.get();
  if (const auto error = PortOptionsError(options.port)) return BadUsage(err, *error);
  TellMapping(tuning.mapping, err);
  return SetCommand(options).Run(out, err);
}

}  // namespace ics307
