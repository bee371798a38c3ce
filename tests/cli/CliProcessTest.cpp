// The real ics307 binary, run as a child process. Serial devices are always
// pseudo-terminals, given modem-control lines by the preloaded interposer
// (tests/support/ModemLineInterposer.cpp) where a test needs them.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "FakeSerialPort.h"
#include "JsonFields.h"
#include "LineLog.h"
#include "LineSettingsMade.h"
#include "PseudoTerminal.h"
#include "ScratchDir.h"
#include "link/Ics307Emulator.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "serial/SerialLinePort.h"
#include "chip/FindDividers.h"
#include "chip/Frequency.h"
#include "text/DecimalText.h"
#include "chip/ReadoutText.h"

namespace ics307 {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSuccessText = "programmed:";

ChildProcess::Result RunIcs307(std::vector<std::string> args,
                               const ChildProcess::Environment& env = {}) {
  args.insert(args.begin(), ICS307_CLI_BINARY);
  return ChildProcess::Run(args, env);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Ics307Binary, PseudoTerminalWithoutModemLinesFailsWithExitOne) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const auto r = RunIcs307({"set", "3500", "--port", pty.slavePath()});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Contains(r.err, "DTR on \"" + pty.slavePath() + "\" failed: Inappropriate ioctl for device"))
      << r.err;
  EXPECT_TRUE(Contains(r.err, "no modem-control lines")) << r.err;
  EXPECT_FALSE(Contains(r.out, kSuccessText)) << r.out;
  EXPECT_TRUE(Contains(r.out, "achieved: 3500 kHz")) << r.out;
}

TEST(Ics307Binary, MissingDeviceFailsWithExitOne) {
  const std::string device = "/dev/ics307-no-such-device";
  const auto r = RunIcs307({"set", "3500", "--port", device});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Contains(r.err, "OPENCOM on \"" + device + "\" failed: No such file or directory"))
      << r.err;
  EXPECT_TRUE(Contains(r.err, "[no such device]")) << r.err;
  // The readouts come before the port is opened, as in the window.
  EXPECT_EQ(r.out, "requested: 3500 kHz\nachieved: 3500 kHz\n");
}

TEST(Ics307Binary, BadRequestSendsNothing) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  for (const char* request : {"1999", "30001", "3500kHz", "-1"}) {
    SCOPED_TRACE(request);
    const auto r = RunIcs307({"set", request, "--port", port.device()}, port.Environment());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(Contains(r.err, request)) << r.err;
    EXPECT_TRUE(Contains(r.err, "2000 to 30000 kHz")) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(port.TakeLog().events().empty()) << "no line was touched";
  }
}

struct TransferRow {
  int request;
  std::array<std::uint8_t, 3> bytes;
  const char* achieved;
  friend void PrintTo(const TransferRow& row, std::ostream* os) { *os << row.request; }
};

class Ics307BinaryTransfer : public testing::TestWithParam<TransferRow> {};

