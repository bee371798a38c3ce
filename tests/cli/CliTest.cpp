/*
 * Runs the command line in-process through RunCli and checks its exit codes, stdout and stderr. A
 * table of bad usages must exit with kExitBadUsage and print nothing on stdout. Plan output is
 * compared with PlanRow, and simulated set output is compared with an independent decode of the
 * programmed word. The ports listing is checked through PortsCommand on a fake sysfs tree in a
 * temporary directory. SignalWatch is checked to note a raised signal and to put back the prior
 * handler when it goes out of scope.
 */
#include "cli/Cli.h"
#include "InProcessCli.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <vector>

#include "chip/Ics307Word.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "cli/ExitCode.h"
#include "cli/PlanRow.h"
#include "cli/PortsCommand.h"
#include "cli/SignalWatch.h"
#include "chip/FindDividers.h"
#include "text/DecimalText.h"
#include "chip/ReadoutText.h"

// The command line run in-process. Nothing here opens a port: bad usage is
// refused before any port is touched, and `set` runs only with --simulate.

namespace ics307 {
namespace {

// One refused command line: the arguments after the program name, and a fragment that stderr must
// contain. The fragment is matched as a substring, so a row can pin just a word such as "port"
// when the full message does not matter.
struct UsageRow {
  std::vector<std::string> args;
  const char* message;  // part of what stderr must say
  // Lets gtest show each row by its arguments; an empty argument prints as '' so the row {"plan",
  // ""} stays readable in failure output.
  friend void PrintTo(const UsageRow& row, std::ostream* os) {
    for (const std::string& a : row.args) *os << (a.empty() ? "''" : a) << ' ';
  }
};

class CliBadUsage : public testing::TestWithParam<UsageRow> {};

// A refusal must exit with kExitBadUsage, name its reason on stderr and leave stdout empty, which
// shows it happened before anything was planned, tabled or sent.
TEST_P(CliBadUsage, ExitsWithTwoAndSaysWhy) {
  const Outcome r = RunCli(GetParam().args);
  EXPECT_EQ(r.exitCode, kExitBadUsage);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "nothing is planned, tabled or sent";
}

// Rows naming /dev/ics307-no-such-device expect a usage message, so the usage checks run before
// that device is opened. The 20-digit TO is too big for any 64-bit integer, yet it is still
// reported as out of range rather than as not a number.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliBadUsage,
    testing::Values(
        UsageRow{{}, "no command"}, UsageRow{{"frobnicate"}, "unknown command 'frobnicate'"},
        UsageRow{{"--bogus"}, "bogus"}, UsageRow{{"plan"}, "at least one request"},
        UsageRow{{"plan", "1999"}, "\"1999\" kHz is outside the allowed range 2000 to 30000 kHz"},
        UsageRow{{"plan", "3500", "30001"}, "\"30001\" kHz is outside"},
        UsageRow{{"plan", "3500", "7000x"}, "\"7000x\" is not a whole number of kHz; allowed are 2000 to 30000 kHz"},
        UsageRow{{"plan", "-3500"}, "\"-3500\" is not a whole number"},
        UsageRow{{"plan", "3500.5"}, "\"3500.5\""},
        UsageRow{{"plan", ""}, "empty"},
        UsageRow{{"plan", "3500", "--trace"}, "belong to the set command"},
        UsageRow{{"table", "--json"}, "--json belongs to the plan command"},
        UsageRow{{"table", "3000"}, "two: FROM TO"},
        UsageRow{{"table", "4000", "3000"}, "FROM must not be above TO"},
        UsageRow{{"table", "1999", "3000"}, "\"1999\""},
        UsageRow{{"table", "2000", "99999999999999999999"}, "outside the allowed range"},
        UsageRow{{"set", "--simulate"}, "exactly one request"},
        UsageRow{{"set", "3500", "7000", "--simulate"}, "exactly one request"},
        UsageRow{{"set", "1999", "--simulate"}, "\"1999\" kHz is outside the allowed range"},
        UsageRow{{"set", "abc", "--port", "/dev/ics307-no-such-device"}, "\"abc\" is not a whole number"},
        UsageRow{{"set", "3500", "--port", "/dev/ics307-no-such-device", "--simulate"}, "exclude each other"},
        UsageRow{{"set", "3500", "--port="}, "--port needs a device name"},
        UsageRow{{"set", "3500", "--port"}, "port"},
        UsageRow{{"ports", "extra"}, "ports takes no arguments"},
        UsageRow{{"serve", "7074"}, "serve takes no arguments"},
        UsageRow{{"serve", "--listen", "4532"}, "--listen: \"4532\" is not HOST:PORT"},
        UsageRow{{"serve", "--listen", "example.com:4532"}, "with an IP address"},
        UsageRow{{"serve", "--listen", "0:0"}, "--listen: \"0:0\" is not HOST:PORT"},
        UsageRow{{"serve", "--listen", "0177.0.0.1:4532"}, "\"0177.0.0.1:4532\" is not"},
        UsageRow{{"serve", "--listen", "127.1:0"}, "\"127.1:0\" is not"},
        UsageRow{{"serve", "--listen", "255.255.255.255:0"},
                 "--listen: \"255.255.255.255:0\" names the broadcast address"},
        UsageRow{{"serve", "--listen", "224.0.0.1:4532"}, "names a multicast address"},
        UsageRow{{"serve", "--listen", "[ff02::1]:4532"}, "names a multicast address"},
        UsageRow{{"serve", "--trace"}, "belong to the set command"},
        UsageRow{{"serve", "--port", "/dev/ics307-no-such-device", "--simulate"},
                 "exclude each other"},
        UsageRow{{"set", "3500", "--simulate", "--listen", "127.0.0.1:4532"},
                 "--listen belongs to the serve command"},
        UsageRow{{"ports", "--simulate"}, "also to sweep and serve"}));

// --help must exit with kExitDone and mention each command, key options and the exit-code line;
// --version prints exactly "ics307 ", the ICS307_VERSION macro and a newline.
TEST(Cli, HelpAndVersion) {
  const Outcome help = RunCli({"--help"});
  EXPECT_EQ(help.exitCode, kExitDone);
  for (const char* part : {"plan KHZ", "table [FROM TO]", "set KHZ", "ports", "--port",
                           "--simulate", "--trace", "--json", "Exit codes: 0 done, 1", "serve",
                           "--listen", "127.0.0.1:4532"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  const Outcome version = RunCli({"--version"});
  EXPECT_EQ(version.exitCode, kExitDone);
  EXPECT_EQ(version.out, std::string("ics307 ") + ICS307_VERSION + "\n");
}

// One option's text in --help, its wrapped lines joined by single blanks.
std::string OptionHelp(const std::string& help, const std::string& option) {
  // An option's entry is found as a line starting with two blanks and the option name; the next
  // line starting with "  -" ends it.
  const std::size_t start = help.find("\n  " + option);
  // A missing option gives an empty string, which then fails the prefix check in the test below.
  if (start == std::string::npos) return {};
  // Searching from start + 1 skips the option's own leading newline.
  const std::size_t end = help.find("\n  -", start + 1);
  std::string joined;
  // With no following option, npos is passed as the length, so substr takes the rest of the help.
  // Each run of blanks and newlines becomes one blank, and leading blanks are dropped; e.g. "\n
  // --fine plan,\n      table" gives "--fine plan, table".
  for (char c : help.substr(start, end == std::string::npos ? end : end - start)) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank) {
      joined += c;
    } else if (!joined.empty() && joined.back() != ' ') {
      joined += ' ';
    }
  }
  return joined;
}

// Each option's help starts with the commands it belongs to, as the usage
// checks in Cli::Run have them.
TEST(Cli, HelpNamesTheCommandsOfEachOption) {
  const Outcome help = RunCli({"--help"});
  ASSERT_EQ(help.exitCode, kExitDone);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"--fine", "--fine plan, table, set, sweep, serve, calibrate: "},
      {"--reference-khz", "--reference-khz <KHZ> plan, table, set, sweep, serve, calibrate: "},
      {"--port", "--port <DEVICE> set, sweep, serve: "},
      {"--simulate", "--simulate set, sweep, serve: "},
      {"--listen", "--listen <HOST:PORT> serve: "},
      {"--trace", "--trace set: "},
      {"--rts-with-dtr", "--rts-with-dtr set, sweep, serve: "},
      {"--json", "--json plan: "},
      {"--reset", "--reset calibrate: "},
      {"--dwell-ms", "--dwell-ms <N> sweep: "},
      {"--repeat", "--repeat <N> sweep: "},
      {"--forever", "--forever sweep: "},
      {"--csv", "--csv sweep: "},
  };
  // rfind(start, 0) looks only at position 0, so a result of 0 means the joined help begins with
  // the expected text.
  for (const auto& [option, start] : rows) {
    EXPECT_EQ(OptionHelp(help.out, option).rfind(start, 0), 0u) << OptionHelp(help.out, option);
  }
}

