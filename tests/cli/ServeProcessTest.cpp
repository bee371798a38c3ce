// `ics307 serve` as a child process, driven by Hamlib's own client
// (`rigctl -m 2`, NET rigctl) and by plain sockets. The chip is the built-in
// emulator, or a pseudo-terminal given modem lines by the interposer, whose
// log of line settings is replayed into the chip emulator.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BackgroundProcess.h"
#include "ChildProcess.h"
#include "FakeSerialPort.h"
#include "LineLog.h"
#include "LineSettingsMade.h"
#include "LoopbackClient.h"
#include "chiplink/ProgrammingWord.h"
#include "cli/PlanRow.h"
#include "emulator/Ics307Emulator.h"
#include "tuning/FindDividers.h"

namespace ics307 {
namespace {

constexpr int kLineSettingsPerTransfer = 27 + 48 + 2;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::optional<std::string> FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  return trimmed.substr(trimmed.rfind('\n') == std::string::npos ? 0 : trimmed.rfind('\n') + 1);
}

// Waits until `done` holds; the guard only stops a hang.
bool WaitUntil(const std::function<bool()>& done) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > guard) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::uint32_t WordFor(int khz) { return WordValue(MakeProgrammingWord(FindDividers(khz))); }

// True when `words` are words of `requests` in their order; a request may be
// missing, as a newer one replaced it before it was sent.
bool InRequestOrder(const std::vector<std::uint32_t>& words, const std::vector<int>& requests) {
  std::size_t next = 0;
  for (std::uint32_t word : words) {
    while (next < requests.size() && WordFor(requests[next]) != word) ++next;
    if (next == requests.size()) return false;
    ++next;
  }
  return true;
}

// A running `ics307 serve` on a free loopback port.
class Server {
 public:
  explicit Server(std::vector<std::string> args, const ChildProcess::Environment& env = {})
      : process_(WithBinary(std::move(args)), env) {
    startLine_ = process_.ReadLine();
    const std::string marker = "listening on 127.0.0.1:";
    const std::size_t at = startLine_.find(marker);
    if (at != std::string::npos) port_ = std::stoi(startLine_.substr(at + marker.size()));
  }

  bool ok() const { return port_ > 0; }
  std::uint16_t port() const { return static_cast<std::uint16_t>(port_); }
  const std::string& startLine() const { return startLine_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& log() { return process_.errorOutput(); }
  ChildProcess::Result Stop(int signal = SIGTERM) { return process_.Stop(signal); }

 private:
  static std::vector<std::string> WithBinary(std::vector<std::string> args) {
    args.insert(args.begin(), {ICS307_CLI_BINARY, "serve", "--listen", "127.0.0.1:0"});
    return args;
  }

  BackgroundProcess process_;
  std::string startLine_;
  int port_ = 0;
};

class ServeWithHamlib : public testing::Test {
 protected:
  void SetUp() override {
    rigctl_ = FindOnPath("rigctl");
    if (!rigctl_) {
      GTEST_SKIP() << "Hamlib's rigctl is not installed (Debian: apt-get install libhamlib-utils)";
    }
  }

  // One run of Hamlib's client: it connects (\chk_vfo, \dump_state, v, f,
  // s, m, \get_powerstat), runs the commands and closes with q.
  ChildProcess::Result Rigctl(const Server& server, std::vector<std::string> commands) const {
    commands.insert(commands.begin(), {*rigctl_, "-m", "2", "-r", server.address()});
    return ChildProcess::Run(commands);
  }

