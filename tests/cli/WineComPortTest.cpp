// ics307.exe on a COM port under wine: the Windows build of this tree, run
// by the Windows build's ctest (wine-test-run, in the prefix of the run's
// wine_prefix fixture, whose COM1..COM4 are pseudo-terminals listed in
// WINEPREFIX/com-ports). The modem-line interposer is preloaded into wine for
// COM1's pseudo-terminal only; COM2 is left bare, a port without modem lines.
// The line settings it recorded, replayed through the chip emulator, must
// give the word that this Linux build's ics307 programs into its emulator.
// Built by the ci preset; without ICS307_WINE_RUN (not started by the
// Windows build) every case skips.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LineLog.h"
#include "ScratchDir.h"

namespace ics307 {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The reference both programs run on, given explicitly: a calibration stored
// by another test must not change the word.
constexpr const char* kReference = "--reference-khz=20000";

// The three bytes after "programmed: ", as the chip's 24-bit word.
std::optional<std::uint32_t> ProgrammedWord(const std::string& out) {
  const std::size_t at = out.find("programmed: ");
  if (at == std::string::npos) return std::nullopt;
  std::istringstream bytes(out.substr(at + 12, 8));
  std::uint32_t word = 0;
  for (int i = 0; i < 3; ++i) {
    unsigned byte = 0;
    if (!(bytes >> std::hex >> byte) || byte > 0xFF) return std::nullopt;
    word = (word << 8) | byte;
  }
  return word;
}

std::uint64_t DeviceNumber(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) ? st.st_rdev : 0;
}

class WineComPort : public testing::Test {
 protected:
  void SetUp() override {
    run_ = Env("ICS307_WINE_RUN");
    exe_ = Env("ICS307_EXE");
    prefix_ = Env("WINEPREFIX");
    if (run_.empty() || exe_.empty() || prefix_.empty()) {
      GTEST_SKIP() << "not started by the Windows build's ctest (ICS307_WINE_RUN, ICS307_EXE, WINEPREFIX)";
    }
    std::ifstream listing(prefix_ + "/com-ports");
    for (std::string name, device; listing >> name >> device;) ports_[name] = device;
    ASSERT_EQ(ports_.size(), 4u) << "the wine_prefix fixture lists COM1..COM4 in " << prefix_
                                 << "/com-ports";
    // Each COM link of the prefix is the very pseudo-terminal listed for it.
    for (const auto& [name, device] : ports_) {
      std::string link = prefix_ + "/dosdevices/com" + name.substr(3);
      ASSERT_NE(DeviceNumber(device), 0u) << device;
      ASSERT_EQ(DeviceNumber(link), DeviceNumber(device)) << link << " is not " << device;
    }
  }

  struct Run {
    int exitCode = -1;
    std::string out;
    std::string err;
  };

  // ics307.exe under wine, with its output in files (wine's services may
  // inherit a pipe and hold it open) and the interposer on COM1; `lines`
  // steers the interposer (ICS307_FAKE_LINES_FAIL_AT, ..._LATENCY_US).
  // Every step of the start execs the next, so the child is wine's process
  // of the program itself, and a signal sent to it reaches the program.
  ChildProcess StartExe(const std::vector<std::string>& args, const ChildProcess::Environment& lines = {}) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" </dev/null >\"$ICS307_OUT\" 2>\"$ICS307_ERR\"",
                                     "sh", run_, exe_};
    argv.insert(argv.end(), args.begin(), args.end());
    ::unlink(log().c_str());
    ::unlink(calls().c_str());
    ChildProcess::Environment env = {{"ICS307_OUT", out()},
                                     {"ICS307_ERR", err()},
                                     {"ICS307_WINE_PRELOAD", ICS307_INTERPOSER},
                                     {"ICS307_FAKE_LINES_DEVICE", ports_.at("COM1")},
                                     {"ICS307_FAKE_LINES_LOG", log()},
                                     {"ICS307_FAKE_LINES_CALLS", calls()}};
    env.insert(env.end(), lines.begin(), lines.end());
    return ChildProcess::Start(argv, env);
  }

  Run FinishExe(ChildProcess& child) {
    const ChildProcess::Result r = child.Finish();
    return {r.exitCode, ReadFile(out()), ReadFile(err())};
  }

  Run RunExe(const std::vector<std::string>& args) {
    ChildProcess child = StartExe(args);
    return FinishExe(child);
  }

  // What the Linux build programs into its emulated chip for the same request.
  static std::optional<std::uint32_t> LinuxWord(const std::vector<std::string>& request) {
    std::vector<std::string> argv = {ICS307_LINUX_ICS307, "set", kReference, "--simulate"};
    argv.insert(argv.end(), request.begin(), request.end());
    const ChildProcess::Result r = ChildProcess::Run(argv);
    if (r.exitCode != 0) return std::nullopt;
    return ProgrammedWord(r.out);
  }

  std::string out() const { return scratch_.path().string() + "/out"; }
  std::string err() const { return scratch_.path().string() + "/err"; }
  std::string log() const { return scratch_.path().string() + "/lines.log"; }
  std::string calls() const { return scratch_.path().string() + "/calls.log"; }

  ScratchDir scratch_;
  std::string run_;
  std::string exe_;
  std::string prefix_;
  std::map<std::string, std::string> ports_;
};

