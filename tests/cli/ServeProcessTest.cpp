// `ics307 serve` as a child process, driven by Hamlib's own client
// (`rigctl -m 2`, NET rigctl) and by plain sockets. The chip is the built-in
// emulator, or a pseudo-terminal given modem lines by the interposer, whose
// log of line settings is replayed into the chip emulator.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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
#include "LatchedWords.h"
#include "LineLog.h"
#include "LineSettingsMade.h"
#include "LoopbackClient.h"
#include "OtherUser.h"
#include "WaitUntil.h"
#include "PseudoTerminal.h"
#include "ScratchDir.h"
#include "chip/ProgrammingWord.h"
#include "cli/PlanRow.h"
#include "link/Ics307Emulator.h"
#include "serial/SerialLinePort.h"
#include "chip/FindDividers.h"

namespace ics307 {
namespace {

constexpr int kLineSettingsPerTransfer = 27 + 48 + 2;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  return trimmed.substr(trimmed.rfind('\n') == std::string::npos ? 0 : trimmed.rfind('\n') + 1);
}

// A running `ics307 serve` on a free loopback port, with a settings folder
// of its own: the frequency it starts on never depends on another test.
class Server {
 public:
  explicit Server(std::vector<std::string> args, const ChildProcess::Environment& env = {})
      : process_(WithBinary(std::move(args)), WithConfigHome(env, configHome_)) {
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
  bool Signal(int signal) const { return process_.Signal(signal); }
  // Waits for the end after a signal sent with Signal.
  ChildProcess::Result Wait() { return process_.Wait(); }
  void HoldLog() { process_.HoldErrorOutput(); }
  void ResumeLog() { process_.ResumeErrorOutput(); }

 private:
  static ChildProcess::Environment WithConfigHome(ChildProcess::Environment env,
                                                 const ScratchDir& home) {
    env.emplace_back("XDG_CONFIG_HOME", home.path().string());
    return env;
  }

  static std::vector<std::string> WithBinary(std::vector<std::string> args) {
    args.insert(args.begin(), {ICS307_CLI_BINARY, "serve", "--listen", "127.0.0.1:0"});
    return args;
  }

  ScratchDir configHome_;  // before the process, which uses it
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
  const char* hertz;     // as typed on rigctl's command line
  const char* readBack;  // what `f` reads afterwards: the Hz as sent
  int khzAfter;          // what the chip is programmed for afterwards
  bool refused;          // the server answers RPRT -1 and sends nothing
  friend void PrintTo(const SetRow& row, std::ostream* os) { *os << row.hertz; }
};

// In order, against one server: each row starts from the one before.
const std::vector<SetRow> kSetRows = {
    {"7074000", "7074000", 7074, false},      {"3500500", "3500500", 3500, false},
    {"3501500", "3501500", 3502, false},      {"14074000.4", "14074000", 14074, false},
    {"1000000", "14074000", 14074, true},     {"30000501", "14074000", 14074, true},
    {"nan", "14074000", 14074, true},         {"inf", "14074000", 14074, true},
    {"-7074000", "14074000", 14074, true},    {"1999500", "1999500", 2000, false},
    {"30000500", "30000500", 30000, false},
};

TEST_F(ServeWithHamlib, SetsTheEmulatedChipAndReadsItBackWhileAnotherClientIdles) {
  Server server({"--simulate"});
  ASSERT_TRUE(server.ok()) << server.startLine();
  EXPECT_EQ(server.startLine(), "ics307 serve: listening on " + server.address() +
                                    " (Hamlib NET rigctl, model 2) for the built-in chip emulator");
  LoopbackClient idle(server.port());
  ASSERT_TRUE(idle.connected());
  idle.Send("F 70");  // half a line, and then nothing for a while

  EXPECT_EQ(ReadBack(server), "3500000") << "the start frequency: f1 on a fresh machine";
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
    EXPECT_EQ(ReadBack(server), row.readBack);
  }
  // The word the chip got for each set, in order, after the start: sent,
  // or unchanged when the word before was the same (3500 and 3502 kHz share one).
  std::size_t at = server.log().find("3500 kHz programmed");
  for (const SetRow& row : kSetRows) {
    if (row.refused) continue;
    const std::string told = "ics307 serve: " + std::to_string(row.khzAfter) + " kHz ";
    ASSERT_TRUE(WaitUntil([&] { return server.log().find(told, at + 1) != std::string::npos; }))
        << row.hertz << "\n" << server.log();
    at = server.log().find(told, at + 1);
    const std::string line = server.log().substr(at, server.log().find('\n', at) - at);
    EXPECT_TRUE(Contains(line, "word " + HexBytes(MakeProgrammingWord(FindDividers(row.khzAfter)))))
        << line;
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
                                    " via the built-in chip emulator"))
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
  Server server({"--port", port.device(), "--no-start"}, port.Environment(5));
  ASSERT_TRUE(server.ok()) << server.startLine();
  EXPECT_TRUE(Contains(server.startLine(), " for \"" + port.device() + "\""));

