// Every request of the range through the chip's own eyes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "SampledWalk.h"
#include "link/Ics307Emulator.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "chip/FindDividers.h"
#include "chip/TunedRequest.h"
#include "chip/RequestRange.h"

namespace ics307 {
namespace {

// One emulator receives the word for each sampled request. Each request must transfer without
// error, record no fault, latch exactly the word built from its setting, show OutputKHz as its
// CLK2 cut to 0.1 kHz, and deliver a CLK2 within 16 kHz of the request up to 15000 kHz, or within
// 32 kHz above that.
TEST(Sweep, EveryRequestLatchesItsWordAndDeliversTheShownFrequency) {
  Ics307Emulator chip;
  int mismatches = 0;
  // The walk decides which requests are sent, and its Count must equal the number of latches at
  // the end.
  constexpr SampledWalk requests{kMinRequestKHz.count(), kMaxRequestKHz.count()};
  for (int request = kMinRequestKHz.count(); request <= kMaxRequestKHz.count(); ++request) {
    if (!requests.Takes(request)) continue;
    const DividerSetting s = FindDividers(request);
    const LineStatus status = SendProgrammingWord(chip, s);
    const auto fields = chip.latchedFields();
    const bool ok = status.ok() && chip.faults().empty() &&
                    chip.latchedWord() == WordValue(MakeProgrammingWord(s)) && fields &&
                    fields->Clk2TenthsKHz() &&
                    // The chip's exact CLK2, cut to 0.1 kHz, is what the readout shows.
                    static_cast<double>(*fields->Clk2TenthsKHz()) / 10.0 == s.OutputKHz &&
                    std::fabs(*fields->Clk2KHz() - request) <= (request <= 15000 ? 16.0 : 32.0);
    // Every mismatch is counted, but only the first ten are reported in detail.
    if (!ok && ++mismatches <= 10) {
      ADD_FAILURE() << "request " << request << ": bytes/latch/faults/CLK2 disagree"
                    << " (faults " << chip.faults().size() << ", CLK2 "
                    << (fields && fields->Clk2KHz() ? *fields->Clk2KHz() : -1.0)
                    << ", OutputKHz " << s.OutputKHz << ")";
    }
    // The same chip serves every request, so faults are cleared each time to pin any new fault on
    // its own request.
    chip.ClearFaults();
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(chip.latchCount(), requests.Count());
}

// Fine tuning through the chip's own eyes: on its crystal, the emulated
// chip's CLK2 of the latched word, to the nearest Hz, is the fine readout.
class FineSweep : public testing::TestWithParam<double> {};

// For each reference, Tune chooses a setting for the request in Hz. The chip's CLK2, rounded to
// the Hz, must match the achieved readout, also in Hz. The VCO must be in range for requests of
// 2750 kHz and up, and CLK2 must be within 20 kHz of the request.
TEST_P(FineSweep, EveryRequestDeliversTheFineReadout) {
  const double reference = GetParam();
  Ics307Emulator chip(Ics307Emulator::Levels{}, false, reference);
  int mismatches = 0;
  constexpr SampledWalk requests{kMinRequestKHz.count(), kMaxRequestKHz.count()};
  for (int request = kMinRequestKHz.count(); request <= kMaxRequestKHz.count(); ++request) {
    if (!requests.Takes(request)) continue;
    const TunedRequest t = Tune(KHz(request).hz(), {reference, true});
    const LineStatus status = SendProgrammingWord(chip, t.setting);
    // This stays empty if no word has been latched.
    const std::optional<double> clk2 = chip.Clk2KHz();
    const bool ok = status.ok() && chip.faults().empty() &&
                    chip.latchedWord() == WordValue(MakeProgrammingWord(t.setting)) && clk2 &&
                    std::llround(*clk2 * 1000) == std::llround(std::stod(t.achievedReadout) * 1000) &&
                    (request < 2750 || chip.latchedFields()->VcoInRange(reference)) &&
                    std::fabs(*clk2 - request) <= 20.0;
    if (!ok && ++mismatches <= 10) {
      ADD_FAILURE() << "request " << request << ": readout \"" << t.achievedReadout << "\", CLK2 "
                    << (clk2 ? *clk2 : -1.0) << ", faults " << chip.faults().size();
    }
    chip.ClearFaults();
  }
  EXPECT_EQ(mismatches, 0);
}

// The nominal 20000 kHz crystal and one 0.6 kHz above and below it.
INSTANTIATE_TEST_SUITE_P(References, FineSweep, testing::Values(20000.0, 20000.6, 19999.4));

}  // namespace
}  // namespace ics307
