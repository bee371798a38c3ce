/*
 * Tests fine tuning, which picks dividers for a request in Hz against a given reference frequency.
 * Each choice must be a legal setting and must break ties by smallest RDW, then largest VDW, then
 * smallest code. Below 2750 kHz it must fall back to the default search's word, and it must never
 * be further off than the default search. Tune is checked in both modes, and the readouts it
 * builds are held against the CLK2 that the chosen words give.
 */
#include "chip/FindFineDividers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "ExhaustiveSearch.h"
#include "SampledWalk.h"
#include "chip/Ics307.h"
#include "chip/ProgrammingWord.h"
#include "chip/FindDividers.h"
#include "chip/TunedRequest.h"

namespace ics307 {
namespace {

double Clk2(const DividerSetting& s, double referenceKHz) {
  return chip::Clk2KHz(referenceKHz, s.Vdw, s.Rdw, s.DividerCode);
}

// Legal restates the chip's limits by hand: RDW 1..127, VDW 4..511, divider code 0..7, a
// phase-detector input of reference / (RDW + 2) above 200 kHz, and a VCO in range.
bool Legal(const DividerSetting& s, double referenceKHz) {
  return s.Rdw >= 1 && s.Rdw <= 127 && s.Vdw >= 4 && s.Vdw <= 511 && s.DividerCode >= 0 &&
         s.DividerCode <= 7 && referenceKHz / (s.Rdw + 2) > 200.0 &&
         chip::VcoInRange(chip::VcoKHz(referenceKHz, s.Vdw, s.Rdw));
}

// Every legal setting whose error equals the chosen one's, found by brute force.
std::vector<DividerSetting> EquallyClose(int requestHz, double referenceKHz, double errorKHz) {
  std::vector<DividerSetting> ties;
  for (int rdw = 1; rdw <= 127; ++rdw) {
    for (int vdw = 4; vdw <= 511; ++vdw) {
      for (int code = 0; code < 8; ++code) {
        const DividerSetting s{code, vdw, rdw, chip::VcoKHz(referenceKHz, vdw, rdw), 0.0};
        // Exact equality works here because the same FineErrorKHz expression is evaluated for the
        // chosen setting and for each candidate.
        if (Legal(s, referenceKHz) && reference::FineErrorKHz(s, requestHz, referenceKHz) == errorKHz) {
          ties.push_back(s);
        }
      }
    }
  }
  return ties;
}

// Requests that many settings hit exactly: the tie rule alone decides.
class FineTieRule : public testing::TestWithParam<int> {};

TEST_P(FineTieRule, SmallestRdwThenLargestVdwThenSmallestCode) {
  const int requestHz = GetParam();
  const DividerSetting chosen = FindFineDividers(requestHz, 20000.0);
  ASSERT_TRUE(Legal(chosen, 20000.0));
  const double error = reference::FineErrorKHz(chosen, requestHz, 20000.0);
  const std::vector<DividerSetting> ties = EquallyClose(requestHz, 20000.0, error);
  // Without at least two equally close settings, the loop below would only compare the chosen
  // setting with itself.
  ASSERT_GE(ties.size(), 2u) << "a request for the tie rule needs several equally close settings";
  for (const DividerSetting& other : ties) {
    SCOPED_TRACE("rdw " + std::to_string(other.Rdw) + " vdw " + std::to_string(other.Vdw) +
                 " code " + std::to_string(other.DividerCode));
    // Each tie is checked in order: a larger RDW ends the check, an equal RDW moves on to VDW, and
    // an equal VDW moves on to the code.
    ASSERT_LE(chosen.Rdw, other.Rdw);
    if (other.Rdw != chosen.Rdw) continue;
    ASSERT_GE(chosen.Vdw, other.Vdw);
    if (other.Vdw != chosen.Vdw) continue;
    ASSERT_LE(chosen.DividerCode, other.DividerCode);
  }
}

INSTANTIATE_TEST_SUITE_P(ExactHits, FineTieRule,
                         testing::Values(3'500'000, 7'000'000, 10'000'000, 12'500'000, 20'000'000,
                                         30'000'000));

TEST(FindFineDividers, ExactHitsOnTheBoardsCrystal) {
  // 7000 kHz: RDW 2 is the smallest that reaches it (VDW + 8 = 14 over 4 x 10).
  const DividerSetting s = FindFineDividers(7'000'000, 20000.0);
  // Expected setting: a 140000 kHz VCO over 20 gives 7000 kHz, written as the bytes 0x38, 0x03,
  // 0x02.
  EXPECT_EQ(s, (DividerSetting{0, 6, 2, 140000.0, 7000.0}));
  EXPECT_EQ(MakeProgrammingWord(s), (ProgrammingWord{0x38, 0x03, 0x02}));
  // 2750 kHz comes from a 55000 kHz VCO, the lowest legal CLK2 these tests rely on.
  EXPECT_EQ(FindFineDividers(2'750'000, 20000.0), (DividerSetting{0, 14, 14, 55000.0, 2750.0}));
}

struct FallbackRow {
  int requestHz;
  double referenceKHz;
  bool vcoOutOfRange;
  friend void PrintTo(const FallbackRow& row, std::ostream* os) {
    *os << row.requestHz << " Hz on " << row.referenceKHz << " kHz";
  }
};

class FineFallback : public testing::TestWithParam<FallbackRow> {};

// Below 2750 kHz no legal setting reaches the request: the default search's word.
TEST_P(FineFallback, BelowTheLowestLegalClk2TakesTheDefaultWord) {
  // vcoOutOfRange says whether the default word's VCO falls outside range; only the 2749999 Hz row
  // has one inside, at 55000 kHz.
  const auto [hz, reference, vcoOutOfRange] = GetParam();
  const DividerSetting fine = FindFineDividers(hz, reference);
  const DividerSetting standard = FindDividersForHz(hz, reference);
  EXPECT_EQ(fine.DividerCode, standard.DividerCode);
  EXPECT_EQ(fine.Vdw, standard.Vdw);
  EXPECT_EQ(fine.Rdw, standard.Rdw);
  EXPECT_EQ(fine.VcoKHz, standard.VcoKHz);
  EXPECT_EQ(chip::VcoInRange(fine.VcoKHz), !vcoOutOfRange);
  // The fallback's OutputKHz is the word's CLK2 rounded to the nearest Hz and given in kHz, not
  // the default search's 0.1 kHz cut.
  EXPECT_EQ(fine.OutputKHz, static_cast<double>(std::llround(Clk2(fine, reference) * 1000)) / 1000);
}

INSTANTIATE_TEST_SUITE_P(Rows, FineFallback,
                         testing::Values(FallbackRow{2'000'000, 20000.0, true},
                                         FallbackRow{2'017'000, 20000.0, true},
                                         FallbackRow{2'500'500, 20000.0, true},
                                         // The default word lands on 55 MHz exactly.
                                         FallbackRow{2'749'999, 20000.0, false},
                                         FallbackRow{2'000'000, 20000.6, true},
                                         FallbackRow{2'700'000, 19999.4, true}));

TEST(FindFineDividers, FromTheLowestLegalClk2OnEverySettingIsLegal) {
  // Requests step by 997 Hz, and requests.Takes picks which of them are checked, across the
  // nominal crystal, an off-nominal one and two other references.
  constexpr SampledWalk requests{2'750'000, 30'000'000, 997, 1000};
  for (double reference : {20000.0, 20000.6, 5000.0, 27000.0}) {
    for (int hz = 2'750'000; hz <= 30'000'000; hz += 997) {
      if (!requests.Takes(hz)) continue;
      ASSERT_TRUE(Legal(FindFineDividers(hz, reference), reference)) << reference << " " << hz;
    }
  }
}

// Every setting the default search picks from 2750 kHz on is legal, so fine
// tuning is never further off; over the range it comes far closer.
TEST(FindFineDividers, NeverWorseThanTheDefaultAndFarCloserOnAverage) {
  double fineSum = 0.0;
  double defaultSum = 0.0;
  int count = 0;
  for (int request = 2750; request <= 30000; ++request) {
    // Both errors are in kHz for the same request, with fine tuning asked in Hz and the default
    // search in kHz, both measured on the same 20000 kHz reference.
    const double fineError = std::fabs(Clk2(FindFineDividers(request * 1000, 20000.0), 20000.0) - request);
    const double defaultError = std::fabs(Clk2(FindDividers(request), 20000.0) - request);
    ASSERT_LE(fineError, defaultError) << request;
    fineSum += fineError;
    defaultSum += defaultError;
    ++count;
  }
  // These are averages over all 27251 requests: fine tuning must stay under 0.26 kHz, while the
  // default stays above 1.39 kHz.
  EXPECT_LT(fineSum / count, 0.26);  // kHz
  EXPECT_GT(defaultSum / count, 1.39);
}

struct TuneRow {
  int requestHz;
  double referenceKHz;
  const char* requested;
  const char* achieved;
};

class FineTune : public testing::TestWithParam<TuneRow> {};

TEST_P(FineTune, ReadoutsShowTheRequestAndTheAchievedClk2ToTheHz) {
  const TuneRow& row = GetParam();
  // The second field of the reference argument selects fine tuning here, and the default search
  // when false.
  const TunedRequest t = Tune(Hz(row.requestHz), {row.referenceKHz, true});
  EXPECT_EQ(t.setting, FindFineDividers(row.requestHz, row.referenceKHz));
  // The expected strings show the requested readout without trailing zeros, while the achieved one
  // has a leading space and three decimals: 7074500 Hz on 20000 kHz reaches 7074.468 kHz.
  EXPECT_EQ(t.requestedReadout, row.requested);
  EXPECT_EQ(t.achievedReadout, row.achieved);
  // The readout is the exact CLK2 of the words, to the nearest Hz.
  EXPECT_EQ(std::llround(Clk2(t.setting, row.referenceKHz) * 1000),
            std::llround(std::stod(row.achieved) * 1000));
}

// Rows below 2750 kHz come from the fallback: 2017000 Hz reaches 2032.258 kHz, the default
// search's VCO over 20.
INSTANTIATE_TEST_SUITE_P(
    Rows, FineTune,
    testing::Values(TuneRow{7'074'500, 20000.0, "7074.5", " 7074.468"},
                    TuneRow{7'000'000, 20000.0, "7000", " 7000.000"},
                    TuneRow{14'074'000, 20000.0, "14074", " 14074.074"},
                    TuneRow{7'000'000, 20000.6, "7000", " 7000.210"},
                    TuneRow{2'000'000, 20000.0, "2000", " 2000.000"},
                    TuneRow{2'017'000, 20000.0, "2017", " 2032.258"},
                    TuneRow{30'000'000, 20000.6, "30000", " 30000.900"}));

TEST(FindFineDividers, TheDefaultModeIsTheDefaultSearch) {
  for (int request = 2000; request <= 30000; request += 101) {
    // Requests here are whole kHz converted to Hz, and the result must match FindDividers given
    // the kHz value.
    const TunedRequest t = Tune(KHz(request).hz(), {20000.0, false});
    ASSERT_EQ(t.setting, FindDividers(request)) << request;
  }
}

}  // namespace
}  // namespace ics307
