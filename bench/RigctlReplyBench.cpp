// How long `f` takes to be answered by `ics307 serve` while the port is in
// the middle of a transfer. The server runs as its own process on the serial
// backend, on a pseudo-terminal whose modem lines the preloaded interposer
// supplies, each line change made as slow as through a USB adapter
// (ICS307_FAKE_LINES_LATENCY_US): 0, 1 ms (FTDI, CP210x, CH340 on Linux) and
// 4 ms (PL2303, Windows). One client keeps the port busy with sets back to
// back (7074 and 14074 kHz in turn, each a whole transfer); another sends
// `f` every 2 ms, but only while a set is outstanding, and waits for the
// reply.
//
//   f_median_us, f_p99_us, f_max_us   reply time of `f` sent mid-transfer
//                                     (loopback TCP round trip included)
//   mid_transfer                      share of those replies that came before
//                                     the set outstanding when `f` was sent
//                                     was answered
//   set_median_ms                     reply time of `F`: the transfer and the round trip
//
// Goal: `f` never waits for a transfer, so its reply time stays far below
// the transfer's whatever the adapter's latency.
//
// BM_SetBehindARunningTransfer measures what a client such as fldigi should
// allow a set before it gives up and sends it again: one client sets and a
// second sets as soon as the first one's transfer has begun (the first line
// setting is in the interposer's log), the longest a set can wait.
//
//   set_alone_ms                      the first set's reply time: one transfer
//   set_behind_median_ms, _max_ms     the second's: the rest of the running
//                                     transfer, then its own ICS307_SERVE_BINARY names
// another build of ics307 to measure instead, for a comparison with an
// earlier version of the server.
#include <benchmark/benchmark.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BackgroundProcess.h"
#include "FakeModemLines.h"
#include "LoopbackClient.h"

namespace {

using Clock = std::chrono::steady_clock;
using ics307::BackgroundProcess;
using ics307::FakeModemLines;
using ics307::LoopbackClient;

constexpr std::size_t kSamples = 400;
constexpr auto kPace = std::chrono::milliseconds(2);

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return values[at];
}

std::string ServeBinary() {
  const char* other = std::getenv("ICS307_SERVE_BINARY");
  return other != nullptr && *other != '\0' ? other : ICS307_CLI;
}

std::uint16_t PortOf(const std::string& startLine) {
  const std::string marker = "listening on 127.0.0.1:";
  const std::size_t at = startLine.find(marker);
  return at == std::string::npos ? 0 : static_cast<std::uint16_t>(std::stoi(startLine.substr(at + marker.size())));
}

