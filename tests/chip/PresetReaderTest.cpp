/*
 * Checks ReadPreset, which turns typed text into a whole-kHz request or names why it cannot. One
 * parameterized test compares each PresetRow's rejection, its accepted state, and either the
 * request or the rounded out-of-range value, and it is instantiated once for accepted rows and
 * once for rejected rows. A seeded run over random byte strings checks that every answer agrees
 * with itself, and a last test reads numbers 100000 characters long.
 */
#include "chip/PresetReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "chip/RequestRange.h"

namespace ics307 {
namespace {

using R = PresetRejection;

// One expectation. The value is compared only on None and OutOfRange rows, so rows with any other
// rejection put 0 there.
struct PresetRow {
  std::string text;
  PresetRejection rejection;
  int value;  // the request when accepted, the rounded number when out of range
};

void PrintTo(const PresetRow& row, std::ostream* os) { *os << '"' << row.text << '"'; }

class ReadPresetTable : public ::testing::TestWithParam<PresetRow> {};

TEST_P(ReadPresetTable, ReadsTheNumberOrNamesTheReason) {
  const PresetRow& row = GetParam();
  const PresetReading r = ReadPreset(row.text);
  EXPECT_EQ(r.rejection, row.rejection);
  EXPECT_EQ(r.accepted(), row.rejection == R::None);
  if (r.accepted()) {
    EXPECT_EQ(*r.request, KHz(row.value));
  }
  if (row.rejection == R::OutOfRange) {
    EXPECT_EQ(r.outOfRangeValue, KHz(row.value));
  }
}

// Halves round to the even neighbour (3501.5 to 3502, 3500.5 to 3500), while anything past the
// half rounds up, however far out the extra digit lies. Rounding comes before the range check, so
// 1999.5 becomes 2000 and is accepted. Blanks, tabs and line feeds may sit among the digits, and
// reading stops at the first character that cannot continue the number, as in "15000abc".
INSTANTIATE_TEST_SUITE_P(
    Accepted, ReadPresetTable,
    ::testing::Values(
        PresetRow{"3500", R::None, 3500}, PresetRow{"7000", R::None, 7000},
        PresetRow{"3500 kHz", R::None, 3500}, PresetRow{"12 000", R::None, 12000},
        PresetRow{"3501.5", R::None, 3502}, PresetRow{"3500.5", R::None, 3500},
        PresetRow{"3500.51", R::None, 3501},
        PresetRow{"3500.500000000000000000001", R::None, 3501},
        PresetRow{"3500.49999", R::None, 3500}, PresetRow{"3500.6", R::None, 3501},
        PresetRow{"3500,7", R::None, 3500},  // "," cannot continue the number
        PresetRow{" \t3\n5 0 0\t", R::None, 3500}, PresetRow{"+3500", R::None, 3500},
        PresetRow{"2000", R::None, kMinRequestKHz.count()},
        PresetRow{"30000", R::None, kMaxRequestKHz.count()},
        PresetRow{"1999.5", R::None, 2000}, PresetRow{"30000.5", R::None, 30000},
        PresetRow{"000000000000000000000000003500", R::None, 3500},
        PresetRow{"3500.", R::None, 3500}, PresetRow{"3 0 0 0 0", R::None, 30000},
        PresetRow{"15000abc", R::None, 15000}, PresetRow{"2000.4999999", R::None, 2000}));

// The range is checked on the rounded number, so 1999.4 is 1999 and out of range. "1e4" reads as 1
// because the e ends the number. Beyond16Bit is chosen when the rounded number leaves
// -32768..32767. 32767.5 rounds to the even 32768 and is beyond, while -32767.5 rounds to -32768
// and is only out of range.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ReadPresetTable,
    ::testing::Values(
        PresetRow{"", R::Empty, 0}, PresetRow{"  \t\n", R::Empty, 0},
        PresetRow{"abc", R::NotANumber, 0}, PresetRow{"kHz 3500", R::NotANumber, 0},
        PresetRow{".", R::NotANumber, 0}, PresetRow{"-", R::NotANumber, 0},
        PresetRow{"+.", R::NotANumber, 0}, PresetRow{",5", R::NotANumber, 0},
        PresetRow{"\r3500", R::NotANumber, 0},  // only blanks, tabs and line feeds are skipped
        PresetRow{"1999", R::OutOfRange, 1999}, PresetRow{"1999.4", R::OutOfRange, 1999},
        PresetRow{"30001", R::OutOfRange, 30001}, PresetRow{"30000.51", R::OutOfRange, 30001},
        PresetRow{"0", R::OutOfRange, 0}, PresetRow{"-3500", R::OutOfRange, -3500},
        PresetRow{".5", R::OutOfRange, 0}, PresetRow{"1e4", R::OutOfRange, 1},
        PresetRow{"32767", R::OutOfRange, 32767}, PresetRow{"-32768", R::OutOfRange, -32768},
        PresetRow{"-32767.5", R::OutOfRange, -32768},
        PresetRow{"32767.5", R::Beyond16Bit, 0}, PresetRow{"32768", R::Beyond16Bit, 0},
        PresetRow{"-32769", R::Beyond16Bit, 0},
        PresetRow{"99999999999999999999999999999", R::Beyond16Bit, 0},
        PresetRow{"-99999999999999999999.9", R::Beyond16Bit, 0}));

TEST(ReadPreset, TakesAnyByteStringAndAnswersConsistently) {
  // A bounded run over random byte strings, weighted towards the characters
  // the reader cares about; the libFuzzer target covers the rest.
  const std::string alphabet = "0123456789 \t\n.+-,eE\r\x80\xff" + std::string(1, '\0');
  // A fixed seed draws the same 20000 strings on every run, so a failure repeats.
  std::mt19937 rng(307);
  for (int i = 0; i < 20000; ++i) {
    std::string text(rng() % 48, '\0');
    for (char& c : text) {
      // One character in four is any byte value. The others come from the alphabet, whose NUL is
      // appended as a separate string because a NUL inside the literal would end it.
      c = (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    }
    const PresetReading r = ReadPreset(text);
    if (r.accepted()) {
      EXPECT_EQ(r.rejection, R::None);
      EXPECT_TRUE(IsValidRequest(*r.request)) << r.request->count();
    } else {
      EXPECT_NE(r.rejection, R::None);
    }
  }
}

// Ten thousand times longer than any fixed-width integer. A 1 after 100000 zeros still lifts
// 3500.5 past the half, so it rounds up to 3501.
TEST(ReadPreset, ReadsAVeryLongNumberWithoutOverflow) {
  EXPECT_EQ(ReadPreset(std::string(100000, '9')).rejection, R::Beyond16Bit);
  EXPECT_EQ(*ReadPreset("3500." + std::string(100000, '0') + "1").request, KHz(3500));
  EXPECT_EQ(*ReadPreset("3500.5" + std::string(100000, '0') + "1").request, KHz(3501));
  EXPECT_EQ(*ReadPreset(std::string(100000, '0') + "2000").request, KHz(2000));
}

}  // namespace
}  // namespace ics307
