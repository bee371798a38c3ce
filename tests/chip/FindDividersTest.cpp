/*
 * Checks FindDividers, which takes a request in kHz, against a table of worked results down to the
 * three programming bytes. It then pins down the tie rule, the truncated output, the divider
 * threshold, and that the same request gives the same setting twice.
 */
#include "chip/FindDividers.h"

#include <gtest/gtest.h>

#include "chip/ProgrammingWord.h"

namespace ics307 {
namespace {

struct WorkedResult {
  int request;
  int code;
  int rdw;
  int vdw;
  double vcoKHz;
  double outputKHz;
  ProgrammingWord bytes;
};

// Names a failing row by its request alone.
void PrintTo(const WorkedResult& w, std::ostream* os) { *os << w.request << " kHz"; }

class FindDividersWorked : public ::testing::TestWithParam<WorkedResult> {};

TEST_P(FindDividersWorked, MatchesTheWorkedTable) {
  const WorkedResult& w = GetParam();
  const DividerSetting s = FindDividers(w.request);
  EXPECT_EQ(s.DividerCode, w.code);
  EXPECT_EQ(s.Rdw, w.rdw);
  EXPECT_EQ(s.Vdw, w.vdw);
  EXPECT_NEAR(s.VcoKHz, w.vcoKHz, 0.01);
  EXPECT_EQ(s.OutputKHz, w.outputKHz);  // exact: the cut lands on the same double
  EXPECT_EQ(MakeProgrammingWord(s), w.bytes);
}

// Each instance is named after its request. The 2017 kHz row shows a request no setting hits,
// answered with the nearest VCO and the cut output 2032.2.
INSTANTIATE_TEST_SUITE_P(
    Table, FindDividersWorked,
    ::testing::Values(
        WorkedResult{2000, 0, 16, 10, 40000.0, 2000.0, {0x38, 0x05, 0x10}},
        WorkedResult{2017, 0, 60, 55, 40645.16, 2032.2, {0x38, 0x1B, 0xBC}},
        WorkedResult{3500, 0, 10, 13, 70000.0, 3500.0, {0x38, 0x06, 0x8A}},
        WorkedResult{7000, 0, 4, 13, 140000.0, 7000.0, {0x38, 0x06, 0x84}},
        WorkedResult{15000, 0, 2, 22, 300000.0, 15000.0, {0x38, 0x0B, 0x02}},
        WorkedResult{15001, 4, 6, 22, 150000.0, 15000.0, {0x3C, 0x0B, 0x06}},
        WorkedResult{30000, 4, 2, 22, 300000.0, 30000.0, {0x3C, 0x0B, 0x02}}),
    [](const auto& row) { return std::to_string(row.param.request); });

TEST(FindDividers, FirstOfEquallyGoodCandidatesWins) {
  // (16, 10), (17, 11), (18, 12) ... all hit 40000 kHz exactly.
  ASSERT_EQ(VcoFrequencyKHz(11, 17), 40000.0);
  // Both asserts guard the premise: if later candidates did not also hit 40000 kHz exactly, the
  // test would no longer show that the first one found is kept.
  ASSERT_EQ(VcoFrequencyKHz(12, 18), 40000.0);
  const DividerSetting s = FindDividers(2000);
  EXPECT_EQ(s.Rdw, 16);
  EXPECT_EQ(s.Vdw, 10);
}

TEST(FindDividers, CutsTheOutputDownNeverRoundsUp) {
  const DividerSetting s = FindDividers(2017);
  EXPECT_GT(s.VcoKHz / 20.0, 2032.25);  // 2032.258..., which rounding would make 2032.3
  EXPECT_EQ(s.OutputKHz, 2032.2);
  // The chosen VCO overshoots 2017 x 20 = 40340 kHz by 305.16 kHz.
  EXPECT_NEAR(s.VcoKHz - 2017 * 20, 305.16, 0.01);
}

TEST(FindDividers, ThresholdIsStrictlyAbove15000) {
  EXPECT_EQ(FindDividers(15000).DividerCode, 0);
  EXPECT_EQ(FindDividers(15001).DividerCode, 4);
  // A request just below the threshold still uses code 0, and its output lands on 15000.0 rather
  // than 14999.
  EXPECT_EQ(FindDividers(14999).OutputKHz, 15000.0);
}

TEST(FindDividers, SameRequestSameSetting) {
  EXPECT_EQ(FindDividers(12345), FindDividers(12345));
}

}  // namespace
}  // namespace ics307