struct RequestRow {
  std::vector<std::string> args;  // the request, with --fine where it has decimals
  friend void PrintTo(const RequestRow& row, std::ostream* os) {
    for (const std::string& a : row.args) *os << a << ' ';
  }
};

class WineComPortSet : public WineComPort, public testing::WithParamInterface<RequestRow> {};

TEST_P(WineComPortSet, ProgramsTheExactWordThroughComOne) {
  const std::vector<std::string>& request = GetParam().args;
  const std::optional<std::uint32_t> expected = LinuxWord(request);
  ASSERT_TRUE(expected.has_value()) << "the Linux ics307 " << ICS307_LINUX_ICS307 << " did not program its emulator";

  std::vector<std::string> args = {"set", kReference, "--port", "COM1"};
  args.insert(args.end(), request.begin(), request.end());
  const Run r = RunExe(args);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "via \"COM1\"")) << r.out;
  EXPECT_EQ(ProgrammedWord(r.out), expected) << r.out;

  // Logged by the interposer only for the pseudo-terminal whose device
  // number is COM1's: a word here was driven onto that very device.
  const LineLog lines = LineLog::Read(log());
  EXPECT_EQ(lines.malformedLines(), 0);
  const LineLog::Latches latches = lines.ReplayIntoFreshChip();
  EXPECT_FALSE(latches.faulty);
  ASSERT_EQ(latches.words.size(), 1u) << "one latch, on the one rise of DTR";
  EXPECT_EQ(latches.words.front(), *expected);
  // Every rise of the clock at least one pause (0.1 ms) after the data.
  EXPECT_GE(lines.ShortestSetupNs(), 100'000);
}

INSTANTIATE_TEST_SUITE_P(Requests, WineComPortSet,
                         testing::Values(RequestRow{{"2000"}}, RequestRow{{"2001"}}, RequestRow{{"3500"}},
                                         RequestRow{{"7000"}}, RequestRow{{"30000"}},
                                         RequestRow{{"--fine", "7074.123"}}));

// A port wine does not map, and a port whose device cannot switch the lines:
// exit 1, and a message that names the port, the operation and Windows' words.
struct FaultRow {
  const char* port;
  std::vector<std::string> says;
  friend void PrintTo(const FaultRow& row, std::ostream* os) { *os << row.port; }
};

class WineComPortFault : public WineComPort, public testing::WithParamInterface<FaultRow> {};

