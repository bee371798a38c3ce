// Start-up time and peak memory of the two programs, each beside a bare Qt
// program of the same kind, measured in the same run. Each sample is one
// whole process: fork, exec, run to exit; wait4 gives the child's peak RSS.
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
  s.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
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
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["peak_MiB"] = peak;
}

constexpr int kRuns = 40;

BENCHMARK_CAPTURE(BM_Startup, bare_window, std::vector<std::string>{ICS307_BARE_WINDOW})
    ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, ics307_window_simulate,
                  std::vector<std::string>{ICS307_WINDOW, "--simulate", "--quit-when-shown"})
    ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, bare_cli, std::vector<std::string>{ICS307_BARE_CLI})
    ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, ics307_plan_3500, std::vector<std::string>{ICS307_CLI, "plan", "3500"})
    ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace
