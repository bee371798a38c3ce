// One transfer through the real serial backend (Qt Serial Port) with real
// pauses, on a pseudo-terminal whose missing modem lines are supplied by the
// preloaded ioctl interposer: wall time as a ratio to the 5.5 ms floor.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "FakeModemLines.h"
#include "link/LineTransfer.h"
#include "serial/SerialLinePort.h"
#include "chip/FindDividers.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFloorMs = ics307::kPausesPerTransfer * ics307::kPauseMs;

void BM_SerialTransferRealPauses(benchmark::State& state) {
  ics307::FakeModemLines lines;
  if (!lines.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  lines.Attach();  // no log: writing one would be timed too
  ics307::SerialLinePort port(lines.device());
  if (!port.OPENCOM("COM1:").ok() || !port.TIMEINIT().ok()) {
    state.SkipWithError("cannot open the pseudo-terminal");
    return;
  }
  const auto setting = ics307::FindDividers(3500);
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto start = Clock::now();
    const ics307::LineStatus status = ics307::SendProgrammingWord(port, setting);
    ratios.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                     kFloorMs);
    if (!status.ok()) {
      state.SkipWithError(status.error().Describe().c_str());
      return;
    }
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["median_ratio"] = ratios[ratios.size() / 2];
  state.counters["max_ratio"] = ratios.back();
}
BENCHMARK(BM_SerialTransferRealPauses)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The interposer must be loaded before Qt resolves ioctl: start again with it.
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload == nullptr || std::string(preload).find(ICS307_INTERPOSER) == std::string::npos) {
    setenv("LD_PRELOAD", ICS307_INTERPOSER, 1);
    execv("/proc/self/exe", argv);
    return 127;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
