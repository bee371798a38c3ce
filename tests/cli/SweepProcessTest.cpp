// `ics307 sweep` as a child process on a pseudo-terminal, given modem lines
// by the preloaded interposer: the words reach the lines whole and in order,
// with the dwell between them, a signal ends the sweep after the word under
// way, and a failed line setting ends it with exit 1.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FakeSerialPort.h"
#include "LineLog.h"
#include "ScratchDir.h"
#include "chip/FindDividers.h"
#include "chip/ProgrammingWord.h"

namespace ics307 {
namespace {

struct CsvRow {
  std::int64_t step = 0;
  std::int64_t pass = 0;
  double seconds = 0;
  std::string requested, achieved, clk2, word;
};

// The rows after the header; a line of another shape fails the test.
std::vector<CsvRow> ReadRows(const std::string& out) {
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "step,pass,time_s,requested_khz,achieved_khz,clk2_khz,word");
  std::vector<CsvRow> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    if (fields.size() != 7) {
      ADD_FAILURE() << "not a row: " << line;
      continue;
    }
    rows.push_back({std::stoll(fields[0]), std::stoll(fields[1]), std::stod(fields[2]), fields[3],
                    fields[4], fields[5], fields[6]});
  }
  return rows;
}

std::string Hex(std::uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X", (word >> 16) & 0xFF, (word >> 8) & 0xFF,
                word & 0xFF);
  return text;
}

std::string WordFor(int khz) { return HexBytes(MakeProgrammingWord(FindDividers(khz))); }

// The time each transfer began (its DTR falls) and ended (its DTR rises, the latch).
struct Transfer {
  std::int64_t beganNs = 0;
  std::int64_t latchedNs = 0;
};

std::vector<Transfer> Transfers(const LineLog& log) {
  std::vector<Transfer> transfers;
  int dtr = -1;
  for (const LineLog::Event& e : log.events()) {
    if (e.line != LineOp::DTR || e.level == dtr) continue;  // no change
    dtr = e.level;
    if (e.level == 0) transfers.push_back({e.ns, 0});
    if (e.level == 1 && !transfers.empty()) transfers.back().latchedNs = e.ns;
  }
  return transfers;
}

ChildProcess::Result RunSweep(const std::vector<std::string>& args, const ChildProcess::Environment& env) {
  std::vector<std::string> argv{ICS307_CLI_BINARY, "sweep"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ChildProcess::Run(argv, env);
}

// Every word of a pass and of a repeat in order, each whole, and at least
// the dwell from one latch to the next transfer's start.
TEST(SweepProcess, WordsArriveInOrderWithTheDwellBetween) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  const auto r = RunSweep({"7003", "7000", "2", "--repeat", "2", "--dwell-ms", "40", "--csv",
                           "--port", port.device()},
                          port.Environment());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<CsvRow> rows = ReadRows(r.out);
  const std::vector<int> expected = {7003, 7001, 7000, 7003, 7001, 7000};
  ASSERT_EQ(rows.size(), expected.size()) << r.out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].step, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(rows[i].pass, i < 3 ? 1 : 2);
    EXPECT_EQ(rows[i].requested, std::to_string(expected[i]));
    EXPECT_EQ(rows[i].word, WordFor(expected[i]));
    if (i > 0) {
      EXPECT_GE(rows[i].seconds - rows[i - 1].seconds, 0.040 - 1e-9);
    }
  }
  EXPECT_EQ(rows[0].seconds, 0.0);

  const LineLog log = port.TakeLog();
  const LineLog::Latches latches = log.ReplayIntoFreshChip();
  EXPECT_FALSE(latches.faulty);
  ASSERT_EQ(latches.words.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Hex(latches.words[i]), rows[i].word) << i;
  const std::vector<Transfer> transfers = Transfers(log);
  ASSERT_EQ(transfers.size(), rows.size());
  for (std::size_t i = 1; i < transfers.size(); ++i) {
    EXPECT_GE(transfers[i].beganNs - transfers[i - 1].latchedNs, 40'000'000) << i;
  }
  EXPECT_GE(log.ShortestSetupNs(), 100'000);
}

