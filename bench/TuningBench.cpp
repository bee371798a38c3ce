// The divider searches: what the window's event thread spends per slider
// step before the transfer, and what a whole table costs. The walk the tool
// ran until the closed form replaced it (tests/chip/ExhaustiveSearch.cpp)
// is measured alongside for comparison.
#include <benchmark/benchmark.h>

#include "ExhaustiveSearch.h"
#include "chip/FindDividers.h"
#include "chip/FindFineDividers.h"
#include "chip/RequestRange.h"

namespace {

using ics307::FindDividers;
using ics307::FindFineDividers;

constexpr int kMinKHz = ics307::kMinRequestKHz.count();
constexpr int kMaxKHz = ics307::kMaxRequestKHz.count();
constexpr int kRequests = kMaxKHz - kMinKHz + 1;

// Seconds per request; the console shows it scaled (u = microseconds).
void PerRequest(benchmark::State& state, int requestsPerIteration) {
  state.counters["per_request"] = benchmark::Counter(
      static_cast<double>(requestsPerIteration) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FindDividers(benchmark::State& state) {
  const int request = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(FindDividers(request));
}
// A spread of the range: both divider codes, exact hits and near misses.
BENCHMARK(BM_FindDividers)
    ->Arg(2000)->Arg(2017)->Arg(3500)->Arg(7000)->Arg(14999)
    ->Arg(15000)->Arg(15001)->Arg(22222)->Arg(30000)
    ->Unit(benchmark::kMicrosecond);

void BM_FindFineDividers(benchmark::State& state) {
  const int requestHz = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(FindFineDividers(requestHz, 20000.0));
}
// Below 2750 kHz (the fallback), exact hits, fractions, and near simple
// ratios of the reference (9999, 19981 kHz), where many settings come equally
// close and each must be judged exactly: the slowest requests.
BENCHMARK(BM_FindFineDividers)
    ->Arg(2'000'000)->Arg(2'750'000)->Arg(3'500'000)->Arg(7'074'500)->Arg(9'999'000)
    ->Arg(14'074'123)->Arg(19'981'000)->Arg(22'222'000)->Arg(30'000'000)
    ->Unit(benchmark::kMicrosecond);

void BM_FindDividersWholeRange(benchmark::State& state) {
  for (auto _ : state) {
    for (int f = kMinKHz; f <= kMaxKHz; ++f) {
      benchmark::DoNotOptimize(FindDividers(f));
    }
  }
  PerRequest(state, kRequests);
}
BENCHMARK(BM_FindDividersWholeRange)->Unit(benchmark::kMillisecond);

void BM_FindFineDividersWholeRange(benchmark::State& state) {
  const double reference = state.range(0) == 0 ? 20000.0 : 20000.6;
  for (auto _ : state) {
    for (int f = kMinKHz; f <= kMaxKHz; ++f) {
      benchmark::DoNotOptimize(FindFineDividers(f * 1000, reference));
    }
  }
  PerRequest(state, kRequests);
}
// 0: the board's crystal; 1: a calibrated one, 20000.6 kHz.
BENCHMARK(BM_FindFineDividersWholeRange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The walks the closed forms reproduce, every 10th kHz of the range.
void BM_WalkDefault(benchmark::State& state) {
  for (auto _ : state) {
    for (int f = kMinKHz; f <= kMaxKHz; f += 10) {
      benchmark::DoNotOptimize(ics307::reference::WalkDefault(f, 20000.0));
    }
  }
  PerRequest(state, kRequests / 10 + 1);
}
BENCHMARK(BM_WalkDefault)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WalkFine(benchmark::State& state) {
  for (auto _ : state) {
    for (int f = 2750; f <= kMaxKHz; f += 100) {
      benchmark::DoNotOptimize(ics307::reference::WalkFine(f * 1000, 20000.0));
    }
  }
  PerRequest(state, (kMaxKHz - 2750) / 100 + 1);
}
BENCHMARK(BM_WalkFine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
