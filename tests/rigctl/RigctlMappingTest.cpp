// Under a dial mapping, CLK2 = multiplier x (dial + offset), a radio program
// speaks the dial: `F` takes the whole Hz of the mapping's dial range and
// hands them to the target as the dial, `f` and \get_vfo_info read that dial
// back, and \dump_state and \dump_caps declare the dial range, low end first.
// (The target turns the dial into the CLK2 word: EngineRigTargetTest.)
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "SessionTalk.h"
#include "rigctl/DumpCaps.h"
#include "rigctl/DumpState.h"
#include "chip/Multiplier.h"
#include "chip/Offset.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

constexpr const char* kOk = "RPRT 0\n";
constexpr const char* kInvalid = "RPRT -1\n";

DialMapping MappingOf(const char* multiplier, const char* offsetKHz) {
  const auto made = DialMapping::Make(std::get<Multiplier>(Multiplier::Parse(multiplier)),
                                      std::get<Offset>(Offset::Parse(offsetKHz)));
  return std::get<DialMapping>(made);
}

// A 9 MHz IF with the oscillator above the dial: dials 1 Hz to 21 MHz.
DialMapping HighSide() { return MappingOf("1", "9000"); }
// The classic VFO, CLK2 = 9000 kHz - dial: dials 1 Hz to 7 MHz, CLK2 falling.
DialMapping Inverted() { return MappingOf("-1", "-9000"); }
// A quadrature detector with offset tuning, CLK2 = 4 x (dial - 12 kHz):
// dials 512 to 7512 kHz.
DialMapping Times4WithOffset() { return MappingOf("4", "-12"); }
// A divide-by-1000 prescaler after the chip: dials 2 to 30 GHz.
DialMapping Prescaler() { return MappingOf("1/1000", "0"); }

// The row's name, for the test's name.
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

struct MappedRow {
  const char* name;
  DialMapping (*mapping)();
  bool fine;
  std::string input;
  std::string reply;
  std::vector<std::int64_t> dials;  // the Hz the target was handed, in order
  friend void PrintTo(const MappedRow& row, std::ostream* os) {
    *os << row.name << ": " << QuotedText(row.input, 60);
  }
};

class MappedSession : public testing::TestWithParam<MappedRow> {};

TEST_P(MappedSession, TakesAndReadsBackTheDial) {
  const MappedRow& row = GetParam();
  std::vector<Hz> dials;
  for (std::int64_t hz : row.dials) dials.push_back(Hz(hz));
  for (bool bytewise : {false, true}) {
    const Conversation c = Talk(row.input, bytewise, row.mapping(), row.fine);
    EXPECT_EQ(c.reply, row.reply) << (bytewise ? "byte by byte" : "whole");
    EXPECT_EQ(c.dials, dials);
    EXPECT_FALSE(c.close);
  }
}

std::string Ok(const std::string& then = "") { return kOk + then; }