TEST_P(WineComPortFault, ExitsWithOneAndSaysWhy) {
  const FaultRow& row = GetParam();
  const Run r = RunExe({"set", kReference, "3500", "--port", row.port});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  for (const std::string& part : row.says) EXPECT_TRUE(Contains(r.err, part)) << part << "\n" << r.err;
  EXPECT_FALSE(Contains(r.out, "programmed:")) << r.out;
  EXPECT_FALSE(Contains(r.err, "plug the adapter back in")) << "no adapter was lost\n" << r.err;
  // Nothing reached COM1's lines.
  EXPECT_TRUE(LineLog::Read(log()).events().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ports, WineComPortFault,
    testing::Values(
        // Not mapped: CreateFileW fails with ERROR_FILE_NOT_FOUND (2).
        FaultRow{"COM9", {"ics307: OPENCOM on \"COM9\" failed: ", "[no such device]",
                          "check the name given with --port"}},
        // A bare pseudo-terminal: wine's EscapeCommFunction gets ENOTTY from
        // TIOCMGET and fails with ERROR_NOT_SUPPORTED (50).
        FaultRow{"COM2", {"ics307: DTR on \"COM2\" failed: ", "[no modem-control lines]",
                          "this device cannot switch RTS/DTR"}},
        // The device namespace, its backslashes shown as typed.
        FaultRow{"\\\\.\\COM9", {"ics307: OPENCOM on \"\\\\.\\COM9\" failed: ", "[no such device]"}},
        // A path through the device namespace to a file: refused unopened.
        FaultRow{"\\\\.\\COM1\\..\\..\\C:\\windows\\win.ini",
                 {"ics307: OPENCOM on \"\\\\.\\COM1\\..\\..\\C:\\windows\\win.ini\" failed: not a COM port name",
                  "[not a serial device]", "give --port the serial port's name (COM3)"}}),
    [](const testing::TestParamInfo<FaultRow>& row) {
      std::string name;
      for (const char c : std::string(row.param.port)) {
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
      }
      return name;
    });

// A set that does not finish its word: broken off by Ctrl+C (SIGINT under
// wine), or ended by a line setting that fails (the interposer's fail-at,
// which wine's EscapeCommFunction reports as ERROR_NOT_READY). Closing the
// port puts its settings back; the DTR_CONTROL_ENABLE that COM1 had at the
// open must not raise DTR then: the chip would latch its shift register,
// the old word with a few new bits in it. So DTR stays low through the
// close, the chip latches nothing, and the message says just that.
struct UnfinishedRow {
  const char* what;
  ChildProcess::Environment lines;  // how the interposer treats COM1's settings
  int signal;                       // sent once the transfer is under way; 0: none
  int exitCode;
  std::vector<std::string> says;
  friend void PrintTo(const UnfinishedRow& row, std::ostream* os) { *os << row.what; }
};

class WineComPortUnfinished : public WineComPort, public testing::WithParamInterface<UnfinishedRow> {};

TEST_P(WineComPortUnfinished, LeavesDtrLowThroughTheCloseAndSaysSo) {
  const UnfinishedRow& row = GetParam();
  ChildProcess child = StartExe({"set", kReference, "3500", "--port", "COM1"}, row.lines);
  ASSERT_TRUE(child.started());
  if (row.signal != 0) {
    // Waits until the transfer is under way (a guard against a hang, not a
    // speed check); the settings left take many seconds at the row's latency.
    for (int i = 0; i < 6000 && LineLog::Read(log()).events().size() < 5; ++i) ::usleep(10'000);
    ASSERT_GE(LineLog::Read(log()).events().size(), 5u);
    ASSERT_TRUE(child.Signal(row.signal));
  }
  const Run r = FinishExe(child);
  EXPECT_EQ(r.exitCode, row.exitCode) << r.out << r.err;
  for (const std::string& part : row.says) EXPECT_TRUE(Contains(r.err, part)) << part << "\n" << r.err;
  EXPECT_FALSE(Contains(r.out, "programmed:")) << r.out;

  const LineLog lines = LineLog::Read(log());
  EXPECT_EQ(lines.malformedLines(), 0);
  ASSERT_FALSE(lines.events().empty());
  int dtr = 1;  // as after open(2)
  for (const LineLog::Event& e : lines.events()) {
    if (e.line == LineOp::DTR) dtr = e.level;
  }
  EXPECT_EQ(dtr, 0) << "DTR stays low through the close";
  EXPECT_TRUE(lines.ReplayIntoFreshChip().words.empty()) << "the chip latched a word";
}

INSTANTIATE_TEST_SUITE_P(
    Sets, WineComPortUnfinished,
    testing::Values(
        // 200 ms a setting: the transfer's 75 settings take 15 s, ample time
        // for the signal to arrive while it runs.
        UnfinishedRow{"broken off by Ctrl+C",
                      {{"ICS307_FAKE_LINES_LATENCY_US", "200000"}},
                      SIGINT,
                      130,
                      {"ics307: the transfer to \"COM1\" was interrupted by SIGINT; the chip latched "
                       "nothing (DTR stayed low, and the chip only takes a word on the rise of DTR)"}},
        // The 30th setting, well inside the word's 24 bits.
        UnfinishedRow{"a line setting that fails",
                      {{"ICS307_FAKE_LINES_FAIL_AT", "30"}},
                      0,
                      1,
                      {" on \"COM1\" failed: ", "[device lost]",
                       "ics307: the chip latched nothing: DTR stayed low, and the chip only takes a "
                       "word on the rise of DTR"}}),
    [](const testing::TestParamInfo<UnfinishedRow>& row) {
      return std::string(row.param.signal != 0 ? "Interrupted" : "LineFailed");
    });

// --rts-with-dtr: after every change of RTS, DTR is written once more at the
// level it has; without the option, never. Read from the interposer's calls:
// wine makes every EscapeCommFunction one TIOCMSET of both lines, so a
// rewrite is a TIOCMSET that leaves all three lines as they were. Counted
// after the rises of RTS only: SetCommState at the open lowers RTS and DTR
// itself (DTR_CONTROL_DISABLE, RTS_CONTROL_DISABLE), so the program's first
// DTR(0) after that fall is unchanged too, with or without the option.
struct Rewrites {
  int rtsRises = 0;
  int rewritesAfterRise = 0;  // unchanged TIOCMSETs right after a rise of RTS
};

Rewrites CountRewrites(const std::string& path) {
  std::ifstream in(path);
  Rewrites counted;
  int txd = 0, rts = 1, dtr = 1;  // the lines after open(2)
  bool lastRoseRts = false;
  long long ns = 0;
  for (std::string request; in >> ns >> request;) {
    int t = 0, r = 0, d = 0;
    in >> t >> r >> d;
    const bool unchanged = t == txd && r == rts && d == dtr;
    if (unchanged && lastRoseRts && request == "TIOCMSET") ++counted.rewritesAfterRise;
    lastRoseRts = rts == 0 && r == 1;
    if (lastRoseRts) ++counted.rtsRises;
    txd = t, rts = r, dtr = d;
  }
  return counted;
}

TEST_F(WineComPort, RtsWithDtrWritesDtrAgainAfterEveryRtsChange) {
  const std::optional<std::uint32_t> expected = LinuxWord({"3500"});
  ASSERT_TRUE(expected.has_value());
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option ? "--rts-with-dtr" : "without --rts-with-dtr");
    std::vector<std::string> args = {"set", kReference, "3500", "--port", "COM1"};
    if (option) args.push_back("--rts-with-dtr");
    const Run r = RunExe(args);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const Rewrites counted = CountRewrites(calls());
    // 24 bits, each shifted in on a rise of the clock.
    EXPECT_EQ(counted.rtsRises, 24);
    EXPECT_EQ(counted.rewritesAfterRise, option ? 24 : 0);
    const LineLog::Latches latches = LineLog::Read(log()).ReplayIntoFreshChip();
    EXPECT_FALSE(latches.faulty);
    EXPECT_EQ(latches.words, std::vector<std::uint32_t>{*expected});
  }
}

