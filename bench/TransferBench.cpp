// Wall time of one transfer with real pauses, as a ratio to its floor of
// 55 pauses x 0.1 ms = 5.5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "link/Ics307Emulator.h"
#include "link/LineTransfer.h"
#include "chip/FindDividers.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFloorMs = ics307::kPausesPerTransfer * ics307::kPauseMs;

void BM_EmulatorTransferRealPauses(benchmark::State& state) {
  ics307::Ics307Emulator chip({}, /*realTime=*/true);
  const auto setting = ics307::FindDividers(3500);
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!ics307::SendProgrammingWord(chip, setting).ok()) state.SkipWithError("transfer failed");
    // Each transfer's wall time over the floor: 6.05 ms against 5.5 ms gives 1.1, so a value near
    // 1 means the pauses alone account for the time.
    ratios.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                     kFloorMs);
  }
  std::sort(ratios.begin(), ratios.end());
  // Once sorted, the element at size / 2 is the median; with 500 samples that is index 250, the
  // upper of the two middle ones.
  state.counters["median_ratio"] = ratios[ratios.size() / 2];
  state.counters["max_ratio"] = ratios.back();
  // Faults the emulator recorded across every transfer of the run.
  state.counters["faults"] = static_cast<double>(chip.faults().size());
}
BENCHMARK(BM_EmulatorTransferRealPauses)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