// Decodes the recorded line levels as the chip would and checks the word it
// latched and the setup time before every clock rise.
TEST_P(Ics307BinaryTransfer, ProgramsTheChipThroughTheLines) {
  const TransferRow& row = GetParam();
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  const auto r = RunIcs307({"set", std::to_string(row.request), "--port", port.device()},
                           port.Environment());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%02X %02X %02X", row.bytes[0], row.bytes[1], row.bytes[2]);
  EXPECT_EQ(r.out, "requested: " + std::to_string(row.request) + " kHz\nachieved: " +
                       row.achieved + " kHz\nprogrammed: " + hex + " via \"" + port.device() + "\"\n");

  const LineLog log = port.TakeLog();
  EXPECT_EQ(log.malformedLines(), 0);
  // The port skips a setting that asks for the level a line already has; a
  // fresh run makes the first setting of each line and every real change.
  EXPECT_EQ(log.events().size(), static_cast<size_t>(LineSettingsMade(TransferCalls(row.request))));
  EXPECT_LT(log.events().size(), static_cast<size_t>(kLineSettingsPerTransfer));
  Ics307Emulator chip;
  log.ReplayInto(chip);
  EXPECT_TRUE(chip.faults().empty()) << chip.faults().front().detail;
  EXPECT_EQ(chip.latchCount(), 1);
  const std::uint32_t expected =
      (std::uint32_t{row.bytes[0]} << 16) | (std::uint32_t{row.bytes[1]} << 8) | row.bytes[2];
  EXPECT_EQ(chip.latchedWord(), std::optional<std::uint32_t>(expected));
  EXPECT_EQ(expected, WordValue(MakeProgrammingWord(FindDividers(row.request))));
  // Every rise of the clock comes at least one pause after the data was set.
  EXPECT_GE(log.ShortestSetupNs(), 100'000);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedRequests, Ics307BinaryTransfer,
    testing::Values(TransferRow{2000, {0x38, 0x05, 0x10}, "2000"},
                    TransferRow{2017, {0x38, 0x1B, 0xBC}, "2032.2"},
                    TransferRow{3500, {0x38, 0x06, 0x8A}, "3500"},
                    TransferRow{7000, {0x38, 0x06, 0x84}, "7000"},
                    TransferRow{15001, {0x3C, 0x0B, 0x06}, "15000"},
                    TransferRow{30000, {0x3C, 0x0B, 0x02}, "30000"}));

// --rts-with-dtr on Linux: the same rewrite as for Windows' usbser.sys, for
// any port. Every change of RTS is followed by a setting of DTR at the level
// it has; without the option no DTR setting repeats a level. The word is the same.
TEST(Ics307Binary, RtsWithDtrWritesDtrAgainAfterEveryChangeOfRts) {
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option ? "--rts-with-dtr" : "without the option");
    FakeSerialPort port;
    ASSERT_TRUE(port.ok());
    std::vector<std::string> args = {"set", "3500", "--port", port.device()};
    if (option) args.push_back("--rts-with-dtr");
    const auto r = RunIcs307(args, port.Environment());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const LineLog log = port.TakeLog();
    int rtsChanges = 0, dtrAfterRts = 0, dtrRepeats = 0;
    int rts = 1, dtr = 1;  // after open(2)
    const std::vector<LineLog::Event>& events = log.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
      const LineLog::Event& e = events[i];
      if (e.line == LineOp::RTS && e.level != rts) {
        ++rtsChanges;
        const bool next = i + 1 < events.size() && events[i + 1].line == LineOp::DTR;
        if (next && events[i + 1].level == dtr) ++dtrAfterRts;
      }
      if (e.line == LineOp::DTR && e.level == dtr && i > 0) ++dtrRepeats;
      if (e.line == LineOp::RTS) rts = e.level;
      if (e.line == LineOp::DTR) dtr = e.level;
    }
    EXPECT_EQ(rtsChanges, 48);  // 24 bits, each a fall and a rise of the clock
    EXPECT_EQ(dtrAfterRts, option ? 48 : 0);
    EXPECT_EQ(dtrRepeats, option ? 48 : 0);
    Ics307Emulator chip;
    log.ReplayInto(chip);
    EXPECT_TRUE(chip.faults().empty());
    EXPECT_EQ(chip.latchedWord(), std::optional<std::uint32_t>(WordValue(MakeProgrammingWord(FindDividers(3500)))));
  }
}