// The CSV rows of `sweep --csv` after the header; the word is the last column.
std::vector<std::string> SweepWords(const std::string& out) {
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "step,pass,time_s,requested_khz,achieved_khz,clk2_khz,word");
  std::vector<std::string> words;
  while (std::getline(lines, line)) words.push_back(line.substr(line.rfind(',') + 1));
  return words;
}

std::string Hex(std::uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X", (word >> 16) & 0xFF, (word >> 8) & 0xFF,
                word & 0xFF);
  return text;
}

// ics307.exe sweep on COM1: each word of the pass latched whole, in order,
// the words the Linux build programs, at least the dwell from one latch to
// the next word's first setting.
TEST_F(WineComPort, SweepLatchesEveryWordInOrderWithTheDwellBetween) {
  std::vector<std::uint32_t> expected;
  for (const char* khz : {"7000", "7010", "7020", "7030"}) {
    const std::optional<std::uint32_t> word = LinuxWord({khz});
    ASSERT_TRUE(word.has_value()) << khz;
    expected.push_back(*word);
  }
  const Run r = RunExe({"sweep", kReference, "7000", "7030", "10", "--dwell-ms", "30", "--csv",
                        "--port", "COM1"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> rows = SweepWords(r.out);
  const LineLog lines = LineLog::Read(log());
  const LineLog::Latches latches = lines.ReplayIntoFreshChip();
  EXPECT_FALSE(latches.faulty);
  EXPECT_EQ(latches.words, expected);
  ASSERT_EQ(rows.size(), expected.size()) << r.out;
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], Hex(expected[i])) << i;
  // From each rise of DTR (a latch) to its next fall (the next word's
  // start); a setting at the level DTR has already is no change.
  std::int64_t latchedNs = -1;
  int dtr = -1;
  int gaps = 0;
  for (const LineLog::Event& e : lines.events()) {
    if (e.line != LineOp::DTR || e.level == dtr) continue;
    dtr = e.level;
    if (e.level == 1) latchedNs = e.ns;
    if (e.level == 0 && latchedNs >= 0) {
      EXPECT_GE(e.ns - latchedNs, 30'000'000) << "dwell before word " << gaps + 2;
      ++gaps;
    }
  }
  EXPECT_EQ(gaps, 3);
}

