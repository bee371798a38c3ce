// `ics307 table` over the whole range, in-process and into memory: the
// search and the formatting of 28001 rows, without the terminal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace {

// A settings file that is never written: the run takes the board's crystal
// and leaves the user's own file alone.
std::string UnusedSettingsFile() {
  return (std::filesystem::temp_directory_path() / "ics307-bench-no-settings.ini").string();
}

void BM_Table(benchmark::State& state) {
  std::vector<std::string> arguments{"ics307", "table"};
  if (state.range(0) != 0) arguments.emplace_back("--fine");
  const ics307::Cli cli(UnusedSettingsFile());
  for (auto _ : state) {
    std::ostringstream out, err;
    if (cli.Run(arguments, out, err) != 0) state.SkipWithError(err.str().c_str());
    benchmark::DoNotOptimize(out.str().size());
  }
}
// 0: the default search; 1: --fine.
BENCHMARK(BM_Table)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
