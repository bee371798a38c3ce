// FindDividers walks all 59 x 502 candidates on every call; this is the time
// the window's event thread spends per slider step before the transfer.
#include <benchmark/benchmark.h>

#include "tuning/FindDividers.h"
#include "tuning/RequestRange.h"

namespace {

using ics307::FindDividers;

void BM_FindDividers(benchmark::State& state) {
  const int request = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(FindDividers(request));
}
// A spread of the range: both divider codes, exact hits and near misses.
BENCHMARK(BM_FindDividers)
    ->Arg(2000)->Arg(2017)->Arg(3500)->Arg(7000)->Arg(14999)
    ->Arg(15000)->Arg(15001)->Arg(22222)->Arg(30000)
    ->Unit(benchmark::kMicrosecond);

void BM_FindDividersWholeRange(benchmark::State& state) {
  for (auto _ : state) {
    for (int f = ics307::kMinRequestKHz; f <= ics307::kMaxRequestKHz; ++f) {
      benchmark::DoNotOptimize(FindDividers(f));
    }
  }
  const auto requests = ics307::kMaxRequestKHz - ics307::kMinRequestKHz + 1;
  // Seconds per request; the console shows it scaled (u = microseconds).
  state.counters["per_request"] =
      benchmark::Counter(static_cast<double>(requests) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindDividersWholeRange)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