// Sets back to back until told to stop; counts them as they go out and come back.
struct BusyClient {
  void Run(std::uint16_t port) {
    LoopbackClient client(port);
    for (int i = 0; !stop.load(); ++i) {
      const auto start = Clock::now();
      sent.fetch_add(1);
      client.Send(i % 2 == 0 ? "F 7074000\n" : "F 14074000\n");
      const std::string reply = client.ReadLine();
      answered.fetch_add(1);
      if (reply != "RPRT 0\n") failed.store(true);
      setMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }

  std::atomic<bool> stop{false};
  std::atomic<bool> failed{false};
  std::atomic<std::uint64_t> sent{0};
  std::atomic<std::uint64_t> answered{0};
  std::vector<double> setMs;  // read once the thread has ended
};

void BM_ReadWhileATransferRuns(benchmark::State& state) {
  const int latencyUs = static_cast<int>(state.range(0));
  FakeModemLines lines;
  BackgroundProcess serve({ServeBinary(), "serve", "--listen", "127.0.0.1:0", "--port", lines.device()},
                          lines.Environment(ICS307_INTERPOSER, 0, latencyUs));
  const std::uint16_t port = PortOf(serve.ReadLine());
  if (port == 0) {
    state.SkipWithError("ics307 serve did not start");
    return;
  }
  BusyClient busy;
  std::thread setter([&] { busy.Run(port); });
  LoopbackClient reader(port);
  std::vector<double> replyUs;
  std::size_t beforeTheSet = 0;
  bool lost = false;
  for (auto _ : state) {
    while (replyUs.size() < kSamples && !lost) {
      std::this_thread::sleep_for(kPace);
      (void)serve.errorOutput();  // its log must not fill the pipe and stop it
      const std::uint64_t set = busy.sent.load();
      if (busy.answered.load() >= set) continue;  // between two sets
      const auto start = Clock::now();
      reader.Send("f\n");
      const std::string reply = reader.ReadLine();
      const auto took = Clock::now() - start;
      lost = reply.empty();
      if (busy.answered.load() < set) ++beforeTheSet;
      replyUs.push_back(std::chrono::duration<double, std::micro>(took).count());
    }
  }
  busy.stop.store(true);
  setter.join();
  serve.Stop(SIGTERM);
  if (lost || busy.failed.load() || busy.setMs.empty()) {
    state.SkipWithError("the server stopped answering or a set failed");
    return;
  }
  state.counters["f_median_us"] = Percentile(replyUs, 0.5);
  state.counters["f_p99_us"] = Percentile(replyUs, 0.99);
  state.counters["f_max_us"] = Percentile(replyUs, 1.0);
  state.counters["mid_transfer"] =
      static_cast<double>(beforeTheSet) / static_cast<double>(replyUs.size());
  state.counters["set_median_ms"] = Percentile(busy.setMs, 0.5);
}
BENCHMARK(BM_ReadWhileATransferRuns)->ArgName("latency_us")->Arg(0)->Arg(1000)->Arg(4000)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kBehindSamples = 8;

void BM_SetBehindARunningTransfer(benchmark::State& state) {
  const int latencyUs = static_cast<int>(state.range(0));
  FakeModemLines lines;
  BackgroundProcess serve({ServeBinary(), "serve", "--listen", "127.0.0.1:0", "--port", lines.device()},
                          lines.Environment(ICS307_INTERPOSER, 0, latencyUs));
  const std::uint16_t port = PortOf(serve.ReadLine());
  if (port == 0) {
    state.SkipWithError("ics307 serve did not start");
    return;
  }
  LoopbackClient first(port);
  LoopbackClient second(port);
  // What the server programmed at its start, if anything, has ended once this is answered.
  first.Send("F 3500000\n");
  bool failed = first.ReadLine() != "RPRT 0\n";
  std::vector<double> aloneMs;
  std::vector<double> behindMs;
  for (auto _ : state) {
    for (int i = 0; i < kBehindSamples && !failed; ++i) {
      lines.TakeLog();
      const auto start = Clock::now();
      first.Send(i % 2 == 0 ? "F 7074000\n" : "F 14074000\n");
      const auto guard = start + std::chrono::seconds(10);
      while (ics307::LineLog::Read(lines.logPath()).events().empty() && Clock::now() < guard) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      const auto behindStart = Clock::now();
      second.Send(i % 2 == 0 ? "F 10136000\n" : "F 3573000\n");
      failed = first.ReadLine() != "RPRT 0\n";
      aloneMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      failed = failed || second.ReadLine() != "RPRT 0\n";
      behindMs.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - behindStart).count());
      (void)serve.errorOutput();
    }
  }
  serve.Stop(SIGTERM);
  if (failed || behindMs.empty()) {
    state.SkipWithError("a set failed or the server stopped answering");
    return;
  }
  state.counters["set_alone_ms"] = Percentile(aloneMs, 0.5);
  state.counters["set_behind_median_ms"] = Percentile(behindMs, 0.5);
  state.counters["set_behind_max_ms"] = Percentile(behindMs, 1.0);
}
BENCHMARK(BM_SetBehindARunningTransfer)->ArgName("latency_us")->Arg(1000)->Arg(4000)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