// Text blocks are joined by one newline with none after the last block, while --json ends every
// line, the last included, with a newline.
TEST(Cli, PlanPrintsOneBlockOrOneJsonLinePerRequest) {
  const Outcome text = RunCli({"plan", "2000", "2017"});
  EXPECT_EQ(text.exitCode, kExitDone);
  EXPECT_EQ(text.out, PlanRow(KHz(2000)).Text() + "\n" + PlanRow(KHz(2017)).Text());
  const Outcome json = RunCli({"plan", "--json", "2000", "2017", "30000"});
  EXPECT_EQ(json.exitCode, kExitDone);
  EXPECT_EQ(json.out, PlanRow(KHz(2000)).Json() + "\n" + PlanRow(KHz(2017)).Json() + "\n" +
                          PlanRow(KHz(30000)).Json() + "\n");
}

// The parameter is a requested frequency in whole kHz.
class CliSimulatedSet : public testing::TestWithParam<int> {};

// The emulated chip is read back from its latch, independently of the search.
TEST_P(CliSimulatedSet, ProgramsTheEmulatedChip) {
  const int request = GetParam();
  const Outcome r = RunCli({"set", std::to_string(request), "--simulate"});
  ASSERT_EQ(r.exitCode, kExitDone) << r.err;
  EXPECT_EQ(r.err, "");
  const DividerSetting s = FindDividers(request);
  const ProgrammingWord word = MakeProgrammingWord(s);
  // Clk2KHz is dereferenced without a check, so each worked request must decode to a CLK2
  // frequency.
  const double clk2 = *Ics307Word::Decode(WordValue(word)).Clk2KHz();
  const std::string expected =
      "requested: " + RequestedReadoutText(KHz(request)) + " kHz\n" +
      "achieved:" + AchievedReadoutText(s.OutputKHz) + " kHz\n" +
      "programmed: " + HexBytes(word) + " via the built-in chip emulator\n" +
      "emulated chip now delivers CLK2 = " + PlainDecimalText(clk2) +
      " kHz (read back from its latched word)\n";
  EXPECT_EQ(r.out, expected);
}