  LoopbackClient raw(server.port());
  raw.Send("F 7074000\nf\n");
  EXPECT_EQ(raw.Read(16), "RPRT -6\n7074000\n") << "a failed set counts, as a failed start does";
  const LineLog partial = port.TakeLog();
  EXPECT_EQ(partial.events().size(), 4u);
  Ics307Emulator halfway;
  partial.ReplayInto(halfway);
  EXPECT_EQ(halfway.latchCount(), 0);
  EXPECT_EQ(ReadBack(server), "7074000");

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
  Server server({"--port", port.device(), "--no-start"}, port.Environment(0, 1000));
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
  Server server({"--port", port.device(), "--no-start"}, port.Environment(0, 1000));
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

// A client that ends its input right after its commands (a half-close)
// gets every reply before the server closes, and the chip ends on its last
// set, as with rigctld.
TEST(ServeBinary, AClientThatEndsItsInputGetsEveryReplyAndTheChipItsLastSet) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  Server server({"--port", port.device()}, port.Environment());
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient client(server.port());
  client.Send("F 7074000\nF 14074000\n");
  client.ShutdownSending();
  EXPECT_EQ(client.ReadUntilClosed(), "RPRT 0\nRPRT 0\n");
  EXPECT_TRUE(client.closedByPeer());

  LoopbackClient reader(server.port());
  reader.Send("f\n");
  EXPECT_EQ(reader.ReadLine(), "14074000\n");
  Ics307Emulator chip;
  const std::vector<std::uint32_t> latched = port.TakeLog().ReplayLatches(chip);
  ASSERT_FALSE(latched.empty());
  EXPECT_EQ(latched.back(), WordFor(14074));
  EXPECT_TRUE(chip.faults().empty());
  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_TRUE(Contains(end.err, "14074 kHz programmed")) << end.err;
}

// The exchange as a user types it: `printf ... | socat - TCP:HOST:PORT`.
TEST(ServeBinary, CommandsPipedThroughSocatAreAllAnswered) {
  const std::optional<std::string> socat = FindOnPath("socat");
  if (!socat) GTEST_SKIP() << "socat is not installed (Debian: apt-get install socat)";
  Server server({"--simulate"});
  ASSERT_TRUE(server.ok()) << server.startLine();
  const ChildProcess::Result piped = ChildProcess::Run(
      {"/bin/sh", "-c",
       "printf 'F 7074000\\nF 14074000\\nf\\n' | \"$0\" - TCP:" + server.address(), *socat});
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.out, "RPRT 0\nRPRT 0\n14074000\n");
  EXPECT_EQ(server.Stop().exitCode, 0);
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "?";
  }
}

class ServeStops : public testing::TestWithParam<int> {};

// Each stop signal, SIGHUP too (the terminal closed, or a service manager's
// reload), while a transfer is held at the gate: the server says it stops,
// lets the transfer end whole (DTR high, the word latched), then ends with 0.
TEST_P(ServeStops, ASignalDuringAHeldTransferLetsItEndWhole) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const std::filesystem::path gate = scratch.path() / "gate";
  std::ofstream(gate).put('\n');
  ChildProcess::Environment env = port.Environment();
  env.emplace_back("ICS307_FAKE_LINES_GATE", gate.string());
  // No start frequency: the transfer held at the gate is the client's.
  Server server({"--port", port.device(), "--no-start"}, env);
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient client(server.port());
  client.Send("F 7074000\n");
  ASSERT_TRUE(WaitUntil([&] { return !LineLog::Read(port.logPath()).events().empty(); }));

  ASSERT_TRUE(server.Signal(GetParam()));
  const std::string stopping =
      std::string("ics307 serve: ") + SignalName(GetParam()) + " received, stopping";
  ASSERT_TRUE(WaitUntil([&] { return Contains(server.log(), stopping); })) << server.log();
  std::filesystem::remove(gate);
  const ChildProcess::Result end = server.Wait();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  const LineLog log = port.TakeLog();
  ASSERT_FALSE(log.events().empty());
  EXPECT_EQ(log.events().back().line, LineOp::DTR);
  EXPECT_EQ(log.events().back().level, 1);
  Ics307Emulator chip;
  EXPECT_EQ(log.ReplayLatches(chip), std::vector<std::uint32_t>{WordFor(7074)});
  EXPECT_TRUE(chip.faults().empty());
  const std::size_t programmed = end.err.find("7074 kHz programmed");
  ASSERT_NE(programmed, std::string::npos) << end.err;
  EXPECT_LT(end.err.find(stopping), programmed);
  EXPECT_EQ(LastLine(end.err), "ics307 serve: stopped");
}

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