INSTANTIATE_TEST_SUITE_P(
    HighSide, MappedSession,
    testing::Values(
        MappedRow{"Set", HighSide, false, "F 7074000\nf\n", Ok("7074000\n"), {7074000}},
        MappedRow{"Long", HighSide, false, "\\set_freq 7074000\n\\get_freq\n", Ok("7074000\n"),
                  {7074000}},
        MappedRow{"HalfHz", HighSide, false, "F 7074000.5\nf\n", Ok("7074000\n"), {7074000}},
        MappedRow{"HighEnd", HighSide, false, "F 21000000\nf\n", Ok("21000000\n"), {21000000}},
        MappedRow{"AboveHighEnd", HighSide, false, "F 21000001\nf\n", std::string(kInvalid) + "0\n",
                  {}},
        MappedRow{"AboveHighEndFine", HighSide, true, "F 21000001\n", kInvalid, {}},
        // Within the chip's 2..30 MHz, but its CLK2 would be 34 MHz.
        MappedRow{"ChipRangeIsNotTheDialRange", HighSide, false, "F 25000000\n", kInvalid, {}},
        MappedRow{"LowEnd", HighSide, false, "F 1\nf\n", Ok("1\n"), {1}},
        MappedRow{"Zero", HighSide, false, "F 0\n", kInvalid, {}},
        MappedRow{"HalfAHzRoundsToZero", HighSide, false, "F 0.5\n", kInvalid, {}},
        MappedRow{"Negative", HighSide, false, "F -7074000\n", kInvalid, {}},
        MappedRow{"Malformed", HighSide, false, "F 7074kHz\n", kInvalid, {}},
        MappedRow{"Extended", HighSide, false, "+F 7074000\n+f\n",
                  "set_freq: 7074000\nRPRT 0\nget_freq:\nFrequency: 7074000\nRPRT 0\n",
                  {7074000}},
        MappedRow{"ExtendedRefused", HighSide, false, "+F 40000000\n",
                  "set_freq: 40000000\nRPRT -1\n", {}},
        MappedRow{"VfoInfo", HighSide, false, "F 7074000\n\\get_vfo_info VFOA\n",
                  Ok("7074000\nUSB\n3000\n0\n0\n"), {7074000}},
        MappedRow{"VfoInfoExtended", HighSide, false, "F 7074000\n;\\get_vfo_info VFOA\n",
                  Ok("get_vfo_info: VFOA;Freq: 7074000;Mode: USB;Width: 3000;Split: 0;"
                     "SatMode: 0;RPRT 0\n"),
                  {7074000}},
        MappedRow{"WithVfo", HighSide, false, "F VFOA 3573000\nf VFOA\n", Ok("3573000\n"),
                  {3573000}}),
    RowName<MappedRow>);

INSTANTIATE_TEST_SUITE_P(
    Inverted, MappedSession,
    testing::Values(
        MappedRow{"Set", Inverted, false, "F 3573000\nf\n", Ok("3573000\n"), {3573000}},
        MappedRow{"HighEnd", Inverted, false, "F 7000000\nf\n", Ok("7000000\n"), {7000000}},
        MappedRow{"AboveHighEnd", Inverted, false, "F 7000001\n", kInvalid, {}},
        MappedRow{"LowEnd", Inverted, true, "F 1\nf\n", Ok("1\n"), {1}},
        MappedRow{"Zero", Inverted, true, "F 0\n", kInvalid, {}},
        MappedRow{"OneAfterAnother", Inverted, false, "F 3500000 f F 3800000 f\n",
                  Ok("3500000\n") + Ok("3800000\n"), {3500000, 3800000}}),
    RowName<MappedRow>);

INSTANTIATE_TEST_SUITE_P(
    Times4WithOffset, MappedSession,
    testing::Values(
        MappedRow{"Set", Times4WithOffset, false, "F 7074000\nf\n", Ok("7074000\n"), {7074000}},
        MappedRow{"LowEnd", Times4WithOffset, false, "F 512000\nf\n", Ok("512000\n"), {512000}},
        MappedRow{"BelowLowEnd", Times4WithOffset, false, "F 511999\n", kInvalid, {}},
        // Half a Hz goes to the even neighbour before the range is checked.
        MappedRow{"HalfBelowLowEndFine", Times4WithOffset, true, "F 511999.5\nf\n",
                  Ok("512000\n"), {512000}},
        MappedRow{"HighEnd", Times4WithOffset, false, "F 7512000\n", kOk, {7512000}},
        MappedRow{"AboveHighEnd", Times4WithOffset, false, "F 7512001\n", kInvalid, {}},
        MappedRow{"AboveHighEndFine", Times4WithOffset, true, "F 7512000.6\n", kInvalid, {}},
        // Half a kHz past the end: without a mapping the default search takes
        // 30000500 Hz as 30000 kHz, but a mapping takes no dial outside its range.
        MappedRow{"HalfAKHzAboveHighEnd", Times4WithOffset, false, "F 7512500\n", kInvalid, {}},
        MappedRow{"Exponent", Times4WithOffset, false, "F 7.0745e6\nf\n", Ok("7074500\n"),
                  {7074500}}),
    RowName<MappedRow>);