// Ctrl+C (SIGINT under wine), twice, while a slow word is under way: the
// sweep finishes that word, prints it, and ends with 130; no word is cut short.
TEST_F(WineComPort, SweepStoppedByCtrlCFinishesTheWordUnderWay) {
  ChildProcess child = StartExe({"sweep", kReference, "7000", "7100", "1", "--dwell-ms", "0",
                                 "--csv", "--port", "COM1"},
                                {{"ICS307_FAKE_LINES_LATENCY_US", "20000"}});
  ASSERT_TRUE(child.started());
  // Until the second word is under way: the first latched, ten settings
  // more (a guard against a hang, not a speed check).
  std::size_t settings = 0;
  for (int i = 0; i < 6000 && settings == 0; ++i) {
    const LineLog now = LineLog::Read(log());
    if (!now.ReplayIntoFreshChip().words.empty()) settings = now.events().size();
    ::usleep(10'000);
  }
  ASSERT_GT(settings, 0u);
  for (int i = 0; i < 6000 && LineLog::Read(log()).events().size() < settings + 10; ++i) ::usleep(10'000);
  ASSERT_GE(LineLog::Read(log()).events().size(), settings + 10);
  ASSERT_TRUE(child.Signal(SIGINT));
  ASSERT_TRUE(child.Signal(SIGINT));
  const Run r = FinishExe(child);
  EXPECT_EQ(r.exitCode, 130) << r.out << r.err;
  EXPECT_TRUE(Contains(r.err, "ics307: sweep stopped by SIGINT")) << r.err;
  const std::vector<std::string> rows = SweepWords(r.out);
  const LineLog lines = LineLog::Read(log());
  const LineLog::Latches latches = lines.ReplayIntoFreshChip();
  EXPECT_FALSE(latches.faulty);
  ASSERT_GE(latches.words.size(), 2u);
  ASSERT_EQ(rows.size(), latches.words.size()) << r.out;
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], Hex(latches.words[i])) << i;
  ASSERT_FALSE(lines.events().empty());
  EXPECT_EQ(lines.events().back().line, LineOp::DTR);
  EXPECT_EQ(lines.events().back().level, 1) << "the last setting latched a whole word";
}

}  // namespace
}  // namespace ics307
