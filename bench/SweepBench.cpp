// `ics307 sweep` on the emulated chip with real pauses and no dwell, in
// process: the time one step takes (search, transfer, the row printed,
// the look at the signals) against one transfer alone on the same port.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "chip/FindDividers.h"
#include "cli/Cli.h"
#include "link/DeferredOpenPort.h"
#include "link/LineTransfer.h"
#include "serial/PortFactory.h"

namespace {

using Clock = std::chrono::steady_clock;

// A settings file that is never written: the run takes the board's crystal
// and leaves the user's own file alone.
std::string UnusedSettingsFile() {
  return (std::filesystem::temp_directory_path() / "ics307-bench-no-settings.ini").string();
}

constexpr int kSteps = 50;

// One iteration is a sweep of kSteps steps; the time given is per step.
void BM_SweepStep(benchmark::State& state) {
  const std::vector<std::string> arguments{"ics307", "sweep", "7000", "7049", "1", "--simulate",
                                           "--dwell-ms", "0", "--csv"};
  const ics307::Cli cli(UnusedSettingsFile());
  for (auto _ : state) {
    std::ostringstream out, err;
    const auto start = Clock::now();
    if (cli.Run(arguments, out, err) != 0) state.SkipWithError(err.str().c_str());
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count() / kSteps);
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_SweepStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// The transfer alone, on the same emulated chip with real pauses, the port open.
void BM_TransferAlone(benchmark::State& state) {
  ics307::PortOptions options;
  options.simulate = true;
  options.realTimeEmulator = true;
  const ics307::ChosenPort device = ics307::MakePort(options);
  ics307::DeferredOpenPort port(*device.port, "COM1:");
  const ics307::DividerSetting setting = ics307::FindDividers(7000);
  if (!ics307::SendProgrammingWord(port, setting)) state.SkipWithError("the first transfer failed");
  for (auto _ : state) {
    if (!ics307::SendProgrammingWord(port, setting)) state.SkipWithError("a transfer failed");
  }
}
BENCHMARK(BM_TransferAlone)->Unit(benchmark::kMillisecond)->Iterations(kSteps * 4);

}  // namespace