INSTANTIATE_TEST_SUITE_P(Signals, ServeStops, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& signal) {
                           return std::string(SignalName(signal.param));
                         });

// localhost in any case: 127.0.0.1 and, where the machine has it, ::1 on
// the same port, both served.
TEST(ServeBinary, LocalhostListensOnBothLoopbacks) {
  BackgroundProcess serve({ICS307_CLI_BINARY, "serve", "--simulate", "--listen", "LocalHost:0"});
  const std::string start = serve.ReadLine();
  const std::string marker = "listening on 127.0.0.1:";
  const std::size_t at = start.find(marker);
  ASSERT_NE(at, std::string::npos) << start;
  const int port = std::stoi(start.substr(at + marker.size()));
  const std::string p = std::to_string(port);
  LoopbackClient v4(static_cast<std::uint16_t>(port));
  v4.Send("F 7074000\n");
  EXPECT_EQ(v4.ReadLine(), "RPRT 0\n");
  if (LoopbackClient::Ipv6LoopbackAvailable()) {
    EXPECT_TRUE(Contains(start, marker + p + " and [::1]:" + p + " (Hamlib")) << start;
    LoopbackClient v6(static_cast<std::uint16_t>(port), LoopbackClient::Family::Ipv6);
    v6.Send("f\n");
    EXPECT_EQ(v6.ReadLine(), "7074000\n");
  } else {
    EXPECT_TRUE(Contains(start, marker + p + " (Hamlib")) << start;
  }
  const ChildProcess::Result end = serve.Stop(SIGTERM);
  EXPECT_EQ(end.exitCode, 0) << end.err;
}

// Forty clients connect and close in a row while the server is held still,
// so all of them wait in its backlog at once: each frees its place as soon
// as it has gone, and none is turned away or makes another leave.
TEST(ServeBinary, ClientsThatConnectAndCloseInARowAreNeverTurnedAway) {
  Server server({"--simulate"});
  ASSERT_TRUE(server.ok()) << server.startLine();
  ASSERT_TRUE(server.Signal(SIGSTOP));
  for (int i = 0; i < 40; ++i) {
    LoopbackClient gone(server.port());
    ASSERT_TRUE(gone.connected());
  }
  ASSERT_TRUE(server.Signal(SIGCONT));
  LoopbackClient last(server.port());
  last.Send("F 7074000\n");
  EXPECT_EQ(last.ReadLine(), "RPRT 0\n");
  last.Close();
  ASSERT_TRUE(WaitUntil([&] { return Count(server.log(), " disconnected (") == 41; })) << server.log();
  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_EQ(Count(end.err, " connected ("), 41) << end.err;
  EXPECT_FALSE(Contains(end.err, "refused")) << end.err;
  EXPECT_FALSE(Contains(end.err, "make room")) << end.err;
}

