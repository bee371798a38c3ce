#include "chip/Calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chip/Ics307.h"
#include "link/LineTransfer.h"
#include "link/Ics307Emulator.h"

namespace ics307 {
namespace {

struct MeasureRow {
  double trueReferenceKHz;  // the crystal the board really carries
  double assumedKHz;        // what the tool assumed when it set the chip
  int setHz;
  bool fine;
};

class CalibrationFromTheChip : public testing::TestWithParam<MeasureRow> {};

// The chip runs on its true crystal (the emulator); a counter reads its CLK2;
// the calibration recovers the crystal from that one reading.
TEST_P(CalibrationFromTheChip, RecoversTheTrueReference) {
  const MeasureRow& row = GetParam();
  const TuningMode assumed{row.assumedKHz, row.fine};
  Ics307Emulator chip(Ics307Emulator::Levels{}, false, row.trueReferenceKHz);
  const Calibration set = Calibration::FromMeasurement(Hz(row.setHz), 1.0, assumed);
  ASSERT_TRUE(SendProgrammingWord(chip, set.set.setting).ok());
  const double counter = *chip.Clk2KHz();

  const Calibration c = Calibration::FromMeasurement(Hz(row.setHz), counter, assumed);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.set.setting, set.set.setting);
  EXPECT_NEAR(c.referenceKHz, row.trueReferenceKHz, row.trueReferenceKHz * 1e-13);
  // The exact CLK2 of the words on the assumed reference, not the readout.
  const DividerSetting& s = c.set.setting;
  EXPECT_EQ(c.setClk2KHz, chip::Clk2KHz(row.assumedKHz, s.Vdw, s.Rdw, s.DividerCode));

  // With the new reference the readout is what the chip really delivers.
  const TunedRequest again = Tune(Hz(row.setHz), {c.referenceKHz, true});
  ASSERT_TRUE(SendProgrammingWord(chip, again.setting).ok());
  EXPECT_EQ(std::llround(*chip.Clk2KHz() * 1000), std::llround(again.setting.OutputKHz * 1000));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CalibrationFromTheChip,
    testing::Values(MeasureRow{20000.6, 20000.0, 7'000'000, false},  // 30 ppm fast
                    MeasureRow{19999.4, 20000.0, 7'000'000, false},  // 30 ppm slow
                    MeasureRow{20000.6, 20000.0, 3'017'000, false},
                    MeasureRow{20000.6, 20000.0, 7'074'500, true},
                    MeasureRow{19999.4, 20000.6, 29'999'000, true},  // recalibrated
                    MeasureRow{13560.0, 13500.0, 10'000'000, true}));

// 3017 kHz: the words give 3016.949... kHz, cut to 3016.9 in the readout.
// The calibration takes the exact CLK2: a counter that reads exactly that
// leaves the reference where it was, one that reads the readout does not.
TEST(Calibration, UsesTheExactClk2NotTheCutReadout) {
  const TuningMode board{};
  const Calibration exact = Calibration::FromMeasurement(Hz(3'017'000), 60338.983050847455 / 20, board);
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact.set.achievedReadout, " 3016.9");
  EXPECT_EQ(exact.setClk2KHz, chip::Clk2KHz(20000.0, 81, 57, 0));
  EXPECT_NEAR(exact.referenceKHz, 20000.0, 1e-9);
  const Calibration cut = Calibration::FromMeasurement(Hz(3'017'000), 3016.9, board);
  ASSERT_TRUE(cut.ok());
  EXPECT_EQ(cut.referenceKHz, 20000.0 * 3016.9 / exact.setClk2KHz);
  EXPECT_LT(cut.referenceKHz, 19999.9995);
}

struct RefusedRow {
  int setHz;
  double measuredKHz;
  Calibration::Outcome outcome;
};

class CalibrationRefused : public testing::TestWithParam<RefusedRow> {};

TEST_P(CalibrationRefused, SaysWhy) {
  const RefusedRow& row = GetParam();
  const Calibration c = Calibration::FromMeasurement(Hz(row.setHz), row.measuredKHz, TuningMode{});
  EXPECT_FALSE(c.ok());
  EXPECT_EQ(c.outcome, row.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CalibrationRefused,
    testing::Values(
        RefusedRow{7'000'000, 0.0, Calibration::Outcome::MeasuredNotPositive},
        RefusedRow{7'000'000, -7000.0, Calibration::Outcome::MeasuredNotPositive},
        RefusedRow{7'000'000, std::numeric_limits<double>::quiet_NaN(),
                   Calibration::Outcome::MeasuredNotPositive},
        RefusedRow{7'000'000, std::numeric_limits<double>::infinity(),
                   Calibration::Outcome::MeasuredNotPositive},
        // Below 2750 kHz the VCO runs under 55 MHz: the chip may not lock.
        RefusedRow{2'000'000, 2000.06, Calibration::Outcome::VcoOutOfRange},
        // Twice the frequency means a 40 MHz crystal, beyond the chip's input.
        RefusedRow{7'000'000, 14000.0, Calibration::Outcome::ReferenceOutOfRange},
        RefusedRow{7'000'000, 1749.0, Calibration::Outcome::ReferenceOutOfRange}));

TEST(Calibration, TheEndsOfTheReferenceInputAreAccepted) {
  const Calibration low = Calibration::FromMeasurement(Hz(7'000'000), 1750.0, TuningMode{});
  EXPECT_TRUE(low.ok());
  EXPECT_EQ(low.referenceKHz, 5000.0);
  const Calibration high = Calibration::FromMeasurement(Hz(7'000'000), 9450.0, TuningMode{});
  EXPECT_TRUE(high.ok());
  EXPECT_EQ(high.referenceKHz, 27000.0);
}

}  // namespace
}  // namespace ics307
