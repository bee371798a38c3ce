// The dial mapping on the window's event thread: one mapped search (the
// dial's CLK2 request, the search, the achieved dial and its readout)
// against the same search unmapped, for the same CLK2 request, in the
// default search and in fine tuning, on the board's crystal and on a
// calibrated reference. The mapping's own arithmetic is measured alone too.
#include <benchmark/benchmark.h>

#include <variant>

#include "chip/DialMapping.h"
#include "chip/TunedDial.h"
#include "chip/TunedRequest.h"

namespace {

using ics307::Hz;

// A quadrature detector after a divide-by-4 counter, tuned 12 kHz off:
// CLK2 = 4 x (dial - 12 kHz). The dial 3518.768 kHz asks for 14027.072 kHz
// in fine tuning and for 14027 kHz of the default search.
constexpr Hz kDial(3'518'768);
constexpr Hz kFineClk2Hz(14'027'072);
constexpr Hz kDefaultClk2Hz(14'027'000);

ics307::DialMapping TimesFourWithOffset() {
  const auto m = ics307::Multiplier::Of(4, 1);
  const auto o = ics307::Offset::Of(Hz(-12'000));
  return std::get<ics307::DialMapping>(ics307::DialMapping::Make(*m, *o));
}

ics307::TuningMode Mode(const benchmark::State& state) {
  return ics307::TuningMode{state.range(1) == 0 ? 20000.0 : 20000.6, state.range(0) != 0};
}

void BM_UnmappedSearch(benchmark::State& state) {
  const ics307::TuningMode mode = Mode(state);
  const Hz request = mode.fine ? kFineClk2Hz : kDefaultClk2Hz;
  for (auto _ : state) benchmark::DoNotOptimize(ics307::Tune(request, mode));
}
BENCHMARK(BM_UnmappedSearch)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"fine", "calibrated"})
    ->Unit(benchmark::kMicrosecond);

void BM_MappedSearch(benchmark::State& state) {
  const ics307::TuningMode mode = Mode(state);
  const ics307::DialMapping mapping = TimesFourWithOffset();
  const auto check = ics307::TuneDial(kDial, mapping, mode);
  const Hz request = mode.fine ? kFineClk2Hz : kDefaultClk2Hz;
  if (std::get<ics307::TunedDial>(check).clk2.requestHz != request) {
    state.SkipWithError("the mapped search asks for another CLK2 than the unmapped one");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ics307::TuneDial(kDial, mapping, mode));
}
BENCHMARK(BM_MappedSearch)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"fine", "calibrated"})
    ->Unit(benchmark::kMicrosecond);

// The mapping without the search: the CLK2 request, the achieved dial and
// its readout for a setting already found.
void BM_MappingArithmetic(benchmark::State& state) {
  const ics307::TuningMode mode = Mode(state);
  const ics307::DialMapping mapping = TimesFourWithOffset();
  const ics307::TunedRequest tuned = ics307::Tune(mode.fine ? kFineClk2Hz : kDefaultClk2Hz, mode);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mapping.Clk2Request(kDial, mode.fine));
    benchmark::DoNotOptimize(mapping.AchievedDialReadout(tuned.setting, mode));
  }
}
BENCHMARK(BM_MappingArithmetic)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"fine", "calibrated"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
