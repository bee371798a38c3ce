#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <variant>

#include "chip/Ics307.h"
#include "chip/ProgrammingWord.h"
#include "chip/DialMapping.h"
#include "chip/ReadoutText.h"
#include "chip/RequestRange.h"
#include "chip/TunedDial.h"
#include "chip/TunedRequest.h"

namespace ics307 {
namespace {

DialMapping Mapping(const char* multiplier, const char* offset) {
  const auto made = DialMapping::Make(std::get<Multiplier>(Multiplier::Parse(multiplier)),
                                      std::get<Offset>(Offset::Parse(offset)));
  if (const auto* refusal = std::get_if<std::string>(&made)) ADD_FAILURE() << *refusal;
  return std::get<DialMapping>(made);
}

std::string Refusal(const DialMapping& mapping, std::int64_t dialHz, bool fine) {
  const auto request = mapping.Clk2Request(Hz(dialHz), fine);
  if (std::holds_alternative<Hz>(request)) return "accepted";
  return std::get<std::string>(request);
}

// The ways a radio uses the chip as its oscillator, CLK2 = multiplier x
// (dial + offset), each with its dial range, one dial's CLK2 requests, the
// dial just outside each end, and a dial whose CLK2 the chip meets exactly.
struct MappingRow {
  const char* name;
  const char* multiplier;
  const char* offset;
  const char* formula;
  // The dial range: exact bounds as numerator / denominator Hz, then the ends.
  std::int64_t exactLowNum, exactLowDen, exactHighNum, exactHighDen;
  std::int64_t lowHz, highHz;
  int lowKHz, highKHz;
  // One dial and its exact CLK2 (numerator / denominator Hz), requested as
  // whole kHz by the default search and as whole Hz in fine tuning.
  std::int64_t dialHz;
  std::int64_t clk2Num, clk2Den;
  int defaultRequestKHz;
  std::int64_t fineRequestHz;
  // The refusals just below and just above the range.
  const char* belowMessage;
  const char* aboveMessage;
  // A dial whose CLK2 is a whole kHz the chip hits exactly on the board's crystal.
  std::int64_t exactHitDialHz;
  friend void PrintTo(const MappingRow& row, std::ostream* os) { *os << row.name; }
};

class DialMappingTable : public testing::TestWithParam<MappingRow> {};

TEST_P(DialMappingTable, FormulaAndRange) {
  const MappingRow& row = GetParam();
  const DialMapping mapping = Mapping(row.multiplier, row.offset);
  EXPECT_FALSE(mapping.identity());
  EXPECT_EQ(mapping.Formula(), row.formula);
  const DialRange& range = mapping.range();
  EXPECT_EQ(range.exactLow, ExactHz::Ratio(row.exactLowNum, row.exactLowDen));
  EXPECT_EQ(range.exactHigh, ExactHz::Ratio(row.exactHighNum, row.exactHighDen));
  EXPECT_EQ(range.lowHz, Hz(row.lowHz));
  EXPECT_EQ(range.highHz, Hz(row.highHz));
  EXPECT_EQ(range.lowKHz, KHz(row.lowKHz));
  EXPECT_EQ(range.highKHz, KHz(row.highKHz));
}

TEST_P(DialMappingTable, EndsAreTakenAndTheDialJustOutsideIsRefused) {
  const MappingRow& row = GetParam();
  const DialMapping mapping = Mapping(row.multiplier, row.offset);
  for (bool fine : {false, true}) {
    SCOPED_TRACE(fine ? "fine" : "default");
    for (std::int64_t end : {row.lowHz, row.highHz, row.lowKHz * std::int64_t{1000},
                             row.highKHz * std::int64_t{1000}}) {
      const auto request = mapping.Clk2Request(Hz(end), fine);
      ASSERT_TRUE(std::holds_alternative<Hz>(request))
          << end << " Hz: " << std::get<std::string>(request);
      EXPECT_TRUE(IsValidRequest(RoundedToKHz(std::get<Hz>(request)))) << end << " Hz";
    }
    EXPECT_EQ(Refusal(mapping, row.lowHz - 1, fine), row.belowMessage);
    EXPECT_EQ(Refusal(mapping, row.highHz + 1, fine), row.aboveMessage);
    // The slider's ends are the first whole kHz inside: one kHz further is out.
    EXPECT_NE(Refusal(mapping, (row.lowKHz - 1) * std::int64_t{1000}, fine), "accepted");
    EXPECT_NE(Refusal(mapping, (row.highKHz + 1) * std::int64_t{1000}, fine), "accepted");
  }
}

TEST_P(DialMappingTable, ADialProgramsTheWordOfItsClk2Request) {
  const MappingRow& row = GetParam();
  const DialMapping mapping = Mapping(row.multiplier, row.offset);
  EXPECT_EQ(mapping.Clk2(Hz(row.dialHz)), ExactHz::Ratio(row.clk2Num, row.clk2Den));
  struct Case {
    TuningMode mode;
    std::int64_t requestHz;
  };
  for (const Case& c :
       {Case{TuningMode{}, row.defaultRequestKHz * std::int64_t{1000}},
        Case{TuningMode{chip::kReferenceKHz, true}, row.fineRequestHz},
        Case{TuningMode{20000.6, false}, row.defaultRequestKHz * std::int64_t{1000}},
        Case{TuningMode{20000.6, true}, row.fineRequestHz}}) {
    SCOPED_TRACE(std::string(c.mode.fine ? "fine" : "default") + " on " +
                 std::to_string(c.mode.referenceKHz));
    const auto tuned = TuneDial(Hz(row.dialHz), mapping, c.mode);
    ASSERT_TRUE(std::holds_alternative<TunedDial>(tuned)) << std::get<std::string>(tuned);
    const TunedDial& t = std::get<TunedDial>(tuned);
    EXPECT_EQ(t.clk2.requestHz, Hz(c.requestHz));
    // The word the unmapped search gives for that CLK2 request.
    const TunedRequest unmapped = Tune(Hz(c.requestHz), c.mode);
    EXPECT_EQ(HexBytes(MakeProgrammingWord(t.clk2.setting)),
              HexBytes(MakeProgrammingWord(unmapped.setting)));
    EXPECT_EQ(t.clk2.achievedReadout, unmapped.achievedReadout);
    EXPECT_EQ(t.requestedReadout, KHzText(Hz(row.dialHz)));
  }
}

// Dial to CLK2 and back through the chip: where the chip meets the CLK2
// exactly, the achieved dial is the requested one, to the last fraction.
TEST_P(DialMappingTable, RoundTripThroughAnExactHitIsExact) {
  const MappingRow& row = GetParam();
  const DialMapping mapping = Mapping(row.multiplier, row.offset);
  for (bool fine : {false, true}) {
    SCOPED_TRACE(fine ? "fine" : "default");
    const auto tuned =
        TuneDial(Hz(row.exactHitDialHz), mapping, TuningMode{chip::kReferenceKHz, fine});
    ASSERT_TRUE(std::holds_alternative<TunedDial>(tuned)) << std::get<std::string>(tuned);
    const TunedDial& t = std::get<TunedDial>(tuned);
    ASSERT_EQ(mapping.Clk2(Hz(row.exactHitDialHz)), ExactHz(t.clk2.requestHz));
    ASSERT_EQ(chip::Clk2KHz(chip::kReferenceKHz, t.clk2.setting.Vdw, t.clk2.setting.Rdw,
                            t.clk2.setting.DividerCode) *
                  1000.0,
              static_cast<double>(t.clk2.requestHz.count()))
        << "not an exact hit";
    EXPECT_EQ(t.achievedDial, ExactHz(Hz(row.exactHitDialHz)));
    EXPECT_EQ(t.achievedReadout, (fine ? FineAchievedReadoutText(Hz(row.exactHitDialHz))
                                       : " " + KHzText(Hz(row.exactHitDialHz))));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Radios, DialMappingTable,
    testing::Values(
        // A superhet's local oscillator 9 MHz above the dial.
        MappingRow{"HighSide",
                   "1",
                   "9000",
                   "CLK2 = dial + 9000 kHz",
                   -7'000'000,
                   1,
                   21'000'000,
                   1,
                   1,
                   21'000'000,
                   1,
                   21'000,
                   7'074'500,
                   16'074'500,
                   1,
                   16'074,
                   16'074'500,
                   "dial 0 kHz lies outside the dial range 0.001 to 21000 kHz: it would need CLK2 "
                   "9000 kHz, but a dial must lie above 0 kHz",
                   "dial 21000.001 kHz lies outside the dial range 0.001 to 21000 kHz: it would "
                   "need CLK2 30000.001 kHz, outside the chip's 2000 to 30000 kHz",
                   1'000'000},
        // ... and 9 MHz below it.
        MappingRow{"LowSide",
                   "1",
                   "-9000",
                   "CLK2 = dial - 9000 kHz",
                   11'000'000,
                   1,
                   39'000'000,
                   1,
                   11'000'000,
                   39'000'000,
                   11'000,
                   39'000,
                   14'075'500,
                   5'075'500,
                   1,
                   5'076,
                   5'075'500,
                   "dial 10999.999 kHz lies outside the dial range 11000 to 39000 kHz: it would "
                   "need CLK2 1999.999 kHz, outside the chip's 2000 to 30000 kHz",
                   "dial 39000.001 kHz lies outside the dial range 11000 to 39000 kHz: it would "
                   "need CLK2 30000.001 kHz, outside the chip's 2000 to 30000 kHz",
                   19'000'000},
        // The inverted VFO: 80 m from a 5.0-5.5 MHz VFO and a 9 MHz IF; CLK2 falls as the dial
        // rises.
        MappingRow{"Inverted",
                   "-1",
                   "-9000",
                   "CLK2 = 9000 kHz - dial",
                   -21'000'000,
                   1,
                   7'000'000,
                   1,
                   1,
                   7'000'000,
                   1,
                   7'000,
                   3'574'500,
                   5'425'500,
                   1,
                   5'426,
                   5'425'500,
                   "dial 0 kHz lies outside the dial range 0.001 to 7000 kHz: it would need CLK2 "
                   "9000 kHz, but a dial must lie above 0 kHz",
                   "dial 7000.001 kHz lies outside the dial range 0.001 to 7000 kHz: it would need "
                   "CLK2 1999.999 kHz, outside the chip's 2000 to 30000 kHz",
                   4'000'000},
        // A quadrature detector behind a divide-by-4 counter, tuned 12 kHz off.
        MappingRow{"TimesFourWithOffset",
                   "4",
                   "-12",
                   "CLK2 = 4 x (dial - 12 kHz)",
                   512'000,
                   1,
                   7'512'000,
                   1,
                   512'000,
                   7'512'000,
                   512,
                   7'512,
                   7'074'125,
                   28'248'500,
                   1,
                   28'248,
                   28'248'500,
                   "dial 511.999 kHz lies outside the dial range 512 to 7512 kHz: it would need "
                   "CLK2 1999.996 kHz, outside the chip's 2000 to 30000 kHz",
                   "dial 7512.001 kHz lies outside the dial range 512 to 7512 kHz: it would need "
                   "CLK2 30000.004 kHz, outside the chip's 2000 to 30000 kHz",
                   2'512'000},
        // A doubler after the chip: CLK2 is half the dial, to half a hertz.
        MappingRow{"Half",
                   "1/2",
                   "0",
                   "CLK2 = 1/2 x dial",
                   4'000'000,
                   1,
                   60'000'000,
                   1,
                   4'000'000,
                   60'000'000,
                   4'000,
                   60'000,
                   7'075'001,
                   7'075'001,
                   2,
                   3'538,
                   3'537'500,
                   "dial 3999.999 kHz lies outside the dial range 4000 to 60000 kHz: it would need "
                   "CLK2 about 1999.999 kHz, outside the chip's 2000 to 30000 kHz",
                   "dial 60000.001 kHz lies outside the dial range 4000 to 60000 kHz: it would "
                   "need CLK2 about 30000.001 kHz, outside the chip's 2000 to 30000 kHz",
                   20'000'000},
        // Thirds of a hertz, and ends between whole kHz.
        MappingRow{"TwoThirdsWithOffset",
                   "2/3",
                   "1.5",
                   "CLK2 = 2/3 x (dial + 1.5 kHz)",
                   2'998'500,
                   1,
                   44'998'500,
                   1,
                   2'998'500,
                   44'998'500,
                   2'999,
                   44'998,
                   7'000'001,
                   14'003'002,
                   3,
                   4'668,
                   4'667'667,
                   "dial 2998.499 kHz lies outside the dial range 2998.5 to 44998.5 kHz: it would "
                   "need CLK2 about 1999.999 kHz, outside the chip's 2000 to 30000 kHz",
                   "dial 44998.501 kHz lies outside the dial range 2998.5 to 44998.5 kHz: it "
                   "would need CLK2 about 30000.001 kHz, outside the chip's 2000 to 30000 kHz",
                   14'998'500}),
    [](const testing::TestParamInfo<MappingRow>& row) { return std::string(row.param.name); });

// The rounding of the exact CLK2 into a request: halves of a kHz go to the
// even kHz, halves of a Hz to the even Hz, thirds to the nearer side.
struct RoundingRow {
  const char* multiplier;
  const char* offset;
  std::int64_t dialHz;
  int defaultRequestKHz;
  std::int64_t fineRequestHz;
  friend void PrintTo(const RoundingRow& r, std::ostream* os) {
    *os << r.multiplier << " x (" << r.dialHz << " Hz + " << r.offset << " kHz)";
  }
};

class DialMappingRounding : public testing::TestWithParam<RoundingRow> {};

TEST_P(DialMappingRounding, ToTheNearestWithHalvesToEven) {
  const RoundingRow& r = GetParam();
  const DialMapping mapping = Mapping(r.multiplier, r.offset);
  EXPECT_EQ(mapping.Clk2Request(Hz(r.dialHz), false),
            (std::variant<Hz, std::string>(KHz(r.defaultRequestKHz).hz())));
  EXPECT_EQ(mapping.Clk2Request(Hz(r.dialHz), true),
            (std::variant<Hz, std::string>(Hz(r.fineRequestHz))));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialMappingRounding,
    testing::Values(
        RoundingRow{"4", "0", 7'074'500, 28'298, 28'298'000},  // F 7074500 at 4 x dial
        RoundingRow{"1", "0.5", 7'074'000, 7'074, 7'074'500},  // a half kHz: to the even 7074
        RoundingRow{"1", "0.5", 7'075'000, 7'076, 7'075'500},  // ... and to the even 7076
        RoundingRow{"1/2", "0", 7'073'000, 3'536, 3'536'500},
        RoundingRow{"1/2", "0", 7'075'000, 3'538, 3'537'500},
        RoundingRow{"1/2", "0", 7'074'001, 3'537, 3'537'000},  // a half Hz: to the even 3537000
        RoundingRow{"1/2", "0", 7'074'003, 3'537, 3'537'002},  // ... and to the even 3537002
        RoundingRow{"-1/2", "-30000", 14'150'999, 7'925, 7'924'500},  // 7924500.5 Hz
        RoundingRow{"1/3", "0", 10'000'000, 3'333, 3'333'333},        // 3333333 1/3 Hz
        RoundingRow{"1/3", "0", 10'000'001, 3'333, 3'333'334},        // 3333333 2/3 Hz
        RoundingRow{"1/3", "0", 10'501'499, 3'500, 3'500'500},        // 3500499 2/3 Hz
        RoundingRow{"1/3", "0", 10'501'500, 3'500, 3'500'500},  // 3500500 Hz: a half kHz, to even
        RoundingRow{"1/3", "0", 10'501'501, 3'501, 3'500'500},  // 3500500 1/3 Hz: past the half
        RoundingRow{"1/3", "0", 10'504'500, 3'502, 3'501'500},
        RoundingRow{"-2/3", "-12000", 2'000'000, 6'667, 6'666'667}));  // 6666666 2/3 Hz

// Whether an exact CLK2 lies on a step of its readout: a multiple of 0.1 kHz
// (the cut) or a half Hz (fine tuning's rounding). There the double
// arithmetic of the CLK2 readouts may land on either side.
bool OnAReadoutStep(const ExactHz& clk2, bool fine) {
  if (fine) return clk2.denominator() == 2;
  return clk2.IsWholeHz() && clk2.Floor().count() % 100 == 0;
}

// Under the identity every dial is its CLK2. On the board's crystal the
// exact dial readouts agree with the CLK2 readouts the program has always
// shown, over the whole range. On a calibrated reference those come from
// double arithmetic, and where the exact CLK2 lies right on a readout step
// they may show the step below (30000.9 kHz as " 30000.8"); the exact dial
// readout differs there and nowhere else.
TEST(DialMapping, TheIdentityChangesNothing) {
  const DialMapping identity;
  EXPECT_TRUE(identity.identity());
  EXPECT_EQ(identity.Formula(), "CLK2 = dial");
  EXPECT_EQ(identity.range().lowKHz, kMinRequestKHz);
  EXPECT_EQ(identity.range().highKHz, kMaxRequestKHz);
  EXPECT_EQ(identity.range().lowHz, kMinRequestKHz.hz());
  EXPECT_EQ(identity.range().highHz, kMaxRequestKHz.hz());
  EXPECT_EQ(std::get<DialMapping>(DialMapping::Make(Multiplier(), Offset())).range(),
            identity.range());
  for (const TuningMode mode :
       {TuningMode{}, TuningMode{chip::kReferenceKHz, true}, TuningMode{20000.6, false},
        TuningMode{19999.4, false}, TuningMode{20000.6, true}, TuningMode{19999.4, true}}) {
    SCOPED_TRACE(std::string(mode.fine ? "fine" : "default") + " on " +
                 std::to_string(mode.referenceKHz));
    const bool board = mode.referenceKHz == chip::kReferenceKHz;
    // Fine tuning in steps of 7 kHz + 1 Hz to keep the search's time down.
    const int step = mode.fine ? 7001 : 1000;
    for (int hz = kMinRequestHz.count(); hz <= kMaxRequestHz.count(); hz += step) {
      const TunedRequest plain = Tune(Hz(hz), mode);
      const auto tuned = TuneDial(Hz(hz), identity, mode);
      ASSERT_TRUE(std::holds_alternative<TunedDial>(tuned)) << hz;
      const TunedDial& t = std::get<TunedDial>(tuned);
      ASSERT_EQ(t.clk2.setting, plain.setting) << hz;
      ASSERT_EQ(t.requestedReadout, plain.requestedReadout) << hz;
      if (t.achievedReadout == plain.achievedReadout) continue;
      ASSERT_FALSE(board || !OnAReadoutStep(t.achievedDial, mode.fine))
          << hz << " Hz: dial" << t.achievedReadout << ", CLK2" << plain.achievedReadout;
    }
  }
}

// The achieved dial worked out again in plain 64-bit fractions, for
// references of a few decimals: dial = 1000 x reference x (VDW + 8) x Q /
// ((RDW + 2) x output divider x P) - offset.
struct Reference {
  std::int64_t numerator, denominator;  // kHz
  double Khz() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
};

ExactHz DialByFractions(const DividerSetting& s, Reference ref, const DialMapping& m) {
  const std::int64_t words = s.Vdw + 8;
  const std::int64_t dividers = (s.Rdw + 2) * chip::OutputDividerForCode(s.DividerCode);
  const std::int64_t p = m.multiplier().p(), q = m.multiplier().q();
  return ExactHz::Ratio(
      1000 * ref.numerator * words * q - m.offset().hz().count() * ref.denominator * dividers * p,
      ref.denominator * dividers * p);
}

TEST_P(DialMappingTable, TheAchievedDialIsExact) {
  const MappingRow& row = GetParam();
  const DialMapping mapping = Mapping(row.multiplier, row.offset);
  for (const Reference ref :
       {Reference{20000, 1}, Reference{40001, 2}, Reference{10001, 2}, Reference{27000, 1},
        Reference{200006, 10}, Reference{199994, 10}, Reference{20000125, 1000}}) {
    for (bool fine : {false, true}) {
      const TuningMode mode{ref.Khz(), fine};
      SCOPED_TRACE(std::string(fine ? "fine" : "default") + " on " +
                   std::to_string(mode.referenceKHz));
      const std::int64_t step = (row.highHz - row.lowHz) / 37 + 1;
      for (std::int64_t dial = row.lowHz; dial <= row.highHz; dial += step) {
        const TunedDial t = std::get<TunedDial>(TuneDial(Hz(dial), mapping, mode));
        ASSERT_EQ(t.achievedDial, DialByFractions(t.clk2.setting, ref, mapping)) << dial;
      }
    }
  }
}

// A calibrated reference counts as the decimal it was given as and is
// stored as, not as its double's binary neighbour: on 20000.6 kHz (as a
// double 20000.59999999999854...) the words 17 / 3 / code 0 give CLK2 =
// reference / 2 = 10000.3 kHz, and the dial readouts agree with the CLK2
// readout, which has always shown " 10000.3".
TEST(DialMapping, ACalibratedReferenceCountsAsItsDecimal) {
  const TuningMode calibrated{20000.6, false};
  const TunedRequest plain = Tune(Hz(9'985'000), calibrated);
  ASSERT_EQ(plain.setting,
            (DividerSetting{0, 17, 3, plain.setting.VcoKHz, plain.setting.OutputKHz}));
  ASSERT_EQ(plain.achievedReadout, " 10000.3");
  EXPECT_EQ(DialMapping().AchievedDial(plain.setting, 20000.6), ExactHz(Hz(10'000'300)));
  EXPECT_EQ(DialMapping().AchievedDialReadout(plain.setting, calibrated), " 10000.3");
  EXPECT_EQ(Mapping("1", "-9000").AchievedDialReadout(plain.setting, calibrated), " 19000.3");
  EXPECT_EQ(Mapping("1", "9000").AchievedDialReadout(plain.setting, calibrated), " 1000.3");
  // The double arithmetic of the CLK2 readout lands below a step elsewhere:
  // 30000.9 kHz = 20000.6 x 3 / 2 shows as " 30000.8". The dial stays exact.
  const TunedRequest top = Tune(Hz(29'985'000), calibrated);
  ASSERT_EQ(top.achievedReadout, " 30000.8");
  EXPECT_EQ(DialMapping().AchievedDial(top.setting, 20000.6), ExactHz(Hz(30'000'900)));
  EXPECT_EQ(DialMapping().AchievedDialReadout(top.setting, calibrated), " 30000.9");

  // Words 7 / 2 / code 0, CLK2 = reference x 15 / 40: 7500.225 kHz on 20000.6.
  const DividerSetting s{0, 7, 2, 0.0, 0.0};
  const DialMapping times4 = Mapping("4", "0");
  EXPECT_EQ(times4.AchievedDial(s, 20000.6), ExactHz::Ratio(7'500'225, 4));  // 1875056.25 Hz
  EXPECT_EQ(times4.AchievedDialReadout(s, TuningMode{20000.6, false}), " 1875");
  EXPECT_EQ(times4.AchievedDialReadout(s, TuningMode{20000.6, true}), " 1875.056");
  const DialMapping inverted = Mapping("-1", "-9000");
  EXPECT_EQ(inverted.AchievedDial(s, 20000.6), ExactHz(Hz(1'499'775)));
  EXPECT_EQ(inverted.AchievedDialReadout(s, TuningMode{20000.6, false}), " 1499.7");
  EXPECT_EQ(inverted.AchievedDialReadout(s, TuningMode{20000.6, true}), " 1499.775");
  // 20000.000123456789 reads as the double whose shortest decimal is
  // 20000.00012345679; with VDW 511 under 1/1000 x dial its digits times
  // 519 x 1000 pass 64 bits: 1000 x 20000.00012345679 x 519 x 1000 / 40 Hz.
  EXPECT_EQ(
      Mapping("1/1000", "0").AchievedDial(DividerSetting{0, 511, 2, 0.0, 0.0}, 20000.000123456789),
      ExactHz::Mixed(259'500'001'601, 3'407'401, 4'000'000));
}

struct RefusedMappingRow {
  const char* multiplier;
  const char* offset;
  const char* message;
};

TEST(DialMapping, AMappingWithoutAWholeKHzOfDialIsRefused) {
  for (const RefusedMappingRow& row :
       {RefusedMappingRow{"-1", "0",
                          "under CLK2 = -1 x dial no dial above 0 kHz gives a CLK2 "
                          "within the chip's 2000 to 30000 kHz"},
        RefusedMappingRow{"-1", "9000",
                          "under CLK2 = -1 x (dial + 9000 kHz) no dial above 0 kHz "
                          "gives a CLK2 within the chip's 2000 to 30000 kHz"},
        RefusedMappingRow{"1", "30000",
                          "under CLK2 = dial + 30000 kHz no dial above 0 kHz gives "
                          "a CLK2 within the chip's 2000 to 30000 kHz"},
        RefusedMappingRow{"1000", "30000",
                          "under CLK2 = 1000 x (dial + 30000 kHz) no dial above "
                          "0 kHz gives a CLK2 within the chip's 2000 to 30000 kHz"},
        RefusedMappingRow{"1", "29999.5",
                          "under CLK2 = dial + 29999.5 kHz the dials that give a "
                          "CLK2 within the chip's 2000 to 30000 kHz, 0.001 to 0.5 "
                          "kHz, hold no whole kHz"},
        RefusedMappingRow{"-1", "-2000.999",
                          "under CLK2 = 2000.999 kHz - dial the dials that give "
                          "a CLK2 within the chip's 2000 to 30000 kHz, 0.001 to "
                          "0.999 kHz, hold no whole kHz"}}) {
    const auto made = DialMapping::Make(std::get<Multiplier>(Multiplier::Parse(row.multiplier)),
                                        std::get<Offset>(Offset::Parse(row.offset)));
    ASSERT_TRUE(std::holds_alternative<std::string>(made)) << row.multiplier << " " << row.offset;
    EXPECT_EQ(std::get<std::string>(made), row.message);
  }
  // One whole kHz is enough.
  const DialMapping narrow = Mapping("1", "29999");
  EXPECT_EQ(narrow.range().lowKHz, KHz(1));
  EXPECT_EQ(narrow.range().highKHz, KHz(1));
  EXPECT_EQ(narrow.Line(), "mapping: CLK2 = dial + 29999 kHz, dial 0.001 to 1 kHz");
}

TEST(DialMapping, FormulasAndTheLineForStandardError) {
  EXPECT_EQ(Mapping("4", "-12").Line(),
            "mapping: CLK2 = 4 x (dial - 12 kHz), dial 512 to 7512 kHz");
  EXPECT_EQ(Mapping("-1", "-9000").Line(),
            "mapping: CLK2 = 9000 kHz - dial, dial 0.001 to 7000 kHz");
  EXPECT_EQ(Mapping("4", "0").Formula(), "CLK2 = 4 x dial");
  EXPECT_EQ(Mapping("1/3", "-0.125").Formula(), "CLK2 = 1/3 x (dial - 0.125 kHz)");
  EXPECT_EQ(Mapping("-2", "-30000").Formula(), "CLK2 = -2 x (dial - 30000 kHz)");
  EXPECT_EQ(DialMapping().Line(), "mapping: CLK2 = dial, dial 2000 to 30000 kHz");
}

TEST(DialMapping, DialsOfAnySizeAreRefusedSafely) {
  // A prescaler by 1000: dials up to 30 GHz, beyond an int of Hz.
  const DialMapping prescaler = Mapping("1/1000", "-30000");
  EXPECT_EQ(prescaler.range().lowHz, Hz(2'030'000'000));
  EXPECT_EQ(prescaler.range().highHz, Hz(30'030'000'000));
  EXPECT_EQ(prescaler.range().highKHz, KHz(30'030'000));
  EXPECT_EQ(prescaler.Clk2Request(Hz(30'030'000'000), true),
            (std::variant<Hz, std::string>(Hz(30'000'000))));
  const TunedDial top = std::get<TunedDial>(TuneDial(Hz(30'030'000'000), prescaler, TuningMode{}));
  EXPECT_EQ(top.requestedReadout, "30030000");
  EXPECT_EQ(top.achievedReadout, " 30030000");
  EXPECT_EQ(Refusal(prescaler, 30'030'000'001, false),
            "dial 30030000.001 kHz lies outside the dial range 2030000 to 30030000 kHz: it would "
            "need CLK2 about 30000.001 kHz, outside the chip's 2000 to 30000 kHz");
  for (const std::int64_t huge :
       {std::int64_t{1'000'000'000'000'001}, std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min()}) {
    const std::string message = Refusal(prescaler, huge, false);
    EXPECT_NE(message.find("far beyond any CLK2 within the chip's 2000 to 30000 kHz"),
              std::string::npos)
        << message;
  }
  EXPECT_EQ(Refusal(prescaler, -1'000'000'000'000'000, false),
            "dial -1000000000000 kHz lies outside the dial range 2030000 to 30030000 kHz: it "
            "would need CLK2 -1000000030 kHz, outside the chip's 2000 to 30000 kHz");
}

}  // namespace
}  // namespace ics307
