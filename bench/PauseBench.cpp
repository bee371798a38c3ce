// How long a 0.1 ms pause really lasts. A pause shorter than asked would
// break the chip's setup and hold; a much longer one only slows transfers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "link/PrecisePause.h"

namespace {

using Clock = std::chrono::steady_clock;

void ReportDistribution(benchmark::State& state, std::vector<double>& us, double askedUs) {
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[static_cast<size_t>(q * static_cast<double>(us.size() - 1))]; };
  state.counters["min_us"] = us.front();
  state.counters["median_overshoot_us"] = at(0.5) - askedUs;
  state.counters["p99_overshoot_us"] = at(0.99) - askedUs;
  state.counters["max_us"] = us.back();
  state.counters["below_asked"] =
      static_cast<double>(std::count_if(us.begin(), us.end(), [&](double v) { return v < askedUs; }));
}

void BM_PrecisePause(benchmark::State& state) {
  const double ms = 0.1;
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    ics307::PrecisePause(ms);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  ReportDistribution(state, us, ms * 1000.0);
}
BENCHMARK(BM_PrecisePause)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The plain sleep the pause replaces, for comparison.
void BM_SleepFor(benchmark::State& state) {
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  ReportDistribution(state, us, 100.0);
}
BENCHMARK(BM_SleepFor)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