// Covers both range ends and the neighbouring requests 15000 and 15001.
INSTANTIATE_TEST_SUITE_P(WorkedRequests, CliSimulatedSet,
                         testing::Values(2000, 2017, 3500, 7000, 15000, 15001, 30000));

// With --trace, each line operation prints as "trace <ms> ms <op>". The ops are collected in
// output order, and their times must never decrease.
TEST(Cli, SimulatedSetTracesEveryLineOperationInTimeOrder) {
  const Outcome r = RunCli({"set", "3500", "--simulate", "--trace"});
  ASSERT_EQ(r.exitCode, kExitDone) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> ops;
  double last = -1.0;
  for (std::string line; std::getline(lines, line);) {
    // Skips the requested, achieved and programmed report lines.
    if (line.rfind("trace ", 0) != 0) continue;
    // Drops the "trace " prefix, leaving the time, unit and operation.
    std::istringstream fields(line.substr(6));
    double ms = 0;
    std::string unit, op;
    ASSERT_TRUE(fields >> ms >> unit >> op) << line;
    EXPECT_EQ(unit, "ms");
    EXPECT_GE(ms, last) << line;
    last = ms;
    ops.push_back(op);
  }
  // The two setup calls come first, then exactly kCallsPerTransfer line operations for the
  // transfer.
  ASSERT_EQ(ops.size(), 2u + std::size_t{kCallsPerTransfer});  // OPENCOM, TIMEINIT, then the whole transfer
  EXPECT_EQ(ops[0], "OPENCOM(\"COM1:\")");
  EXPECT_EQ(ops[1], "TIMEINIT()");
  EXPECT_EQ(ops[2], "DTR(0)");
  // The transfer ends by raising DTR and then pausing 0.1.
  EXPECT_EQ(ops[ops.size() - 2], "DTR(1)");
  EXPECT_EQ(ops.back(), "DELAY(0.1)");
  // 55 pauses of at least 0.1 ms each lie between the first and the last trace.
  EXPECT_GE(last, 5.5);
}