// The adapter fails at each line setting of the transfer in turn: every such
// run ends with exit 1, names the port, the operation and the reason, prints
// no success and leaves the chip without a latched word; the run after the
// fault has cleared programs the chip. What the message says of the chip
// follows DTR: nothing when DTR's first setting failed (no bit went out),
// "latched nothing" while DTR stayed low, and "may have latched" when the
// rise of DTR itself failed.
TEST(Ics307Binary, AFaultAtAnyLineSettingIsReportedAndTheNextRunWorks) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  const std::uint32_t word = WordValue(MakeProgrammingWord(FindDividers(3500)));
  const int made = LineSettingsMade(TransferCalls(3500));  // the settings that reach the lines
  for (int k = 1; k <= made; ++k) {
    SCOPED_TRACE("line setting " + std::to_string(k));
    const auto failed = RunIcs307({"set", "3500", "--port", port.device()}, port.Environment(k));
    ASSERT_EQ(failed.exitCode, 1) << failed.out << failed.err;
    EXPECT_TRUE(Contains(failed.err, " on \"" + port.device() + "\" failed: Input/output error"))
        << failed.err;
    EXPECT_TRUE(Contains(failed.err, "[device lost]")) << failed.err;
    EXPECT_FALSE(Contains(failed.out, kSuccessText)) << failed.out;
    const bool dtrLow = k > 1 && k < made;
    EXPECT_EQ(Contains(failed.err, "ics307: the chip latched nothing: DTR stayed low, and the chip only "
                                   "takes a word on the rise of DTR\n"),
              dtrLow)
        << failed.err;
    EXPECT_EQ(Contains(failed.err, "ics307: the chip may have latched 38 06 8A: setting DTR high, which "
                                   "latches it, failed"),
              k == made)
        << failed.err;
    const LineLog partial = port.TakeLog();
    EXPECT_EQ(partial.events().size(), static_cast<size_t>(k - 1));
    Ics307Emulator halfway;
    partial.ReplayInto(halfway);
    EXPECT_EQ(halfway.latchCount(), 0);

    const auto next = RunIcs307({"set", "3500", "--port", port.device()}, port.Environment());
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_TRUE(Contains(next.out, "programmed: 38 06 8A via \"" + port.device() + "\""));
    Ics307Emulator chip;
    port.TakeLog().ReplayInto(chip);
    EXPECT_EQ(chip.latchedWord(), std::optional<std::uint32_t>(word));
    EXPECT_TRUE(chip.faults().empty());
  }
  // One past the last line setting: nothing fails.
  const auto beyond = RunIcs307({"set", "3500", "--port", port.device()},
                                port.Environment(made + 1));
  EXPECT_EQ(beyond.exitCode, 0) << beyond.err;
}

// ---- plan --json and table through the binary, against the core ----

