// Start-up time and peak memory of the two programs, each beside a yardstick
// of the same kind, measured in the same run: the window beside a bare Qt
// window, `ics307 plan 3500` beside a C program that prints one line (the goal:
// at most 2x). Each sample is one whole process: fork, exec, run to exit;
// wait4 gives the child's peak RSS. The paired rows alternate the two programs
// sample by sample, first one, then the other first, so a machine that slows
// down or speeds up during the run weighs on both alike.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
  double ms = 0;
  double cpuMs = 0;  // user + system time of the child: what a busy machine disturbs least
  double peakMiB = 0;
  bool ok = false;
};

Sample RunOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Sample s;
  s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  s.cpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec)) / 1000.0;
  s.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_Startup(benchmark::State& state, std::vector<std::string> args) {
  std::vector<double> times;
  double peak = 0;
  for (auto _ : state) {
    const Sample s = RunOnce(args);
    if (!s.ok) {
      state.SkipWithError(("failed: " + args.front()).c_str());
      return;
    }
    state.SetIterationTime(s.ms / 1000.0);
    times.push_back(s.ms);
    peak = std::max(peak, s.peakMiB);
  }
  state.counters["median_ms"] = Median(times);
  state.counters["peak_MiB"] = peak;
}

// `program` and `yardstick`, alternately; the iteration time is the program's.
void BM_StartupPaired(benchmark::State& state, std::vector<std::string> program,
                      std::vector<std::string> yardstick) {
  std::vector<double> times, yardstickTimes, cpu, yardstickCpu;
  double peak = 0, yardstickPeak = 0;
  bool programFirst = true;
  for (auto _ : state) {
    Sample s, y;
    if (programFirst) {
      s = RunOnce(program);
      y = RunOnce(yardstick);
    } else {
      y = RunOnce(yardstick);
      s = RunOnce(program);
    }
    programFirst = !programFirst;
    if (!s.ok || !y.ok) {
      state.SkipWithError(("failed: " + (s.ok ? yardstick : program).front()).c_str());
      return;
    }
    state.SetIterationTime(s.ms / 1000.0);
    times.push_back(s.ms);
    yardstickTimes.push_back(y.ms);
    cpu.push_back(s.cpuMs);
    yardstickCpu.push_back(y.cpuMs);
    peak = std::max(peak, s.peakMiB);
    yardstickPeak = std::max(yardstickPeak, y.peakMiB);
  }
  const double median = Median(times);
  const double yardstickMedian = Median(yardstickTimes);
  state.counters["median_ms"] = median;
  state.counters["yardstick_median_ms"] = yardstickMedian;
  state.counters["ratio"] = median / yardstickMedian;
  state.counters["cpu_ratio"] = Median(cpu) / Median(yardstickCpu);
  state.counters["peak_MiB"] = peak;
  state.counters["yardstick_peak_MiB"] = yardstickPeak;
}

constexpr int kRuns = 40;
constexpr int kPairedRuns = 100;

BENCHMARK_CAPTURE(BM_Startup, bare_window, std::vector<std::string>{ICS307_BARE_WINDOW})
    ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, ics307_window_simulate,
                  std::vector<std::string>{ICS307_WINDOW, "--simulate", "--quit-when-shown"})
    ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, bare_cli, std::vector<std::string>{ICS307_BARE_CLI})
    ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, ics307_plan_3500, std::vector<std::string>{ICS307_CLI, "plan", "3500"})
    ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
// The goal: ratio at most 2.
BENCHMARK_CAPTURE(BM_StartupPaired, ics307_plan_3500_vs_bare_c,
                  std::vector<std::string>{ICS307_CLI, "plan", "3500"},
                  std::vector<std::string>{ICS307_BARE_C})
    ->UseManualTime()->Iterations(kPairedRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupPaired, ics307_window_vs_bare_window,
                  std::vector<std::string>{ICS307_WINDOW, "--simulate", "--quit-when-shown"},
                  std::vector<std::string>{ICS307_BARE_WINDOW})
    ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace
