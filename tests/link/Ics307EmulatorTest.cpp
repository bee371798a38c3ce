/*
 * Drives the emulated chip either by hand or through SendProgrammingWord. The tests check the
 * latched word, its decoded fields, the delivered CLK2, the emulator's clock and line levels, and
 * the protocol faults it records. Clock sets RTS low, sets the data, pauses, raises RTS and pauses
 * again for each bit, with pause lengths chosen by the test. The parameterised rows use these
 * pauses and bit counts to provoke one kind of fault each.
 */
#include "link/Ics307Emulator.h"

#include <gtest/gtest.h>

#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "chip/FindDividers.h"

namespace ics307 {
namespace {

using Kind = ProtocolFault::Kind;

// Clocks `bits` in by hand with the given pauses (ms) around each rise.
void Clock(Ics307Emulator& chip, const std::string& bits, double setupMs, double holdMs) {
  // For each bit, the setup pause lies between the TXD call and the rise of RTS, and the hold
  // pause follows the rise.
  for (char b : bits) {
    ASSERT_TRUE(chip.RTS(0).ok());
    ASSERT_TRUE(chip.TXD(b == '1' ? 1 : 0).ok());
    ASSERT_TRUE(chip.DELAY(setupMs).ok());
    ASSERT_TRUE(chip.RTS(1).ok());
    ASSERT_TRUE(chip.DELAY(holdMs).ok());
  }
}

TEST(Ics307Emulator, LatchesTheWordAndDeliversItsFrequency) {
  Ics307Emulator chip;
  EXPECT_FALSE(chip.Clk2KHz().has_value());
  // FindDividers(3500) builds the word 0x38068A, which the chip latches once.
  ASSERT_TRUE(SendProgrammingWord(chip, FindDividers(3500)).ok());
  EXPECT_TRUE(chip.faults().empty());
  EXPECT_EQ(chip.latchCount(), 1);
  EXPECT_EQ(chip.latchedWord(), 0x38068Au);
  const Ics307Word f = *chip.latchedFields();
  EXPECT_EQ(f.C, 0);
  EXPECT_EQ(f.TTL, 1);
  EXPECT_EQ(f.F, 3);
  EXPECT_EQ(f.S, 0);
  EXPECT_EQ(f.V, 13);
  EXPECT_EQ(f.R, 10);
  EXPECT_DOUBLE_EQ(f.VcoKHz(), 70000.0);
  // These values are in a 10:1 ratio (VCO to CLK1), and CLK2 is half of CLK1.
  EXPECT_DOUBLE_EQ(f.Clk1KHz(), 7000.0);
  EXPECT_DOUBLE_EQ(*chip.Clk2KHz(), 3500.0);
  // A whole transfer has 55 pauses of 0.1 ms, each 100,000 ns, so the clock reads 5,500,000 ns.
  EXPECT_EQ(chip.nowNs(), 55 * 100'000);
  // After the transfer the lines rest with DTR and RTS high and TXD low.
  EXPECT_EQ(chip.levels().dtr, 1);
  EXPECT_EQ(chip.levels().rts, 1);
  EXPECT_EQ(chip.levels().txd, 0);
}

TEST(Ics307Emulator, ShiftsOnlyWhileDtrIsLow) {
  Ics307Emulator chip;
  // The emulator starts with DTR high, so these four rises shift in nothing.
  Clock(chip, "1111", 0.1, 0.1);  // DTR high: the chip ignores the clock
  EXPECT_EQ(chip.bitsShifted(), 0);
  ASSERT_TRUE(chip.DTR(0).ok());
  Clock(chip, std::string(24, '1'), 0.1, 0.1);
  ASSERT_TRUE(chip.DTR(1).ok());
  // The 24 ones are latched when DTR rises.
  EXPECT_EQ(chip.latchedWord(), 0xFFFFFFu);
  EXPECT_TRUE(chip.faults().empty());
}

// One way of clocking in a word (bit count and pause lengths in ms), and the fault kind the chip
// must record first.
struct FaultRow {
  const char* name;
  int bits;
  double setupMs, holdMs;
  Kind expected;
};

// Makes gtest print the row's name instead of its raw bytes.
void PrintTo(const FaultRow& row, std::ostream* os) { *os << row.name; }

class Ics307EmulatorFaults : public ::testing::TestWithParam<FaultRow> {};

TEST_P(Ics307EmulatorFaults, RecordsTheProtocolFault) {
  const FaultRow& row = GetParam();
  Ics307Emulator chip;
  ASSERT_TRUE(chip.DTR(0).ok());
  ASSERT_TRUE(chip.DELAY(0.1).ok());
  std::string bits(static_cast<size_t>(row.bits), '0');
  if (!bits.empty()) bits[0] = '1';  // one data change, right at the start
  Clock(chip, bits, row.setupMs, row.holdMs);
  ASSERT_TRUE(chip.DTR(1).ok());
  ASSERT_FALSE(chip.faults().empty());
  // Only the first recorded fault is checked, and its detail is printed if the check fails.
  EXPECT_EQ(chip.faults().front().kind, row.expected) << chip.faults().front().detail;
}

// Setup rows pause less than 0.1 ms before each rise, the hold row not at all after it, and the
// count rows clock 23, 25 or 0 bits between the fall and rise of DTR. Each instance is named after
// its row.
INSTANTIATE_TEST_SUITE_P(
    Rows, Ics307EmulatorFaults,
    ::testing::Values(FaultRow{"SetupTooShort", 24, 0.05, 0.1, Kind::Setup},
                      FaultRow{"NoSetupAtAll", 24, 0.0, 0.2, Kind::Setup},
                      FaultRow{"HoldTooShort", 24, 0.1, 0.0, Kind::Hold},
                      FaultRow{"TooFewBits", 23, 0.1, 0.1, Kind::BitCount},
                      FaultRow{"TooManyBits", 25, 0.1, 0.1, Kind::BitCount},
                      FaultRow{"NoBits", 0, 0.1, 0.1, Kind::BitCount}),
    [](const auto& row) { return std::string(row.param.name); });

// Alternating bits change TXD on every bit, so 0.1 ms on each side of every rise must satisfy both
// setup and hold.
TEST(Ics307Emulator, ExactlyOnePauseIsEnough) {
  Ics307Emulator chip;
  ASSERT_TRUE(chip.DTR(0).ok());
  Clock(chip, "101010101010101010101010", 0.1, 0.1);
  ASSERT_TRUE(chip.DTR(1).ok());
  EXPECT_TRUE(chip.faults().empty());
}

// Only the TXD case checks that the fault is InvalidArgument.
TEST(Ics307Emulator, RejectsLevelsOtherThanZeroAndOne) {
  Ics307Emulator chip;
  EXPECT_EQ(chip.TXD(2).error().fault, LineFault::InvalidArgument);
  EXPECT_FALSE(chip.RTS(-1).ok());
  EXPECT_FALSE(chip.DELAY(-0.1).ok());
}

// The emulated board's crystal sets its clocks: the same word delivers a
// CLK2 in proportion to the reference.
TEST(Ics307Emulator, ClocksFollowItsReference) {
  Ics307Emulator board;
  // A chip whose reference is 0.6 kHz above the 20000 kHz default.
  Ics307Emulator fast(Ics307Emulator::Levels{}, false, 20000.6);
  EXPECT_EQ(board.referenceKHz(), 20000.0);
  EXPECT_EQ(fast.referenceKHz(), 20000.6);
  ASSERT_TRUE(SendProgrammingWord(board, FindDividers(7000)).ok());
  ASSERT_TRUE(SendProgrammingWord(fast, FindDividers(7000)).ok());
  EXPECT_EQ(*board.Clk2KHz(), 7000.0);
  // 7000 × 20000.6 / 20000 = 7000.21 kHz for the same word.
  EXPECT_DOUBLE_EQ(*fast.Clk2KHz(), 7000.0 * 20000.6 / 20000.0);
  EXPECT_EQ(fast.ReadBack().clk2KHz, fast.Clk2KHz());
  // 7000.21 kHz, cut to 0.1 kHz.
  EXPECT_EQ(fast.ReadBack().clk2TenthsKHz, 70002);
  // On the default reference, CLK2 is exactly 7000 kHz, which is 70000 tenths.
  EXPECT_EQ(board.ReadBack().clk2TenthsKHz, 70000);
}

}  // namespace
}  // namespace ics307