std::string ExpectedCsvRow(int request) {
  const DividerSetting s = FindDividers(request);
  const ProgrammingWord w = MakeProgrammingWord(s);
  std::array<char, 64> vco{};
  const auto end = std::to_chars(vco.data(), vco.data() + vco.size(), s.VcoKHz,
                                 std::chars_format::fixed);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%02X %02X %02X", w[0], w[1], w[2]);
  return std::to_string(request) + "," + PlainDecimalText(s.OutputKHz) + "," +
         std::to_string(s.DividerCode) + "," + std::to_string(s.Vdw) + "," +
         std::to_string(s.Rdw) + "," + std::string(vco.data(), end.ptr) + "," + hex;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

constexpr const char* kHeader = "request_khz,achieved_khz,divider_code,vdw,rdw,vco_khz,bytes";

TEST(Ics307Binary, TableRowsAgreeWithTheCore) {
  for (auto [from, to] : {std::pair{2000, 2100}, {14990, 15010}, {29950, 30000}, {3500, 3500}}) {
    SCOPED_TRACE(from);
    const auto r = RunIcs307({"table", std::to_string(from), std::to_string(to)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), static_cast<size_t>(to - from + 2));
    EXPECT_EQ(lines[0], kHeader);
    for (int request = from; request <= to; ++request) {
      ASSERT_EQ(lines[static_cast<size_t>(request - from + 1)], ExpectedCsvRow(request));
    }
  }
}

TEST(Ics307Binary, TableWorkedRows) {
  const auto r = RunIcs307({"table"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 1u + 28001u);
  EXPECT_EQ(lines[0], kHeader);
  auto row = [&](int request) { return lines[static_cast<size_t>(request - 2000 + 1)]; };
  EXPECT_EQ(row(2000), "2000,2000,0,10,16,40000,38 05 10");
  EXPECT_EQ(row(2017), "2017,2032.2,0,55,60,40645.16129032258,38 1B BC");
  EXPECT_EQ(row(3500), "3500,3500,0,13,10,70000,38 06 8A");
  EXPECT_EQ(row(7000), "7000,7000,0,13,4,140000,38 06 84");
  EXPECT_EQ(row(15000), "15000,15000,0,22,2,300000,38 0B 02");
  EXPECT_EQ(row(15001), "15001,15000,4,22,6,150000,3C 0B 06");
  EXPECT_EQ(row(30000), "30000,30000,4,22,2,300000,3C 0B 02");
  // A spread of the rest against the core.
  for (int request = 2000; request <= 30000; request += 131) {
    ASSERT_EQ(row(request), ExpectedCsvRow(request));
  }
}

TEST(Ics307Binary, PlanJsonLinesAgreeWithTheCore) {
  const std::vector<int> requests = {2000, 2017, 3500, 7000, 15000, 15001, 30000};
  std::vector<std::string> args = {"plan", "--json"};
  for (int request : requests) args.push_back(std::to_string(request));
  const auto r = RunIcs307(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    const int request = requests[i];
    SCOPED_TRACE(request);
    const DividerSetting s = FindDividers(request);
    const ProgrammingWord w = MakeProgrammingWord(s);
    const std::optional<JsonValue> parsed = ParseJsonObject(lines[i]);
    ASSERT_TRUE(parsed.has_value()) << lines[i];
    const JsonValue& o = *parsed;
    EXPECT_EQ(o.size(), 12u);
    EXPECT_EQ(JsonDouble(JsonField(o, "reference_khz")), 20000.0);
    EXPECT_EQ(JsonBool(JsonField(o, "fine"), true), false);
    EXPECT_EQ(JsonInt(JsonField(o, "request_khz")), request);
    EXPECT_EQ(JsonString(JsonField(o, "requested_readout")), RequestedReadoutText(KHz(request)));
    EXPECT_EQ(JsonString(JsonField(o, "achieved_readout")), AchievedReadoutText(s.OutputKHz));
    EXPECT_EQ(JsonDouble(JsonField(o, "achieved_khz")), s.OutputKHz);
    EXPECT_EQ(JsonInt(JsonField(o, "divider_code")), s.DividerCode);
    EXPECT_EQ(JsonInt(JsonField(o, "vdw")), s.Vdw);
    EXPECT_EQ(JsonInt(JsonField(o, "rdw")), s.Rdw);
    EXPECT_EQ(JsonDouble(JsonField(o, "vco_khz")), s.VcoKHz);
    EXPECT_EQ(JsonBool(JsonField(o, "vco_in_range")), s.VcoKHz >= 55000.0 && s.VcoKHz <= 400000.0);
    const JsonValue bytes = JsonArray(JsonField(o, "bytes"));
    ASSERT_EQ(bytes.size(), 3u);
    for (std::size_t b = 0; b < 3; ++b) EXPECT_EQ(JsonInt(bytes[b]), w[b]);
  }
  EXPECT_TRUE(Contains(lines[1], "\"achieved_readout\":\" 2032.2\",\"achieved_khz\":2032.2"));
  EXPECT_TRUE(Contains(lines[1], "\"bytes\":[56,27,188]"));
}

// Lists what the system knows without opening anything; only the exit code
// and the form are machine-independent.
TEST(Ics307Binary, PortsListsWithoutFailing) {
  const auto r = RunIcs307({"ports"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const std::string& line : Lines(r.out)) {
    EXPECT_TRUE(line == "no serial ports found" || line.rfind("/dev/", 0) == 0) << line;
  }
}

TEST(Ics307Binary, SimulateAndExitCodes) {
  const auto ok = RunIcs307({"set", "2017", "--simulate"});
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_TRUE(Contains(ok.out, "achieved: 2032.2 kHz"));
  EXPECT_TRUE(Contains(ok.out, "programmed: 38 1B BC via the built-in chip emulator"));
  EXPECT_TRUE(Contains(ok.out, "CLK2 = 2032.25806451613 kHz"));
  const auto bad = RunIcs307({"table", "2000"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out, "");
}

// Names and values are bytes to the system, and not every byte string is
// UTF-8: a port reached through a link with a Latin-1 "é" (0xE9) in its name
// must be found, and a message must show that byte as \xE9, not as a
// replacement character.
TEST(Ics307Binary, BytesThatAreNotUtf8ReachTheSystemUnchanged) {
  FakeSerialPort port;
  ScratchDir dir;
  ASSERT_TRUE(port.ok() && dir.ok());
  const std::string link = (dir.path() / "port\xE9").string();
  ASSERT_EQ(::symlink(port.device().c_str(), link.c_str()), 0);

  const auto r = RunIcs307({"set", "3500", "--port", link}, port.Environment());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "programmed: 38 06 8A via \"" + dir.path().string() + "/port\\xE9\"\n"))
      << r.out;
  Ics307Emulator chip;
  port.TakeLog().ReplayInto(chip);
  EXPECT_EQ(chip.latchedWord(), std::optional<std::uint32_t>(0x38068Au));

  const std::string gone = (dir.path() / "gone\xE9").string();
  const auto missing = RunIcs307({"set", "3500", "--port", gone});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(Contains(missing.err, "gone\\xE9\" failed")) << missing.err;
  EXPECT_FALSE(Contains(missing.err, "\xEF\xBF\xBD")) << missing.err;

  const auto request = RunIcs307({"plan", "35\xE9"});
  EXPECT_EQ(request.exitCode, 2);
  EXPECT_TRUE(Contains(request.err, "\"35\\xE9\"")) << request.err;
}

struct HostileNameRow {
  const char* name;    // the link's name: a terminal escape sequence in it
  bool reachesAPort;   // a link to a pseudo-terminal, or to nothing
  bool withLines;      // the interposer gives the pseudo-terminal its lines
  int exitCode;
  const char* shown;   // how every message and the success line show it
  friend void PrintTo(const HostileNameRow& row, std::ostream* os) { *os << row.shown; }
};

class Ics307BinaryHostilePortName : public testing::TestWithParam<HostileNameRow> {};

// A port name goes into messages; a name with a terminal's escape sequence in
// it must not reach the terminal as one, on any path through the program.
TEST_P(Ics307BinaryHostilePortName, IsQuotedInEveryMessage) {
  const HostileNameRow& row = GetParam();
  FakeSerialPort port;
  ScratchDir dir;
  ASSERT_TRUE(port.ok() && dir.ok());
  const std::string link = (dir.path() / row.name).string();
  if (row.reachesAPort) {
    ASSERT_EQ(::symlink(port.device().c_str(), link.c_str()), 0);
  }
  const auto r = RunIcs307({"set", "3500", "--port", link},
                           row.withLines ? port.Environment() : ChildProcess::Environment{});
  EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
  const std::string shown = "\"" + dir.path().string() + "/" + row.shown + "\"";
  EXPECT_TRUE(Contains(r.exitCode == 0 ? r.out : r.err, shown)) << r.out << r.err;
  EXPECT_FALSE(Contains(r.out + r.err, "\x1b")) << "an escape character reached the terminal";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Ics307BinaryHostilePortName,
    testing::Values(HostileNameRow{"\x1b[31mred", false, false, 1, "\\x1B[31mred"},
                    HostileNameRow{"\x1b]0;title\x07", true, false, 1, "\\x1B]0;title\\x07"},
                    HostileNameRow{"\x1b[2J", true, true, 0, "\\x1B[2J"}));

struct SignalRow {
  int signal;
  const char* name;
  friend void PrintTo(const SignalRow& row, std::ostream* os) { *os << row.name; }
};

class Ics307BinaryInterrupted : public testing::TestWithParam<SignalRow> {};

// Whether any of the places Qt keeps its lock files holds one for `device`.
bool LockFileLeftFor(const std::string& device) {
  std::string name = "LCK.." + device.substr(std::string("/dev/").size());
  std::replace(name.begin(), name.end(), '/', '_');
  for (const char* dir : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"}) {
    if (fs::exists(fs::path(dir) / name)) return true;
  }
  return false;
}

// A signal arrives while the adapter's lines are slowly being set: ics307
// must stop, say that the transfer was interrupted and that the chip latched
// nothing (DTR never rose), let go of the port (no lock file left) and end
// with 128 + the signal's number.
TEST_P(Ics307BinaryInterrupted, StopsSaysSoAndLetsGoOfThePort) {
  const SignalRow& row = GetParam();
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  // The transfer is held at its 5th line setting until the signal has gone
  // out, so it is under way when the signal comes however slowly this test
  // runs; the settings after it take seconds at 50 ms each.
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const fs::path gate = scratch.path() / "gate";
  std::ofstream(gate).put('\n');
  ChildProcess::Environment env = port.Environment(0, 50'000);
  env.emplace_back("ICS307_FAKE_LINES_GATE", gate.string());
  env.emplace_back("ICS307_FAKE_LINES_GATE_FROM", "5");
  ChildProcess child = ChildProcess::Start({ICS307_CLI_BINARY, "set", "3500", "--port", port.device()}, env);
  ASSERT_TRUE(child.started());
  // A guard against hanging, not a speed check.
  for (int i = 0; i < 3000 && LineLog::Read(port.logPath()).events().size() < 5; ++i) ::usleep(10'000);
  ASSERT_EQ(LineLog::Read(port.logPath()).events().size(), 5u) << "held at the 5th setting";
  const bool signalled = child.Signal(row.signal);
  fs::remove(gate);
  ASSERT_TRUE(signalled);
  const ChildProcess::Result r = child.Finish();

  EXPECT_EQ(r.killedBy, 0) << "it ended by itself";
  EXPECT_EQ(r.exitCode, 128 + row.signal) << r.err;
  EXPECT_TRUE(Contains(r.err, std::string("ics307: the transfer to \"") + port.device() +
                                  "\" was interrupted by " + row.name))
      << r.err;
  EXPECT_TRUE(Contains(r.err, "the chip latched nothing")) << r.err;
  EXPECT_FALSE(Contains(r.out, kSuccessText)) << r.out;

  const LineLog log = port.TakeLog();
  EXPECT_LT(log.events().size(), static_cast<size_t>(kLineSettingsPerTransfer));
  Ics307Emulator chip;
  log.ReplayInto(chip);
  EXPECT_EQ(chip.latchCount(), 0);
  int dtr = 1;
  for (const LineLog::Event& e : log.events()) {
    if (e.line == LineOp::DTR) dtr = e.level;
  }
  EXPECT_EQ(dtr, 0) << "DTR stays low";
  EXPECT_FALSE(LockFileLeftFor(port.device()));
  SerialLinePort again(port.device());
  EXPECT_TRUE(again.OPENCOM("COM1:").ok()) << "the port was let go";
}

INSTANTIATE_TEST_SUITE_P(Signals, Ics307BinaryInterrupted,
                         testing::Values(SignalRow{SIGINT, "SIGINT"}, SignalRow{SIGTERM, "SIGTERM"},
                                         SignalRow{SIGHUP, "SIGHUP"}));

// Output that cannot be written is a failure like any other: a full device
// takes nothing, and every command must say so instead of ending with 0.
class Ics307BinaryOnAFullDevice : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(Ics307BinaryOnAFullDevice, SaysThatItsOutputWasNotWritten) {
  const auto r = ChildProcess::Run(
      [&] {
        std::vector<std::string> argv = GetParam();
        argv.insert(argv.begin(), ICS307_CLI_BINARY);
        return argv;
      }(),
      {}, "/dev/full");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err, "ics307: cannot write the output: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Ics307BinaryOnAFullDevice,
    testing::Values(std::vector<std::string>{"plan", "3500"},
                    std::vector<std::string>{"plan", "--json", "3500", "7000"},
                    std::vector<std::string>{"table"},
                    std::vector<std::string>{"table", "2000", "2001"},
                    std::vector<std::string>{"ports"},
                    std::vector<std::string>{"--help"},
                    std::vector<std::string>{"--version"},
                    std::vector<std::string>{"set", "3500", "--simulate"}));

}  // namespace
}  // namespace ics307