// Sixteen connections take every place: the first has a set whose transfer
// is held at the gate, the others say nothing. A seventeenth client gets in,
// and the one closed to make room is the one silent longest of those
// without a set waiting: the second, not the first, whose set then ends.
TEST(ServeBinary, ANewClientTakesThePlaceOfTheOneSilentLongestNeverOfOneWhoseSetWaits) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const std::filesystem::path gate = scratch.path() / "gate";
  std::ofstream(gate).put('\n');
  ChildProcess::Environment env = port.Environment();
  env.emplace_back("ICS307_FAKE_LINES_GATE", gate.string());
  // No start frequency: the transfer held at the gate is the client's.
  Server server({"--port", port.device(), "--no-start"}, env);
  ASSERT_TRUE(server.ok()) << server.startLine();

  std::vector<std::unique_ptr<LoopbackClient>> clients;
  clients.push_back(std::make_unique<LoopbackClient>(server.port()));
  clients.front()->Send("F 7074000\n");
  ASSERT_TRUE(WaitUntil([&] { return !LineLog::Read(port.logPath()).events().empty(); }))
      << "the transfer has begun and waits at the gate";
  for (int i = 1; i < 16; ++i) {
    clients.push_back(std::make_unique<LoopbackClient>(server.port()));
    const std::string count = "connected (" + std::to_string(i + 1) + " of 16)";
    ASSERT_TRUE(WaitUntil([&] { return Contains(server.log(), count); })) << server.log();
  }
  LoopbackClient newcomer(server.port());
  newcomer.Send("f\n");
  EXPECT_FALSE(newcomer.ReadLine().empty());
  const std::string second = "127.0.0.1:" + std::to_string(clients[1]->localPort());
  const std::string newcomerName = "127.0.0.1:" + std::to_string(newcomer.localPort());
  EXPECT_EQ(clients[1]->ReadUntilClosed(), "");
  EXPECT_TRUE(clients[1]->closedByPeer());
  // The log has a thread of its own: its line may follow the closing.
  EXPECT_TRUE(WaitUntil([&] {
    return Contains(server.log(), "client " + second + " closed to make room for " +
                                      newcomerName + ": all 16 places were taken");
  })) << server.log();

  std::filesystem::remove(gate);
  EXPECT_EQ(clients.front()->ReadLine(), "RPRT 0\n");
  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_EQ(Count(end.err, "to make room"), 1) << end.err;
  EXPECT_FALSE(Contains(end.err, "refused")) << end.err;
  EXPECT_TRUE(Contains(end.err, "7074 kHz programmed")) << end.err;
}

// A port name is whatever the user gave, a terminal's escape sequences
// included: serve quotes it in every message, as set does.
TEST(ServeBinary, PortNamesAreQuotedInEveryMessage) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const std::string name = (scratch.path() / "tty\x1b[2Jodd").string();
  std::filesystem::create_symlink(port.device(), name);
  const std::string quoted = "\"" + scratch.path().string() + "/tty\\x1B[2Jodd\"";
  Server server({"--port", name, "--no-start"}, port.Environment(5));
  ASSERT_TRUE(server.ok()) << server.startLine();
  EXPECT_TRUE(Contains(server.startLine(), " for " + quoted)) << server.startLine();
  LoopbackClient client(server.port());
  // One after the other: sent together, the second would take the first's place.
  client.Send("F 7074000\n");
  EXPECT_EQ(client.ReadLine(), "RPRT -6\n");
  client.Send("F 3500000\n");
  EXPECT_EQ(client.ReadLine(), "RPRT 0\n");
  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_TRUE(Contains(end.err, "ics307 serve: " + quoted + " is open")) << end.err;
  EXPECT_TRUE(Contains(end.err, "7074 kHz not programmed: RTS on " + quoted + " failed"))
      << end.err;
  EXPECT_TRUE(Contains(end.err, " via " + quoted)) << end.err;
  EXPECT_EQ(end.err.find('\x1b'), std::string::npos) << end.err;
  EXPECT_EQ(server.startLine().find('\x1b'), std::string::npos);
}

// The sum of N over the log's "N log lines dropped" notices.
int DroppedLines(const std::string& log) {
  const std::string notice = " log lines dropped";
  int dropped = 0;
  for (std::size_t at = log.find(notice); at != std::string::npos; at = log.find(notice, at + 1)) {
    const std::size_t start = log.rfind(' ', at - 1) + 1;
    dropped += std::stoi(log.substr(start, at - start));
  }
  return dropped;
}