// A sweep measures: a step whose word equals the one before is sent all the
// same. Below 2750 kHz fine tuning falls back to the default search's word,
// so 1 Hz steps there share one word.
TEST(SweepProcess, EveryStepIsSentAlsoWhenItsWordRepeats) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  const auto r = RunSweep({"2000", "2000.004", "0.001", "--fine", "--dwell-ms", "0", "--csv",
                           "--port", port.device()},
                          port.Environment());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<CsvRow> rows = ReadRows(r.out);
  ASSERT_EQ(rows.size(), 5u) << r.out;
  int repeats = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) repeats += rows[i].word == rows[i - 1].word ? 1 : 0;
  EXPECT_GT(repeats, 0) << "the table has no repeated word to show this";
  const LineLog::Latches latches = port.TakeLog().ReplayIntoFreshChip();
  ASSERT_EQ(latches.words.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Hex(latches.words[i]), rows[i].word) << i;
}

struct SignalRow {
  int signal;
  const char* name;
  friend void PrintTo(const SignalRow& row, std::ostream* os) { *os << row.name; }
};

class SweepProcessStopped : public testing::TestWithParam<SignalRow> {};

// A slow adapter (2 ms a line change, over 0.1 s a word) and no dwell: the
// signals come while a word is under way, twice. The sweep finishes that
// word, prints its row and ends with 128 + the signal; the chip holds the
// last word printed, and no word was cut short.
TEST_P(SweepProcessStopped, FinishesTheWordUnderWayAndEnds) {
  const SignalRow& row = GetParam();
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  ChildProcess child = ChildProcess::Start({ICS307_CLI_BINARY, "sweep", "7000", "7100", "1",
                                            "--dwell-ms", "0", "--csv", "--port", port.device()},
                                           port.Environment(0, 2'000));
  ASSERT_TRUE(child.started());
  // Until the second word is under way: the first latched, ten settings
  // more (a guard against hanging, not a speed check).
  const auto settings = [&] { return LineLog::Read(port.logPath()).events().size(); };
  std::size_t first = 0;
  for (int i = 0; i < 3000 && first == 0; ++i) {
    const LineLog now = LineLog::Read(port.logPath());
    if (!now.ReplayIntoFreshChip().words.empty()) first = now.events().size();
    ::usleep(10'000);
  }
  ASSERT_GT(first, 0u);
  for (int i = 0; i < 3000 && settings() < first + 10; ++i) ::usleep(10'000);
  ASSERT_GE(settings(), first + 10);
  ASSERT_TRUE(child.Signal(row.signal));
  ASSERT_TRUE(child.Signal(row.signal)) << "a second signal changes nothing";
  const ChildProcess::Result r = child.Finish();

  EXPECT_EQ(r.killedBy, 0) << "it ended by itself";
  EXPECT_EQ(r.exitCode, 128 + row.signal) << r.err;
  EXPECT_NE(r.err.find(std::string("sweep stopped by ") + row.name), std::string::npos) << r.err;
  const std::vector<CsvRow> rows = ReadRows(r.out);
  ASSERT_GE(rows.size(), 2u) << r.out;
  EXPECT_LT(rows.size(), 101u);

  const LineLog log = port.TakeLog();
  const LineLog::Latches latches = log.ReplayIntoFreshChip();
  EXPECT_FALSE(latches.faulty);
  ASSERT_EQ(latches.words.size(), rows.size()) << "every word begun was finished and printed";
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Hex(latches.words[i]), rows[i].word) << i;
  ASSERT_FALSE(log.events().empty());
  EXPECT_EQ(log.events().back().line, LineOp::DTR);
  EXPECT_EQ(log.events().back().level, 1) << "the last setting latched a whole word";
}

INSTANTIATE_TEST_SUITE_P(Signals, SweepProcessStopped,
                         testing::Values(SignalRow{SIGINT, "SIGINT"}, SignalRow{SIGTERM, "SIGTERM"},
                                         SignalRow{SIGHUP, "SIGHUP"}));

// A long dwell is cut short by a signal: the sweep ends without another word.
TEST(SweepProcess, ASignalEndsTheDwellAtOnce) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  ChildProcess child = ChildProcess::Start({ICS307_CLI_BINARY, "sweep", "7000", "7010", "1",
                                            "--dwell-ms", "3600000", "--csv", "--port",
                                            port.device()},
                                           port.Environment());
  ASSERT_TRUE(child.started());
  const auto latched = [&] { return LineLog::Read(port.logPath()).ReplayIntoFreshChip().words.size(); };
  for (int i = 0; i < 3000 && latched() < 1; ++i) ::usleep(10'000);
  ASSERT_EQ(latched(), 1u);
  ASSERT_TRUE(child.Signal(SIGINT));
  // Were the dwell not woken, this would wait an hour: ctest's timeout would end it.
  const ChildProcess::Result r = child.Finish();
  EXPECT_EQ(r.exitCode, 130) << r.err;
  EXPECT_EQ(ReadRows(r.out).size(), 1u) << r.out;
  EXPECT_EQ(port.TakeLog().ReplayIntoFreshChip().words.size(), 1u);
}

// A line setting that fails in the second word ends the sweep with exit 1:
// the message names the step, the operation and the port, and the rows are
// the words latched before.
TEST(SweepProcess, AFailedTransferEndsTheSweepWithExitOne) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  const int failAt = 70;  // the first word takes fewer line settings
  const auto r = RunSweep({"7000", "7004", "1", "--dwell-ms", "0", "--csv", "--port", port.device()},
                          port.Environment(failAt));
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("ics307: step 2 (7001 kHz) failed, and the sweep ends"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("on \"" + port.device() + "\" failed: Input/output error"), std::string::npos)
      << r.err;
  const std::vector<CsvRow> rows = ReadRows(r.out);
  ASSERT_EQ(rows.size(), 1u) << r.out;
  const LineLog::Latches latches = port.TakeLog().ReplayIntoFreshChip();
  ASSERT_EQ(latches.words.size(), 1u);
  EXPECT_EQ(Hex(latches.words[0]), rows[0].word);
}

// A mapping stored in a settings folder of the test's own, CLK2 = 4 x (dial
// - 12 kHz): the dial falls, and the chip latches the words of the CLK2
// requests in that order; the last dial latched is recorded, as set records
// a dial.
TEST(SweepProcess, AStoredMappingLatchesTheClk2WordsAndRecordsTheDial) {
  ScratchDir home;
  ASSERT_TRUE(home.ok());
  const std::filesystem::path ini = home.path() / "ics307" / "ics307.ini";
  std::filesystem::create_directory(ini.parent_path());
  std::ofstream(ini, std::ios::binary) << "[mapping]\nmultiplier=4/1\noffset_khz=-12\n";
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  ChildProcess::Environment env = port.Environment();
  env.emplace_back("XDG_CONFIG_HOME", home.path().string());
  const auto r = RunSweep({"7076", "7074", "1", "--dwell-ms", "0", "--csv", "--port", port.device()}, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "mapping: CLK2 = 4 x (dial - 12 kHz), dial 512 to 7512 kHz\n");
  const std::vector<CsvRow> rows = ReadRows(r.out);
  const std::vector<int> clk2 = {28256, 28252, 28248};
  ASSERT_EQ(rows.size(), clk2.size()) << r.out;
  const LineLog::Latches latches = port.TakeLog().ReplayIntoFreshChip();
  EXPECT_FALSE(latches.faulty);
  ASSERT_EQ(latches.words.size(), clk2.size());
  for (std::size_t i = 0; i < clk2.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].requested, std::to_string(7076 - static_cast<int>(i)));
    EXPECT_EQ(rows[i].word, WordFor(clk2[i]));
    EXPECT_EQ(Hex(latches.words[i]), WordFor(clk2[i]));
  }
  std::ifstream in(ini, std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(file, "[mapping]\nmultiplier=4/1\noffset_khz=-12\n\n[programmed]\nfine=false\nkhz=7074\n");
}

}  // namespace
}  // namespace ics307