  // The frequency read back by a fresh client, Hz; within one run rigctl
  // answers `f` after `F` from its own cache.
  std::string ReadBack(const Server& server) const {
    const ChildProcess::Result r = Rigctl(server, {"f"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return LastLine(r.out);
  }

  std::optional<std::string> rigctl_;
};

struct SetRow {
  const char* hertz;    // as typed on rigctl's command line
  int khzAfter;         // what the chip holds afterwards
  bool refused;         // the server answers RPRT -1 and sends nothing
  friend void PrintTo(const SetRow& row, std::ostream* os) { *os << row.hertz; }
};

// In order, against one server: each row starts from the one before.
const std::vector<SetRow> kSetRows = {
    {"7074000", 7074, false},    {"3500500", 3500, false},     {"3501500", 3502, false},
    {"14074000.4", 14074, false}, {"1000000", 14074, true},    {"30000501", 14074, true},
    {"nan", 14074, true},        {"inf", 14074, true},         {"-7074000", 14074, true},
    {"1999500", 2000, false},    {"30000500", 30000, false},
};

TEST_F(ServeWithHamlib, SetsTheEmulatedChipAndReadsItBackWhileAnotherClientIdles) {
  Server server({"--simulate"});
  ASSERT_TRUE(server.ok()) << server.startLine();
  EXPECT_EQ(server.startLine(), "ics307 serve: listening on " + server.address() +
                                    " (Hamlib NET rigctl, model 2) for the built-in chip emulator");
  LoopbackClient idle(server.port());
  ASSERT_TRUE(idle.connected());
  idle.Send("F 70");  // half a line, and then nothing for a while

  EXPECT_EQ(ReadBack(server), "0") << "nothing programmed yet";
  for (const SetRow& row : kSetRows) {
    SCOPED_TRACE(row.hertz);
    const ChildProcess::Result set = Rigctl(server, {"F", row.hertz});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    if (row.refused) {
      EXPECT_TRUE(Contains(set.out, "set_freq: error")) << set.out;
      EXPECT_EQ(LastLine(set.out), "Invalid parameter") << set.out;
    } else {
      EXPECT_EQ(set.out, "");
    }
    EXPECT_EQ(ReadBack(server), std::to_string(row.khzAfter * 1000));
  }

  idle.Send("74000\nf\n");
  EXPECT_EQ(idle.Read(15), "RPRT 0\n7074000\n");
  idle.Send("F 7074000Hz\n\x01\nM USB 0\nT 1\nq\n");
  EXPECT_EQ(idle.ReadUntilClosed(), "RPRT -1\nRPRT -1\nRPRT 0\nRPRT -4\nRPRT 0\n");

  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_TRUE(Contains(end.err, "connected (1 of 16)")) << end.err;
  EXPECT_TRUE(Contains(end.err, "disconnected (0 of 16)")) << end.err;
  const std::string word = HexBytes(MakeProgrammingWord(FindDividers(7074)));
  EXPECT_TRUE(Contains(end.err, "7074 kHz programmed, achieved 7074 kHz, word " + word +
                                    " via Emulator"))
      << end.err;
  EXPECT_EQ(LastLine(end.err), "ics307 serve: stopped");
}

// Through the serial backend on a pseudo-terminal whose lines the
// interposer fakes; the 5th line setting of the run fails, as a pulled
// adapter would. The failed set answers RPRT -6 and latches nothing, the
// next one programs the chip, and a refused one touches no line. The failed
// set goes over a plain socket: rigctl 4.5 takes RIG_EIO for a lost
// connection, reconnects and prints nothing.
TEST_F(ServeWithHamlib, ProgramsTheChipThroughTheSerialLines) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  Server server({"--port", port.device()}, port.Environment(5));
  ASSERT_TRUE(server.ok()) << server.startLine();
  EXPECT_TRUE(Contains(server.startLine(), " for " + port.device()));

  LoopbackClient raw(server.port());
  raw.Send("F 7074000\nf\n");
  EXPECT_EQ(raw.Read(10), "RPRT -6\n0\n");
  const LineLog partial = port.TakeLog();
  EXPECT_EQ(partial.events().size(), 4u);
  Ics307Emulator halfway;
  partial.ReplayInto(halfway);
  EXPECT_EQ(halfway.latchCount(), 0);
  EXPECT_EQ(ReadBack(server), "0");

  // After the failure the port is opened afresh, so the first setting of
  // each line reaches it; after that only real level changes do.
  std::vector<LineCall> sent;
  for (int khz : {7074, 3500}) {
    SCOPED_TRACE(khz);
    const int before = LineSettingsMade(sent);
    const std::vector<LineCall> transfer = TransferCalls(khz);
    sent.insert(sent.end(), transfer.begin(), transfer.end());
    const auto made = static_cast<std::size_t>(LineSettingsMade(sent) - before);
    const ChildProcess::Result set = Rigctl(server, {"F", std::to_string(khz * 1000)});
    EXPECT_EQ(set.out, "");
    const LineLog log = port.TakeLog();
    EXPECT_EQ(log.malformedLines(), 0);
    EXPECT_EQ(log.events().size(), made);
    Ics307Emulator chip;
    log.ReplayInto(chip);
    EXPECT_TRUE(chip.faults().empty());
    EXPECT_EQ(chip.latchedWord(), WordValue(MakeProgrammingWord(FindDividers(khz))));
    EXPECT_GE(log.ShortestSetupNs(), 100'000);
    EXPECT_EQ(ReadBack(server), std::to_string(khz * 1000));
  }

  const ChildProcess::Result refused = Rigctl(server, {"F", "40000000"});
  EXPECT_EQ(LastLine(refused.out), "Invalid parameter");
  EXPECT_TRUE(port.TakeLog().events().empty()) << "no line was touched";

  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_TRUE(Contains(end.err, "7074 kHz not programmed: ")) << end.err;
  EXPECT_TRUE(Contains(end.err, "failed: Input/output error [device lost]")) << end.err;
  EXPECT_TRUE(Contains(end.err, "3500 kHz programmed")) << end.err;
}

// Through a slow adapter (1 ms per line change, a transfer of about 60 ms)
// sets from several clients overlap the transfers. While the first runs, two
// more clients set; once the server has taken both (one is then answered as
// replaced, or both are answered), a fourth sets with rigctl. Every client
// hears RPRT 0, the chip latches whole words in the order asked, and ends on
// the fourth.
TEST_F(ServeWithHamlib, QuickSetsFromSeveralClientsEndOnTheLastOneThroughASlowAdapter) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  Server server({"--port", port.device()}, port.Environment(0, 1000));
  ASSERT_TRUE(server.ok()) << server.startLine();

  auto first = std::async(std::launch::async, [&] { return Rigctl(server, {"F", "7074000"}); });
  ASSERT_TRUE(WaitUntil([&] { return !LineLog::Read(port.logPath()).events().empty(); }))
      << "the first transfer has begun";
  LoopbackClient second(server.port());
  LoopbackClient third(server.port());
  second.Send("F 3500000\n");
  third.Send("F 10100000\n");
  std::string secondGot;
  std::string thirdGot;
  ASSERT_TRUE(second.SpinUntil([&] {
    secondGot += second.TakeReceived();
    thirdGot += third.TakeReceived();
    return Contains(server.log(), " kHz not sent: a newer request took its place") ||
           (!secondGot.empty() && !thirdGot.empty());
  })) << server.log();

  const ChildProcess::Result last = Rigctl(server, {"F", "14074000"});
  EXPECT_EQ(last.exitCode, 0) << last.err;
  EXPECT_EQ(last.out, "");
  secondGot += second.Read(7 - secondGot.size());
  thirdGot += third.Read(7 - thirdGot.size());
  EXPECT_EQ(secondGot, "RPRT 0\n");
  EXPECT_EQ(thirdGot, "RPRT 0\n");
  const ChildProcess::Result firstSet = first.get();
  EXPECT_EQ(firstSet.exitCode, 0) << firstSet.err;
  EXPECT_EQ(firstSet.out, "");
  EXPECT_EQ(ReadBack(server), "14074000");

  const LineLog log = port.TakeLog();
  EXPECT_EQ(log.malformedLines(), 0);
  Ics307Emulator chip;
  const std::vector<std::uint32_t> latched = log.ReplayLatches(chip);
  ASSERT_GE(latched.size(), 2u);
  // Four requests, four different words.
  EXPECT_EQ((std::set<std::uint32_t>{WordFor(7074), WordFor(3500), WordFor(10100), WordFor(14074)}.size()), 4u);
  EXPECT_EQ(latched.front(), WordFor(7074));
  EXPECT_EQ(latched.back(), WordFor(14074));
  EXPECT_TRUE(InRequestOrder(latched, {7074, 3500, 10100, 14074}));
  EXPECT_TRUE(chip.faults().empty());
  EXPECT_GE(log.ShortestSetupNs(), 100'000);

  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_TRUE(Contains(end.err, "14074 kHz programmed, achieved 14074 kHz")) << end.err;
}

// A stop that comes while a slow transfer runs lets it end whole and logs
// it; then the port is closed and the server ends.
TEST(ServeBinary, AStopDuringATransferLetsItEndWhole) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  Server server({"--port", port.device()}, port.Environment(0, 1000));
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient client(server.port());
  client.Send("F 7074000\n");
  ASSERT_TRUE(WaitUntil([&] { return !LineLog::Read(port.logPath()).events().empty(); }));

  const ChildProcess::Result end = server.Stop(SIGTERM);
  EXPECT_EQ(end.exitCode, 0) << end.err;
  Ics307Emulator chip;
  EXPECT_EQ(port.TakeLog().ReplayLatches(chip), std::vector<std::uint32_t>{WordFor(7074)});
  EXPECT_TRUE(chip.faults().empty());
  const std::size_t programmed = end.err.find("7074 kHz programmed");
  ASSERT_NE(programmed, std::string::npos) << end.err;
  EXPECT_LT(programmed, end.err.find("ics307 serve: stopped"));
}

class ServeStops : public testing::TestWithParam<int> {};

TEST_P(ServeStops, OnTheSignalItClosesClientsAndEndsWithZero) {
  Server server({"--simulate"});
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient client(server.port());
  client.Send("F 7074000\nf\nF 35");
  EXPECT_EQ(client.Read(15), "RPRT 0\n7074000\n");
  const ChildProcess::Result end = server.Stop(GetParam());
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_EQ(LastLine(end.err), "ics307 serve: stopped");
  EXPECT_EQ(client.ReadUntilClosed(), "");
  EXPECT_TRUE(client.closedByPeer());
}

INSTANTIATE_TEST_SUITE_P(Signals, ServeStops, testing::Values(SIGINT, SIGTERM));

TEST(ServeBinary, APortInUseIsReportedWithExitOne) {
  Server first({"--simulate"});
  ASSERT_TRUE(first.ok()) << first.startLine();
  const ChildProcess::Result second = ChildProcess::Run(
      {ICS307_CLI_BINARY, "serve", "--simulate", "--listen", first.address()});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_TRUE(Contains(second.err, "ics307: cannot listen on " + first.address() + ": "))
      << second.err;
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(first.Stop().exitCode, 0);
}

}  // namespace
}  // namespace ics307