// Standard error a pipe that nobody reads: serve answers every client all
// the same. The lines that could not be written are dropped and counted,
// and once the pipe is read again the count is logged, so every line is
// either there whole or counted.
TEST(ServeBinary, ALogNobodyReadsNeverHoldsUpTheClients) {
  Server server({"--simulate"});
  ASSERT_TRUE(server.ok()) << server.startLine();
  // The lines of the start go first, so that every line after is a client's.
  ASSERT_TRUE(WaitUntil([&] { return Contains(server.log(), " kHz programmed"); })) << server.log();
  server.HoldLog();
  constexpr int kClients = 300;  // two lines each, far more than a pipe of one page holds
  for (int i = 0; i < kClients; ++i) {
    LoopbackClient client(server.port());
    client.Send("f\n");
    ASSERT_FALSE(client.ReadLine().empty()) << "client " << i << " got no answer";
  }
  server.ResumeLog();
  const auto accounted = [&] {
    const std::string& log = server.log();
    return Count(log, " connected (") + Count(log, " disconnected (") + DroppedLines(log);
  };
  ASSERT_TRUE(WaitUntil([&] { return accounted() == 2 * kClients; }))
      << accounted() << " lines there or counted, " << DroppedLines(server.log())
      << " of them dropped:\n"
      << server.log();
  EXPECT_GT(DroppedLines(server.log()), 0) << "the pipe never filled up";

  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  std::istringstream lines(end.err);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("ics307 serve: ", 0), 0u) << "a line cut or mixed: " << line;
  }
  EXPECT_EQ(LastLine(end.err), "ics307 serve: stopped");
}

// Standard error a full pipe that nobody reads, and a stop while a transfer
// is held: the stop ends within two seconds of the signal whatever stderr
// does, the transfer's time included. Here the transfer is held for longer
// than that, so once it has ended, the server ends at once: the log has had
// its time. (Counted from the end of the transfer, as before, the log would
// wait two seconds more, four in all.)
TEST(ServeBinary, AStopEndsWithinTwoSecondsOfTheSignalWhenNobodyReadsTheLog) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const std::filesystem::path gate = scratch.path() / "gate";
  ChildProcess::Environment env = port.Environment();
  env.emplace_back("ICS307_FAKE_LINES_GATE", gate.string());
  Server server({"--port", port.device(), "--no-start"}, env);
  ASSERT_TRUE(server.ok()) << server.startLine();
  ASSERT_TRUE(WaitUntil([&] { return Contains(server.log(), " is open"); })) << server.log();
  server.HoldLog();
  // Two log lines each: far more than a pipe of one page and the queue hold.
  for (int i = 0; i < 300; ++i) {
    LoopbackClient client(server.port());
    client.Send("f\n");
    ASSERT_FALSE(client.ReadLine().empty()) << "client " << i << " got no answer";
  }
  std::ofstream(gate).put('\n');
  LoopbackClient client(server.port());
  client.Send("F 7074000\n");
  ASSERT_TRUE(WaitUntil([&] { return !LineLog::Read(port.logPath()).events().empty(); }));

  using Clock = std::chrono::steady_clock;
  const Clock::time_point signalled = Clock::now();
  ASSERT_TRUE(server.Signal(SIGINT));
  // The transfer is held past the two seconds, on purpose, not as a wait
  // for something to happen.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  std::filesystem::remove(gate);
  const Clock::time_point released = Clock::now();
  const ChildProcess::Result end = server.Wait();
  const Clock::time_point ended = Clock::now();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  // The end of the transfer and of the process take a few milliseconds;
  // the bound leaves ample room for a loaded machine and stays far below
  // the two seconds more that a log waiting from its own close would take.
  EXPECT_LT(ended - released, std::chrono::milliseconds(1500))
      << std::chrono::duration<double>(ended - signalled).count() << " s after the signal";
  const LineLog log = port.TakeLog();
  ASSERT_FALSE(log.events().empty());
  EXPECT_EQ(log.events().back().line, LineOp::DTR) << "the transfer ended whole";
  EXPECT_EQ(log.events().back().level, 1);
}

// After a failed transfer the port is opened again for the next one; when
// that opening fails, the log says so, and does not name the line setting
// the opening was made for.
TEST(ServeBinary, AFailedReopenIsLoggedAsTheOpeningThatFailed) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const std::string adapter = (scratch.path() / "adapter").string();
  std::filesystem::create_symlink(port.device(), adapter);
  Server server({"--port", adapter, "--no-start"}, port.Environment(5));
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient client(server.port());
  client.Send("F 7074000\n");
  EXPECT_EQ(client.ReadLine(), "RPRT -6\n");
  std::filesystem::remove(adapter);  // the adapter is pulled out
  client.Send("F 3500000\n");
  EXPECT_EQ(client.ReadLine(), "RPRT -6\n");
  const ChildProcess::Result end = server.Stop();
  const std::string quoted = "\"" + adapter + "\"";
  EXPECT_TRUE(Contains(end.err, "3500 kHz not programmed: OPENCOM on " + quoted +
                                    " failed: No such file or directory [no such device]"))
      << end.err;
  for (const char* line : {"DTR on ", "RTS on ", "TXD on "}) {
    EXPECT_FALSE(Contains(end.err.substr(end.err.find("3500 kHz not programmed")), line)) << end.err;
  }
}