// Dials far above 2^31 Hz read whole and read back whole.
INSTANTIATE_TEST_SUITE_P(
    Prescaler, MappedSession,
    testing::Values(
        MappedRow{"Set", Prescaler, false, "F 20000000000\nf\n", Ok("20000000000\n"),
                  {20000000000}},
        MappedRow{"AsHamlibWritesIt", Prescaler, false, "F 10368100000.000000\nf\n",
                  Ok("10368100000\n"), {10368100000}},
        MappedRow{"LowEnd", Prescaler, false, "F 2e9\n", kOk, {2000000000}},
        MappedRow{"BelowLowEnd", Prescaler, false, "F 1999999999\n", kInvalid, {}},
        MappedRow{"HighEnd", Prescaler, true, "F 3e10\nf\n", Ok("30000000000\n"),
                  {30000000000}},
        MappedRow{"AboveHighEnd", Prescaler, false, "F 30000000001\n", kInvalid, {}},
        MappedRow{"FarAbove", Prescaler, false, "F 1e300\n", kInvalid, {}}),
    RowName<MappedRow>);

// What the session declares is the mapping's dial range, low end first.
struct DeclaredRange {
  const char* name;
  DialMapping (*mapping)();
  const char* stateLine;  // the receive range line of \dump_state
  const char* capsLine;   // the range line of \dump_caps
};

class MappedDeclarations : public testing::TestWithParam<DeclaredRange> {};

TEST_P(MappedDeclarations, NameTheDialRangeLowEndFirst) {
  const DeclaredRange& row = GetParam();
  const DialMapping mapping = row.mapping();
  const std::string state = Talk("\\dump_state\n", false, mapping).reply;
  EXPECT_EQ(state, DumpStateReply(mapping));
  // The block is today's with its receive range line alone changed.
  std::string expected = DumpStateReply();
  const std::string identityLine = "2000000.000000 30000000.000000 ";
  ASSERT_NE(expected.find(identityLine), std::string::npos);
  expected.replace(expected.find(identityLine), identityLine.size(), row.stateLine);
  EXPECT_EQ(state, expected);

  const std::string caps = Talk("\\dump_caps\n", false, mapping).reply;
  std::string expectedCaps = std::string(DumpCapsText()) + kOk;
  const std::string identityCaps = "\t2000000 Hz - 30000000 Hz\n";
  ASSERT_NE(expectedCaps.find(identityCaps), std::string::npos);
  expectedCaps.replace(expectedCaps.find(identityCaps), identityCaps.size(), row.capsLine);
  EXPECT_EQ(caps, expectedCaps);
}

INSTANTIATE_TEST_SUITE_P(
    Mappings, MappedDeclarations,
    testing::Values(
        DeclaredRange{"HighSide", HighSide, "1.000000 21000000.000000 ", "\t1 Hz - 21000000 Hz\n"},
        DeclaredRange{"Inverted", Inverted, "1.000000 7000000.000000 ", "\t1 Hz - 7000000 Hz\n"},
        DeclaredRange{"Times4WithOffset", Times4WithOffset, "512000.000000 7512000.000000 ",
                      "\t512000 Hz - 7512000 Hz\n"},
        DeclaredRange{"Prescaler", Prescaler, "2000000000.000000 30000000000.000000 ",
                      "\t2000000000 Hz - 30000000000 Hz\n"}),
    RowName<DeclaredRange>);

// The identity declares and takes exactly what it always has.
TEST(MappedDeclarations, TheIdentityIsTodaysReplyByteForByte) {
  EXPECT_EQ(DumpStateReply(DialMapping()), DumpStateReply());
  EXPECT_EQ(DumpCapsText(DialMapping()), DumpCapsText());
  const std::string input = "\\dump_state\n\\dump_caps\nF 1999500\nf\nF 30000500\nF 30000501\n";
  const Conversation c = Talk(input, false, DialMapping());
  EXPECT_EQ(c.reply, DumpStateReply() + std::string(DumpCapsText()) + kOk + kOk + "1999500\n" +
                         kOk + kInvalid);
}

}  // namespace
}  // namespace ics307