// A made-up /sys/class/tty with a console UART and a USB adapter.
TEST(Cli, PortsMarksTheConsoleAndCom1) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart; remove_all first clears leftovers from an earlier
  // run that had the same id.
  const fs::path root = fs::temp_directory_path() / ("ics307-ports-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path tty = root / "class" / "tty";
  // ttyS0's device link points to a bare folder, while ttyUSB0's points to usb/port0. The expected
  // output shows the product string from the usb folder above the link target.
  fs::create_directories(root / "uart0");
  fs::create_directories(root / "usb" / "port0");
  std::ofstream(root / "usb" / "product") << "USB-Serial Controller\n";
  fs::create_directories(tty / "ttyS0");
  fs::create_directory_symlink(root / "uart0", tty / "ttyS0" / "device");
  // The type and console files give the ttyS0 line its "[COM1:]" and "[system console: never
  // driven]" marks.
  std::ofstream(tty / "ttyS0" / "type") << "4\n";
  std::ofstream(tty / "ttyS0" / "console") << "Y\n";
  fs::create_directories(tty / "ttyUSB0");
  fs::create_directory_symlink(root / "usb" / "port0", tty / "ttyUSB0" / "device");

  std::ostringstream out, err;
  // PortsCommand is given this tree in place of the system's tty class folder.
  EXPECT_EQ(PortsCommand(tty.string()).Run(out, err), kExitDone);
  EXPECT_EQ(out.str(),
            "/dev/ttyS0  [COM1:]  [system console: never driven]\n"
            "/dev/ttyUSB0  USB-Serial Controller\n");
  // EXPECT failures do not return early, so the tree is removed after every run of this test.
  fs::remove_all(root);
}

// A USB adapter names itself, and its product string is whatever its
// firmware says: one with an escape sequence is shown quoted, byte by byte.
TEST(Cli, PortsQuotesADescriptionThatIsNotPlainText) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("ics307-ports-q-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path tty = root / "class" / "tty";
  fs::create_directories(root / "usb" / "port0");
  // The product string carries an escape byte among printable text.
  std::ofstream(root / "usb" / "product") << "Evil\x1b[2J Adapter\n";
  fs::create_directories(tty / "ttyUSB0");
  fs::create_directory_symlink(root / "usb" / "port0", tty / "ttyUSB0" / "device");

  std::ostringstream out, err;
  EXPECT_EQ(PortsCommand(tty.string()).Run(out, err), kExitDone);
  // Only the escape byte is rewritten, as \x1B, and the whole description is wrapped in double
  // quotes.
  EXPECT_EQ(out.str(), "/dev/ttyUSB0  \"Evil\\x1B[2J Adapter\"\n");
  fs::remove_all(root);
}

// SIGINT is set to SIG_IGN first so that a raise outside the watch cannot end the test; the old
// handler is kept to restore at the end.
TEST(SignalWatch, NotesTheFirstSignalAndRestoresTheHandlersAfterwards) {
  using Handler = void (*)(int);
  const Handler before = std::signal(SIGINT, SIG_IGN);
  {
    // While the watch lives, Caught() stays 0 until a signal arrives.
    const SignalWatch watch;
    EXPECT_EQ(SignalWatch::Caught(), 0);
    // std::raise runs the handler before it returns, so the next check already sees SIGINT.
    std::raise(SIGINT);
    EXPECT_EQ(SignalWatch::Caught(), SIGINT);
    EXPECT_STREQ(SignalWatch::NameOf(SIGINT), "SIGINT");
  }
  // std::signal returns the handler it replaces, so getting SIG_IGN back proves the watch's
  // destructor restored it; the same call puts the original back.
  EXPECT_EQ(std::signal(SIGINT, before), SIG_IGN);
}

}  // namespace
}  // namespace ics307
