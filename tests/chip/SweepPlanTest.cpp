/*
 * Checks how sweep steps are read and how SweepPlan lays out or refuses a sweep. ParseStepArgument
 * turns STEP text in kHz into exact Hz or a refusal. SweepPlan::Make builds one pass from FROM to
 * TO under a DialMapping, or refuses with a message, and SmallestMovingStep gives the least step
 * Make takes without fine tuning. The helpers Mapping and Points build a mapping from multiplier
 * and offset text, and list the Hz of every point in a pass.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "chip/DialMapping.h"
#include "chip/StepArgument.h"
#include "chip/SweepPlan.h"

namespace ics307 {
namespace {

// Builds a mapping from the texts the command line would give. A refusal from Make is reported,
// and std::get then throws because the variant holds a string, which ends the test.
DialMapping Mapping(const char* multiplier, const char* offset) {
  const auto made = DialMapping::Make(std::get<Multiplier>(Multiplier::Parse(multiplier)),
                                      std::get<Offset>(Offset::Parse(offset)));
  if (const auto* refusal = std::get_if<std::string>(&made)) ADD_FAILURE() << *refusal;
  return std::get<DialMapping>(made);
}

std::vector<std::int64_t> Points(const SweepPlan& plan) {
  std::vector<std::int64_t> hz;
  // Point is indexed from 0 to pointsPerPass() - 1, and the list holds each point's Hz count.
  for (std::int64_t i = 0; i < plan.pointsPerPass(); ++i) hz.push_back(plan.Point(i).count());
  return hz;
}

// The step as typed: exact Hz, or the start of its refusal.
struct StepRow {
  const char* text;
  std::int64_t hz;  // 0: refused
  const char* message;
  friend void PrintTo(const StepRow& row, std::ostream* os) { *os << '"' << row.text << '"'; }
};

class StepArgumentTable : public testing::TestWithParam<StepRow> {};

TEST_P(StepArgumentTable, ReadsExactHzOrSaysWhy) {
  const StepRow& row = GetParam();
  const auto step = ParseStepArgument(row.text);
  if (row.hz != 0) {
    ASSERT_TRUE(std::holds_alternative<Hz>(step)) << std::get<std::string>(step);
    EXPECT_EQ(std::get<Hz>(step), Hz(row.hz));
  } else {
    ASSERT_TRUE(std::holds_alternative<std::string>(step)) << std::get<Hz>(step).count();
    // rfind from position 0 returns 0 only when the refusal starts with the row's message, so a
    // row may give just the start.
    EXPECT_EQ(std::get<std::string>(step).rfind(row.message, 0), 0u) << std::get<std::string>(step);
  }
}

// STEP is kHz with at most three decimals, read exactly, so 12.345 is 12345 Hz. A fourth decimal
// is refused rather than rounded. 1000000000 kHz, which is 10^12 Hz, is the largest step, and one
// Hz more is too large. Leading zeros are fine, but a sign, an exponent, a trailing blank or a
// point without digits on both sides is not.
INSTANTIATE_TEST_SUITE_P(
    Forms, StepArgumentTable,
    testing::Values(StepRow{"1", 1000, ""}, StepRow{"0.5", 500, ""}, StepRow{"0.001", 1, ""},
                    StepRow{"12.345", 12345, ""}, StepRow{"007", 7000, ""},
                    StepRow{"1000000000", 1000000000000, ""},
                    StepRow{"0", 0, "STEP \"0\" is zero; a sweep needs a step above 0"},
                    StepRow{"0.000", 0, "STEP \"0.000\" is zero"},
                    StepRow{"-1", 0, "STEP \"-1\" is negative; STEP is a size without a sign"},
                    StepRow{"-0.5", 0, "STEP \"-0.5\" is negative"},
                    StepRow{"", 0, "STEP is empty"},
                    StepRow{"0.0005", 0, "STEP \"0.0005\" is not a size in kHz"},
                    StepRow{"1.", 0, "STEP \"1.\" is not"}, StepRow{".5", 0, "STEP \".5\" is not"},
                    StepRow{"+1", 0, "STEP \"+1\" is not"}, StepRow{"1e3", 0, "STEP \"1e3\" is not"},
                    StepRow{"1 ", 0, "STEP \"1 \" is not"},
                    StepRow{"1000000000.001", 0, "STEP \"1000000000.001\" kHz is too large"},
                    StepRow{"99999999999999999999999", 0, "STEP \"99999999999999999999999\" kHz is too large"}));

// One pass: FROM, each whole step towards TO, and TO itself.
struct PassRow {
  const char* name;
  std::int64_t fromHz, toHz, stepHz;
  bool fine;
  std::vector<std::int64_t> points;
  bool partialLast;
  friend void PrintTo(const PassRow& row, std::ostream* os) { *os << row.name; }
};

class SweepPassTable : public testing::TestWithParam<PassRow> {};

TEST_P(SweepPassTable, HasEveryStepAndEndsOnTo) {
  const PassRow& row = GetParam();
  const auto made = SweepPlan::Make(Hz(row.fromHz), Hz(row.toHz), Hz(row.stepHz), DialMapping(), row.fine);
  ASSERT_TRUE(std::holds_alternative<SweepPlan>(made)) << std::get<std::string>(made);
  const SweepPlan& plan = std::get<SweepPlan>(made);
  EXPECT_EQ(Points(plan), row.points);
  EXPECT_EQ(plan.partialLast(), row.partialLast);
  // Whatever the step, the last point is TO itself.
  EXPECT_EQ(plan.Point(plan.pointsPerPass() - 1), Hz(row.toHz));
}

// When the step does not divide the distance, the last step is shorter and partialLast is set:
// 7000 to 7010 kHz by 3 kHz ends with 7009 and then 7010. A step longer than the whole distance
// gives only FROM and TO. FROM equal to TO gives one point and no partial step. With the fine
// flag, steps of 1 or 2 Hz are taken.
INSTANTIATE_TEST_SUITE_P(
    Passes, SweepPassTable,
    testing::Values(
        PassRow{"up", 7000000, 7010000, 5000, false, {7000000, 7005000, 7010000}, false},
        PassRow{"down", 7010000, 7000000, 5000, false, {7010000, 7005000, 7000000}, false},
        PassRow{"up_partial_last", 7000000, 7010000, 3000, false,
                {7000000, 7003000, 7006000, 7009000, 7010000}, true},
        PassRow{"down_partial_last", 7010000, 7000000, 3000, false,
                {7010000, 7007000, 7004000, 7001000, 7000000}, true},
        PassRow{"step_beyond_the_distance", 7000000, 7002000, 5000, false, {7000000, 7002000}, true},
        PassRow{"from_equals_to", 7000000, 7000000, 1000, false, {7000000}, false},
        PassRow{"whole_range", 2000000, 30000000, 14000000, false, {2000000, 16000000, 30000000}, false},
        PassRow{"fraction_of_a_khz_moving_each_step", 7000000, 7003000, 1500, false,
                {7000000, 7001500, 7003000}, false},
        PassRow{"fine_smallest_steps", 7000000, 7000005, 2, true,
                {7000000, 7000002, 7000004, 7000005}, true},
        PassRow{"fine_one_hz_down", 7074003, 7074000, 1, true,
                {7074003, 7074002, 7074001, 7074000}, false}));

// Without --fine the chip is asked for whole kHz: a step that leaves the
// request where it was is refused, with where and the smallest step that
// moves it every time.
struct RefusalRow {
  const char* name;
  const char* multiplier;
  const char* offset;
  std::int64_t fromHz, toHz, stepHz;
  const char* message;  // whole
  std::int64_t smallestHz;
  friend void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }
};

class SweepRefusalTable : public testing::TestWithParam<RefusalRow> {};

TEST_P(SweepRefusalTable, NamesWhereAndTheSmallestStepThatMoves) {
  const RefusalRow& row = GetParam();
  const DialMapping mapping = Mapping(row.multiplier, row.offset);
  const auto made = SweepPlan::Make(Hz(row.fromHz), Hz(row.toHz), Hz(row.stepHz), mapping, false);
  ASSERT_TRUE(std::holds_alternative<std::string>(made));
  EXPECT_EQ(std::get<std::string>(made), row.message);
  // Checks the refusal text word for word, and that SmallestMovingStep is the bound Make keeps:
  // that step is accepted and each smaller whole-Hz step is refused.
  EXPECT_EQ(SweepPlan::SmallestMovingStep(Hz(row.fromHz), Hz(row.toHz), mapping), Hz(row.smallestHz));
  // Smallest: that step is taken, every smaller one refused.
  EXPECT_TRUE(std::holds_alternative<SweepPlan>(
      SweepPlan::Make(Hz(row.fromHz), Hz(row.toHz), Hz(row.smallestHz), mapping, false)));
  // This makes up to 1979 refused calls for a row, and ASSERT ends the test at the first step that
  // is wrongly taken.
  for (std::int64_t step = 1; step < row.smallestHz; ++step) {
    ASSERT_TRUE(std::holds_alternative<std::string>(
        SweepPlan::Make(Hz(row.fromHz), Hz(row.toHz), Hz(step), mapping, false)))
        << step << " Hz";
  }
  // Fine tuning takes the same step.
  EXPECT_TRUE(std::holds_alternative<SweepPlan>(
      SweepPlan::Make(Hz(row.fromHz), Hz(row.toHz), Hz(row.stepHz), mapping, true)));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SweepRefusalTable,
    testing::Values(
        RefusalRow{"half_khz_from_even", "1", "0", 7000000, 7100000, 500,
                   "STEP 0.5 kHz leaves the chip's request unchanged: at 7000.5 kHz it is asked for "
                   "7000 kHz, as at 7000 kHz before; without --fine the chip is asked for whole kHz, "
                   "and the smallest STEP that moves the request at every step of this sweep is 0.995 kHz "
                   "(--fine takes steps down to 0.001 kHz)",
                   995},
        RefusalRow{"one_hz_down", "1", "0", 30000000, 2000000, 1,
                   "STEP 0.001 kHz leaves the chip's request unchanged: at 29999.999 kHz it is asked "
                   "for 30000 kHz, as at 30000 kHz before; without --fine the chip is asked for "
                   "whole kHz, and the smallest STEP that moves the request at every step of this sweep is 1 kHz "
                   "(--fine takes steps down to 0.001 kHz)",
                   1000},
        // A short pass: 0.95 kHz from 7000 reaches every whole kHz to 7010.
        RefusalRow{"short_pass", "1", "0", 7000000, 7010000, 600,
                   "STEP 0.6 kHz leaves the chip's request unchanged: at 7001.2 kHz it is asked for "
                   "7001 kHz, as at 7000.6 kHz before; without --fine the chip is asked for whole "
                   "kHz, and the smallest STEP that moves the request at every step of this sweep is 0.95 kHz "
                   "(--fine takes steps down to 0.001 kHz)",
                   950},
        // CLK2 = dial / 2: a whole kHz of dial moves CLK2 by half a kHz.
        RefusalRow{"half_multiplier", "1/2", "0", 7000000, 7100000, 1000,
                   "STEP 1 kHz leaves the chip's request unchanged: at 7001 kHz it is asked for 3500 "
                   "kHz, as at 7000 kHz before; without --fine the chip is asked for whole kHz, and "
                   "the smallest STEP that moves the request at every step of this sweep is 1.98 kHz (--fine "
                   "takes steps down to 0.001 kHz)",
                   1980},
        // From an odd dial CLK2 starts on a half, and halves go to the even
        // neighbour: 2 kHz of dial asks for 3500, 3502, 3502.
        RefusalRow{"half_multiplier_from_a_half", "1/2", "0", 7001000, 7101000, 2000,
                   "STEP 2 kHz leaves the chip's request unchanged: at 7005 kHz it is asked for 3502 "
                   "kHz, as at 7003 kHz before; without --fine the chip is asked for whole kHz, and "
                   "the smallest STEP that moves the request at every step of this sweep is 1.961 kHz (--fine "
                   "takes steps down to 0.001 kHz)",
                   1961}));

TEST(SweepPlan, DefaultStepsThatMoveEveryTimeAreTakenUnderAMapping) {
  // CLK2 = 4 x (dial - 12 kHz): a quarter kHz of dial is a whole kHz of
  // CLK2; over these 40 steps 0.247 kHz (988 Hz of CLK2) moves it too.
  const DialMapping mapping = Mapping("4", "-12");
  const auto made = SweepPlan::Make(Hz(1000000), Hz(1010000), Hz(250), mapping, false);
  ASSERT_TRUE(std::holds_alternative<SweepPlan>(made)) << std::get<std::string>(made);
  // 10000 Hz in steps of 250 Hz is 40 steps, so there are 41 points counting FROM.
  EXPECT_EQ(std::get<SweepPlan>(made).pointsPerPass(), 41);
  EXPECT_EQ(SweepPlan::SmallestMovingStep(Hz(1000000), Hz(1010000), mapping), Hz(247));
  // One Hz under the smallest moving step is refused.
  EXPECT_TRUE(std::holds_alternative<std::string>(
      SweepPlan::Make(Hz(1000000), Hz(1010000), Hz(246), mapping, false)));
}

// The dial range follows from CLK2 = 4 x (dial - 12 kHz) and the chip's 2000 to 30000 kHz: 4 x
// (512 - 12) is 2000 and 4 x (7512 - 12) is 30000.
TEST(SweepPlan, EndsOutsideTheDialRangeAreRefused) {
  const DialMapping mapping = Mapping("4", "-12");  // dial 512 to 7512 kHz
  for (const auto& [from, to] : {std::pair{Hz(511000), Hz(600000)}, std::pair{Hz(600000), Hz(7513000)}}) {
    // Fine tuning is on, so no step refusal can stand in for the range refusal. In each pair, one
    // end lies 1 kHz outside the range.
    const auto made = SweepPlan::Make(from, to, Hz(1000), mapping, true);
    ASSERT_TRUE(std::holds_alternative<std::string>(made));
    EXPECT_NE(std::get<std::string>(made).find("must lie within 512 to 7512 kHz"), std::string::npos)
        << std::get<std::string>(made);
  }
}

}  // namespace
}  // namespace ics307