// A port that cannot be opened: set's message and serve's log point at the
// likely cause, for each of the three faults users meet most.
struct OpenFaultRow {
  const char* what;
  const char* fault;                 // as the messages name it
  std::vector<const char*> hints;    // parts of the hint
  friend void PrintTo(const OpenFaultRow& row, std::ostream* os) { *os << row.what; }
};

// What a row needs: a port that fails to open in its way, and the user
// outside dialout who runs the command where it takes one.
struct OpenFaultSetup {
  std::string device;
  std::optional<OtherUser> user;
  std::optional<SerialLinePort> holder;  // another program holding the port
};

class PortOpenFaults : public testing::TestWithParam<OpenFaultRow> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.ok() && scratch_.ok());
    const std::string what = GetParam().what;
    if (what == "no such device") {
      setup_.device = (scratch_.path() / "ttyUSB7").string();
    } else if (what == "in use") {
      setup_.device = pty_.slavePath();
      setup_.holder.emplace(pty_.slavePath());
      ASSERT_TRUE(setup_.holder->OPENCOM("COM1:").ok());
    } else {
      // Root passes every permission check: only another user shows what a
      // user outside dialout sees (the pseudo-terminal is root's, mode 0620).
      setup_.user.emplace();
      if (!setup_.user->ok()) GTEST_SKIP() << setup_.user->whyNot();
      setup_.device = pty_.slavePath();
    }
  }

  std::vector<std::string> Command(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {ICS307_CLI_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return setup_.user ? setup_.user->Command(argv) : argv;
  }

  // Another user's settings lie in a home it can reach.
  ChildProcess::Environment Environment() const {
    return setup_.user ? setup_.user->Environment() : ChildProcess::Environment{{"HOME", "/tmp"}};
  }

  void ExpectPointedAtTheCause(const std::string& text) const {
    EXPECT_TRUE(Contains(text, "OPENCOM on \"" + setup_.device + "\" failed")) << text;
    EXPECT_TRUE(Contains(text, std::string("[") + GetParam().fault + "]")) << text;
    for (const char* hint : GetParam().hints) {
      EXPECT_TRUE(Contains(text, hint)) << hint << "\n" << text;
    }
  }

  PseudoTerminal pty_;
  ScratchDir scratch_;
  OpenFaultSetup setup_;
};

TEST_P(PortOpenFaults, SetSaysWhatLikelyStandsBehindIt) {
  const ChildProcess::Result r = ChildProcess::Run(
      Command({"set", "3500", "--port", setup_.device}), Environment());
  EXPECT_EQ(r.exitCode, 1) << r.err;
  ExpectPointedAtTheCause(r.err);
}

TEST_P(PortOpenFaults, ServesLogSaysWhatLikelyStandsBehindIt) {
  BackgroundProcess serve(
      Command({"serve", "--listen", "127.0.0.1:0", "--port", setup_.device}), Environment());
  ASSERT_TRUE(Contains(serve.ReadLine(), "listening on 127.0.0.1:"));
  ASSERT_TRUE(WaitUntil([&] { return Contains(serve.errorOutput(), "cannot open the port"); }))
      << serve.errorOutput();
  const ChildProcess::Result end = serve.Stop(SIGTERM);
  EXPECT_EQ(end.exitCode, 0) << end.err;
  ExpectPointedAtTheCause(end.err);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PortOpenFaults,
    testing::Values(
        OpenFaultRow{"no such device", "no such device", {"plugged in", "brltty", "CH340"}},
        OpenFaultRow{"in use", "in use by another program",
                     {"another program holds", "ModemManager", "ID_MM_DEVICE_IGNORE",
                      "another ics307"}},
        OpenFaultRow{"permission denied", "permission denied", {"dialout"}}),
    [](const testing::TestParamInfo<OpenFaultRow>& row) {
      std::string name = row.param.what;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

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
