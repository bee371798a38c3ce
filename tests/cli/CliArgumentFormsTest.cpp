// Which forms of the command line ics307 accepts and which it refuses, as a
// table: `--opt=v` beside `--opt v`, `--` ending the options, a negative
// number where a value or a request goes, a value that looks like an option,
// unknown options, a missing or an unexpected value, repeated options and
// options after the command's arguments. Users' scripts rely on every row,
// so each is kept whatever parses the arguments. Run in-process; nothing
// here opens a port (no row reaches set without --simulate, nor a serve
// that would start).
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "InProcessCli.h"
#include "cli/ExitCode.h"

namespace ics307 {
namespace {

// True when part occurs anywhere in text, since find returns npos only when it is absent.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The tail shared by every refused request, whatever the request looked like, so one constant
// covers a negative number, a lone dash and an option after --.
constexpr const char* kRequestNotWhole = "is not a whole number of kHz; allowed are 2000 to 30000 kHz";
// Ends a usage error that points to the help. Rows without it end on a single line feed instead.
constexpr const char* kTryHelp = "\nTry 'ics307 --help'.\n";

// A refused form: exit 2, nothing on stdout, stderr says why.
struct RefusedRow {
  // Only names the row when it is printed.
  const char* form;
  // The arguments as a user types them, without the program name.
  std::vector<std::string> args;
  std::string message;  // all of stderr's first line after "ics307: "
  bool tryHelp;         // whether "Try 'ics307 --help'." follows
  // Printing the form keeps failure reports readable for rows whose arguments look alike.
  friend void PrintTo(const RefusedRow& row, std::ostream* os) { *os << row.form; }
};

// Each RefusedRow becomes one instance of ExitsWithTwoAndSaysWhy.
class RefusedForm : public testing::TestWithParam<RefusedRow> {};

TEST_P(RefusedForm, ExitsWithTwoAndSaysWhy) {
  const RefusedRow& row = GetParam();
  // RunCli runs the command line in this process and collects its exit code, stdout and stderr.
  const Outcome r = RunCli(row.args);
  EXPECT_EQ(r.exitCode, kExitBadUsage);
  // A refused form must leave stdout empty and report only on stderr.
  EXPECT_EQ(r.out, "");
  // stderr is compared whole, so an extra line or a missing line feed fails the row.
  EXPECT_EQ(r.err, "ics307: " + row.message + (row.tryHelp ? kTryHelp : "\n"));
}

// The same message whichever way -5 reaches --start-khz: as the next argument, after =, or before
// the command.
const std::string kBadStart = std::string("--start-khz: \"-5\" ") + kRequestNotWhole;
// An empty value keeps its quotes, shown as "", so the user sees that nothing was given.
const std::string kBadReference(const std::string& value) {
  return "--reference-khz: \"" + value +
         "\" is not a plain decimal number of kHz; the chip's reference input takes 5000 to 27000 kHz";
}
// Quotes whatever was taken as the value, even an option name such as --simulate or a bare --.
const std::string kBadListen(const std::string& value) {
  return "--listen: \"" + value +
         "\" is not HOST:PORT with an IP address (127.0.0.1:4532, [::1]:4532, 0.0.0.0:4532) or "
         "localhost, the address as four decimal numbers or in brackets, and a port 0..65535";
}

// Rows show what wins when faults meet: a bad request is reported before an unknown option, --help
// or --version, and a missing value before an unknown option. An option that takes a value
// swallows the next argument whatever it is, so --port --bogus leaves no command, and after --
// even --help is a command name. A single dash followed by letters is read as that many short
// options, so -json names j, s, o and n, while -vx names only x because v is known. A value after
// = counts even when empty, and the last of repeated values is the one checked.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedForm,
    testing::Values(
        // A negative number where a request goes reads as an option; it is
        // told as the request it is, wherever it stands.
        RefusedRow{"negative request", {"plan", "-5"}, std::string("\"-5\" ") + kRequestNotWhole, false},
        RefusedRow{"negative second request", {"plan", "3500", "-5"}, std::string("\"-5\" ") + kRequestNotWhole, false},
        RefusedRow{"negative decimal", {"plan", "-3.5"}, std::string("\"-3.5\" ") + kRequestNotWhole, false},
        RefusedRow{"negative with letters", {"plan", "-5x"}, std::string("\"-5x\" ") + kRequestNotWhole, false},
        RefusedRow{"negative after --", {"plan", "--", "-5"}, std::string("\"-5\" ") + kRequestNotWhole, false},
        RefusedRow{"negative before unknown", {"plan", "-5", "--bogus"}, std::string("\"-5\" ") + kRequestNotWhole, false},
        RefusedRow{"negative after unknown", {"--bogus", "plan", "-5"}, std::string("\"-5\" ") + kRequestNotWhole, false},
        RefusedRow{"negative beside --help", {"-h", "-5"}, std::string("\"-5\" ") + kRequestNotWhole, false},
        RefusedRow{"negative beside --version", {"--version", "plan", "-5"}, std::string("\"-5\" ") + kRequestNotWhole, false},
        RefusedRow{"lone dash", {"plan", "-"}, std::string("\"-\" ") + kRequestNotWhole, false},
        RefusedRow{"-- as a request", {"plan", "--", "--"}, std::string("\"--\" ") + kRequestNotWhole, false},
        RefusedRow{"option after -- is a request", {"plan", "3500", "--", "--json"}, std::string("\"--json\" ") + kRequestNotWhole, false},
        RefusedRow{"negative SET_KHZ", {"calibrate", "-7000", "7000"},
                   std::string("calibrate: SET_KHZ: \"-7000\" ") + kRequestNotWhole + "; nothing was stored", false},
        RefusedRow{"negative MEASURED_KHZ", {"calibrate", "7000", "-7000"},
                   "calibrate: MEASURED_KHZ \"-7000\" must lie above 0 kHz: it is the counter's reading of CLK2; nothing was stored", false},
        RefusedRow{"negative MEASURED_KHZ after --", {"calibrate", "7000", "--", "-7000"},
                   "calibrate: MEASURED_KHZ \"-7000\" must lie above 0 kHz: it is the counter's reading of CLK2; nothing was stored", false},
        // A value is the next argument, whatever it looks like.
        RefusedRow{"negative value, --opt v", {"serve", "--start-khz", "-5"}, kBadStart, true},
        RefusedRow{"negative value, --opt=v", {"serve", "--start-khz=-5"}, kBadStart, true},
        RefusedRow{"negative value before the command", {"--start-khz", "-5", "serve"}, kBadStart, true},
        RefusedRow{"negative reference", {"plan", "--reference-khz", "-5", "3500"}, kBadReference("-5"), true},
        RefusedRow{"option as a value", {"plan", "--reference-khz", "--json", "3500"}, kBadReference("--json"), true},
        RefusedRow{"empty value", {"plan", "3500", "--reference-khz="}, kBadReference(""), true},
        RefusedRow{"option as --listen", {"serve", "--listen", "--simulate"}, kBadListen("--simulate"), true},
        RefusedRow{"-- as --listen", {"serve", "--listen", "--"}, kBadListen("--"), true},
        RefusedRow{"option as --port", {"--port", "--bogus"}, "no command given (plan, table, set, sweep, serve, ports, calibrate or mapping)", true},
        // Unknown options, one or several, long or short.
        RefusedRow{"unknown long", {"--bogus"}, "Unknown option 'bogus'.", true},
        RefusedRow{"unknown short", {"-x"}, "Unknown option 'x'.", true},
        RefusedRow{"unknown with value", {"plan", "3500", "--bogus=1"}, "Unknown option 'bogus'.", true},
        RefusedRow{"two unknown", {"--bogus", "--other"}, "Unknown options: bogus, other.", true},
        RefusedRow{"single-dash long", {"plan", "-json", "3500"}, "Unknown options: j, s, o, n.", true},
        RefusedRow{"letter then digit", {"plan", "-e5"}, "Unknown options: e, 5.", true},
        RefusedRow{"known and unknown short", {"-vx"}, "Unknown option 'x'.", true},
        RefusedRow{"-?", {"-?"}, "Unknown option '?'.", true},
        RefusedRow{"three dashes", {"plan", "---json", "3500"}, "Unknown option '-json'.", true},
        RefusedRow{"nameless", {"plan", "--=x", "3500"}, "Unknown option ''.", true},
        RefusedRow{"--help beside unknown", {"--help", "--bogus"}, "Unknown option 'bogus'.", true},
        // A value missing at the end, or given to an option that takes none.
        RefusedRow{"missing --port value", {"set", "3500", "--port"}, "Missing value after '--port'.", true},
        RefusedRow{"missing reference", {"plan", "3500", "--reference-khz"}, "Missing value after '--reference-khz'.", true},
        RefusedRow{"missing value beats unknown", {"--bogus", "--port"}, "Missing value after '--port'.", true},
        RefusedRow{"value to a switch", {"plan", "--json=1", "3500"}, "Unexpected value after '--json'.", true},
        RefusedRow{"empty value to a switch", {"plan", "--json=", "3500"}, "Unexpected value after '--json'.", true},
        RefusedRow{"value to --fine", {"table", "3000", "2000", "--fine=x"}, "Unexpected value after '--fine'.", true},
        RefusedRow{"value to -h", {"-h=1"}, "Unexpected value after '-h'.", true},
        RefusedRow{"value to --help", {"--help=1"}, "Unexpected value after '--help'.", true},
        RefusedRow{"value to --version", {"--version=1"}, "Unexpected value after '--version'.", true},
        // Repeated options: the last value counts, and is checked.
        RefusedRow{"repeated --port, last empty", {"set", "--port", "/dev/ics307-no-such-device", "--port=", "3500"},
                   "--port needs a device name", true},
        // Options anywhere: before the command, between and after its arguments.
        RefusedRow{"option before the command", {"--port=/dev/ics307-no-such-device", "plan", "3500"},
                   "--port, --simulate and --trace belong to the set command (--port and --simulate also to sweep and serve)", true},
        RefusedRow{"--rts-with-dtr to plan", {"plan", "3500", "--rts-with-dtr"},
                   "--rts-with-dtr belongs to the set, sweep and serve commands", true},
        RefusedRow{"--rts-with-dtr to calibrate", {"--rts-with-dtr", "calibrate", "3500", "3501"},
                   "--rts-with-dtr belongs to the set, sweep and serve commands", true},
        RefusedRow{"value to --rts-with-dtr", {"set", "3500", "--simulate", "--rts-with-dtr=1"},
                   "Unexpected value after '--rts-with-dtr'.", true},
        RefusedRow{"both start options", {"serve", "--no-start", "--start-khz", "7000"}, "--start-khz and --no-start exclude each other", true},
        RefusedRow{"--always-send to set", {"set", "3500", "--simulate", "--always-send"},
                   "--always-send belongs to the serve command", true},
        RefusedRow{"value to --always-send", {"serve", "--simulate", "--always-send=1"},
                   "Unexpected value after '--always-send'.", true},
        RefusedRow{"-- before --help", {"--", "--help"}, "unknown command '--help' (plan, table, set, sweep, serve, ports, calibrate or mapping)", true},
        RefusedRow{"empty command", {"", "plan"}, "unknown command '' (plan, table, set, sweep, serve, ports, calibrate or mapping)", true},
        RefusedRow{"empty request", {"plan", "3500", ""}, "the request is empty; give a whole number of kHz from 2000 to 30000 kHz", false},
        RefusedRow{"only --", {"plan", "--"}, "plan needs at least one request in kHz", true}));

// An accepted form: exit 0, nothing on stderr, and exactly the output of the
// plain form it stands for, which must itself show `shows`.
struct AcceptedRow {
  const char* form;
  std::vector<std::string> args;
  // The plain spelling of the same command, whose output serves as the reference.
  std::vector<std::string> plain;
  // A piece the plain output must contain, so the row shows the plain form did the expected work.
  std::string shows;
  friend void PrintTo(const AcceptedRow& row, std::ostream* os) { *os << row.form; }
};

// Each AcceptedRow runs two command lines: its own form and the plain one.
class AcceptedForm : public testing::TestWithParam<AcceptedRow> {};

TEST_P(AcceptedForm, RunsAsThePlainForm) {
  const AcceptedRow& row = GetParam();
  // The plain form runs first and must succeed and show its text, so a row cannot pass because
  // both forms fail alike.
  const Outcome plain = RunCli(row.plain);
  // The plain form's stderr is printed if it fails, since that failure lies outside the form under
  // test.
  ASSERT_EQ(plain.exitCode, kExitDone) << plain.err;
  ASSERT_TRUE(Contains(plain.out, row.shows)) << plain.out;
  const Outcome r = RunCli(row.args);
  // The form itself must succeed silently, with exit 0 and nothing on stderr.
  EXPECT_EQ(r.exitCode, kExitDone);
  EXPECT_EQ(r.err, "");
  // stdout must match byte for byte, not just contain the shown text.
  EXPECT_EQ(r.out, plain.out);
}

// The start of the JSON output for a 3500 kHz plan, whose presence shows --json took effect.
const char* const kJson = "{\"request_khz\":3500,";
// A line of plan output showing that --reference-khz was read as 19000.
const char* const kReference19000 = "reference          19000 kHz";

// Each row pairs a form with its plain equivalent. --opt=v reads as --opt v, options may stand
// before the command or after its arguments, the last of repeated values counts, and -- anywhere
// only ends the options. -v and -h are --version and --help, and a combined -vh or -hv shows the
// help. --version before a command prints the version alone. --help and --help-all show the help
// even beside an unknown command, and a table's bounds may have an option between them.
INSTANTIATE_TEST_SUITE_P(
    Rows, AcceptedForm,
    testing::Values(
        AcceptedRow{"--opt=v", {"plan", "--reference-khz=19000", "3500"}, {"plan", "--reference-khz", "19000", "3500"}, kReference19000},
        AcceptedRow{"--opt=v before the command", {"--reference-khz=19000", "plan", "3500"}, {"plan", "--reference-khz", "19000", "3500"}, kReference19000},
        AcceptedRow{"--opt v after the request", {"plan", "3500", "--reference-khz", "19000"}, {"plan", "--reference-khz", "19000", "3500"}, kReference19000},
        AcceptedRow{"repeated value: the last counts", {"plan", "--reference-khz=20000", "--reference-khz=19000", "3500"},
                    {"plan", "--reference-khz", "19000", "3500"}, kReference19000},
        AcceptedRow{"switch after the request", {"plan", "3500", "--json"}, {"plan", "--json", "3500"}, kJson},
        AcceptedRow{"switch before the command", {"--json", "plan", "3500"}, {"plan", "--json", "3500"}, kJson},
        AcceptedRow{"repeated switch", {"plan", "--json", "--json", "3500"}, {"plan", "--json", "3500"}, kJson},
        AcceptedRow{"-- before the request", {"plan", "--", "3500"}, {"plan", "3500"}, "3500 kHz"},
        AcceptedRow{"-- before the command", {"--", "plan", "3500"}, {"plan", "3500"}, "3500 kHz"},
        AcceptedRow{"-- at the end", {"plan", "3500", "--"}, {"plan", "3500"}, "3500 kHz"},
        AcceptedRow{"-- after --fine", {"plan", "--fine", "--", "7074.5"}, {"plan", "--fine", "7074.5"}, "7074.5 kHz"},
        AcceptedRow{"repeated --simulate", {"--simulate", "--simulate", "set", "3500"}, {"set", "3500", "--simulate"},
                    "via the built-in chip emulator"},
        AcceptedRow{"--rts-with-dtr on the emulator", {"--rts-with-dtr", "set", "3500", "--simulate"},
                    {"set", "3500", "--simulate"}, "via the built-in chip emulator"},
        AcceptedRow{"table bounds around an option", {"table", "3000", "--fine", "3001"}, {"table", "--fine", "3000", "3001"},
                    "\n3001,"},
        AcceptedRow{"version after the command", {"--version", "plan", "1"}, {"--version"}, "ics307 "},
        AcceptedRow{"-v", {"-v"}, {"--version"}, "ics307 "},
        AcceptedRow{"-h", {"-h"}, {"--help"}, "--simulate"},
        AcceptedRow{"-vh: help wins", {"-vh"}, {"--help"}, "--simulate"},
        AcceptedRow{"-hv", {"-hv"}, {"--help"}, "--simulate"},
        // Qt's parser knew --help-all but did nothing with it ("no command
        // given"); it now shows the help, as its name says.
        AcceptedRow{"--help-all", {"--help-all"}, {"--help"}, "--simulate"},
        AcceptedRow{"help over a bad command", {"frobnicate", "--help"}, {"--help"}, "--simulate"},
        AcceptedRow{"help names --rts-with-dtr", {"--help"}, {"--help"}, "--rts-with-dtr"}));

}  // namespace
}  // namespace ics307
