/*
 * Checks the two readers of a request: ParseRequestArgument for whole kHz from 2000 to 30000, and
 * ParseFineRequestArgument for kHz with up to three decimals, held in whole Hz. Each reader has an
 * accepting table, a refusing table, and a loop that runs every value near the range ends through
 * it. The refusing tables share BadRow. A refused result holds zero and a message under 200
 * characters that quotes the text, names the range and says "outside" only for numbers out of
 * range.
 */
#include "chip/RequestArgument.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ics307 {
namespace {

struct GoodRow {
  const char* text;
  int khz;
  friend void PrintTo(const GoodRow& row, std::ostream* os) { *os << row.text; }
};

class RequestArgumentAccepts : public testing::TestWithParam<GoodRow> {};

TEST_P(RequestArgumentAccepts, WholeNumbersInRange) {
  const RequestArgument r = ParseRequestArgument(GetParam().text);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.khz(), KHz(GetParam().khz));
  EXPECT_TRUE(r.message().empty());
}

// Leading zeros are accepted and ignored.
INSTANTIATE_TEST_SUITE_P(Rows, RequestArgumentAccepts,
                         testing::Values(GoodRow{"2000", 2000}, GoodRow{"2001", 2001},
                                         GoodRow{"3500", 3500}, GoodRow{"15000", 15000},
                                         GoodRow{"29999", 29999}, GoodRow{"30000", 30000},
                                         GoodRow{"0007000", 7000}));

struct BadRow {
  std::string text;
  const char* quotedInMessage;  // how the message shows the bad text
  bool outOfRange;              // a number, but not 2000..30000
  // Readable and short in test names: printable characters only, cut at 24.
  friend void PrintTo(const BadRow& row, std::ostream* os) {
    std::string shown;
    for (char c : row.text.substr(0, 24)) shown += (c > ' ' && c < 0x7F) ? c : '_';
    *os << shown << (row.text.size() > 24 ? "..." : "") << " (" << row.text.size() << " chars)";
  }
};

class RequestArgumentRejects : public testing::TestWithParam<BadRow> {};

TEST_P(RequestArgumentRejects, WithAMessageNamingValueAndRange) {
  const BadRow& row = GetParam();
  const RequestArgument r = ParseRequestArgument(row.text);
  ASSERT_FALSE(r.ok());
  // A refused result must carry 0 kHz rather than any partly read value.
  EXPECT_EQ(r.khz(), KHz(0));
  const std::string& m = r.message();
  EXPECT_NE(m.find(row.quotedInMessage), std::string::npos) << m;
  EXPECT_NE(m.find("2000 to 30000 kHz"), std::string::npos) << m;
  EXPECT_EQ(m.find("outside") != std::string::npos, row.outOfRange) << m;
  EXPECT_LT(m.size(), 200u) << "a long argument must not flood the message";
}

// A 26-digit number is still told as out of range rather than as not a number, and its quote is
// only checked to start with nines. Five thousand nines are cut to an ellipsis. The NUL row is
// built with an explicit length so the NUL stays in, and bytes outside printable ASCII are quoted
// as upper-case hex escapes such as \xFF.
INSTANTIATE_TEST_SUITE_P(
    Rows, RequestArgumentRejects,
    testing::Values(
        BadRow{"1999", "\"1999\"", true}, BadRow{"30001", "\"30001\"", true},
        BadRow{"0", "\"0\"", true}, BadRow{"99999999999999999999999999", "\"999", true},
        BadRow{std::string(5000, '9'), "...\"", true},
        BadRow{"-3500", "\"-3500\"", false}, BadRow{"+3500", "\"+3500\"", false},
        BadRow{" 3500", "\" 3500\"", false}, BadRow{"3500 ", "\"3500 \"", false},
        BadRow{"3500kHz", "\"3500kHz\"", false}, BadRow{"3500.0", "\"3500.0\"", false},
        BadRow{"3.5e3", "\"3.5e3\"", false}, BadRow{"0x0DAC", "\"0x0DAC\"", false},
        BadRow{"abc", "\"abc\"", false},
        BadRow{std::string("35\0" "00", 5), "\"35\\x0000\"", false},
        BadRow{"\xff\x1b[2J", "\"\\xFF\\x1B[2J\"", false}));

// Empty text gets its own wording, which still names the range.
TEST(RequestArgument, EmptyTextSaysSo) {
  const RequestArgument r = ParseRequestArgument("");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.message().find("empty"), std::string::npos);
  EXPECT_NE(r.message().find("2000 to 30000 kHz"), std::string::npos);
}

// Every value across and just beyond the range, as text, round-trips or is refused.
TEST(RequestArgument, AgreesWithTheRangeForEveryNumberNearIt) {
  // Each integer from 0 to 31000 is written with to_string. It must be accepted exactly when it
  // lies within 2000..30000, and come back with the same value.
  for (int v = 0; v <= 31000; ++v) {
    const RequestArgument r = ParseRequestArgument(std::to_string(v));
    ASSERT_EQ(r.ok(), v >= 2000 && v <= 30000) << v;
    if (r.ok()) {
      ASSERT_EQ(r.khz(), KHz(v));
    }
  }
}

// ---- fine tuning: kHz with up to three decimals, held in whole Hz ----

struct FineGoodRow {
  const char* text;
  int hz;
  friend void PrintTo(const FineGoodRow& row, std::ostream* os) { *os << row.text; }
};

class FineRequestArgumentAccepts : public testing::TestWithParam<FineGoodRow> {};

TEST_P(FineRequestArgumentAccepts, UpToThreeDecimals) {
  const RequestArgument r = ParseFineRequestArgument(GetParam().text);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.hz(), Hz(GetParam().hz));
  EXPECT_TRUE(r.message().empty());
}

// Whole numbers without decimals are accepted as well as up to three decimals, and 7074.05 is
// 7074050 Hz.
INSTANTIATE_TEST_SUITE_P(
    Rows, FineRequestArgumentAccepts,
    testing::Values(FineGoodRow{"7074.5", 7'074'500}, FineGoodRow{"7074.501", 7'074'501},
                    FineGoodRow{"7074.05", 7'074'050}, FineGoodRow{"2000", 2'000'000},
                    FineGoodRow{"2000.000", 2'000'000}, FineGoodRow{"2000.001", 2'000'001},
                    FineGoodRow{"29999.999", 29'999'999}, FineGoodRow{"30000.000", 30'000'000},
                    FineGoodRow{"0003500.1", 3'500'100}));

class FineRequestArgumentRejects : public testing::TestWithParam<BadRow> {};

TEST_P(FineRequestArgumentRejects, WithAMessageNamingValueAndRange) {
  const BadRow& row = GetParam();
  const RequestArgument r = ParseFineRequestArgument(row.text);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.hz(), Hz(0));
  const std::string& m = r.message();
  EXPECT_NE(m.find(row.quotedInMessage), std::string::npos) << m;
  EXPECT_NE(m.find("2000 to 30000 kHz"), std::string::npos) << m;
  EXPECT_EQ(m.find("outside") != std::string::npos, row.outOfRange) << m;
  // Every refusal that is neither out of range nor empty must name the three-decimal limit. The
  // empty row's message only has to say empty.
  if (!row.outOfRange && !row.text.empty()) {
    EXPECT_NE(m.find("up to three decimals"), std::string::npos) << m;
  }
  EXPECT_LT(m.size(), 200u) << "a long argument must not flood the message";
}

// A fourth decimal is refused rather than rounded, and a point needs digits on both sides.
INSTANTIATE_TEST_SUITE_P(
    Rows, FineRequestArgumentRejects,
    testing::Values(
        BadRow{"1999.999", "\"1999.999\"", true}, BadRow{"30000.001", "\"30000.001\"", true},
        BadRow{"0.5", "\"0.5\"", true}, BadRow{std::string(5000, '9') + ".5", "...\"", true},
        BadRow{"7074.5001", "\"7074.5001\"", false}, BadRow{"7074.", "\"7074.\"", false},
        BadRow{".5", "\".5\"", false}, BadRow{"7074.5.1", "\"7074.5.1\"", false},
        BadRow{"7074,5", "\"7074,5\"", false}, BadRow{"-7000", "\"-7000\"", false},
        BadRow{"+7000", "\"+7000\"", false}, BadRow{" 7000", "\" 7000\"", false},
        BadRow{"7000 ", "\"7000 \"", false}, BadRow{"7e3", "\"7e3\"", false},
        BadRow{"7000.5kHz", "\"7000.5kHz\"", false}, BadRow{"", "empty", false}));

// Every value in Hz steps across the lower end, and a spread to the upper end,
// as text with three decimals, round-trips or is refused.
TEST(FineRequestArgument, AgreesWithTheRangeToTheHz) {
  for (int hz = 1'999'000; hz <= 2'001'000; ++hz) {
    // This writes three decimals with leading zeros. For 1999005 Hz, 1000 + 5 is 1005, and
    // dropping its first digit leaves 005, which gives "1999.005".
    const std::string text = std::to_string(hz / 1000) + "." + std::to_string(1000 + hz % 1000).substr(1);
    const RequestArgument r = ParseFineRequestArgument(text);
    ASSERT_EQ(r.ok(), hz >= 2'000'000) << text;
    if (r.ok()) {
      ASSERT_EQ(r.hz(), Hz(hz)) << text;
    }
  }
  // Steps of 7 Hz from 29990003 hit varied last digits on both sides of 30000 kHz. Only values at
  // or below 30000000 Hz may be accepted.
  for (int hz = 29'990'003; hz <= 30'010'000; hz += 7) {
    const std::string text = std::to_string(hz / 1000) + "." + std::to_string(1000 + hz % 1000).substr(1);
    ASSERT_EQ(ParseFineRequestArgument(text).ok(), hz <= 30'000'000) << text;
  }
}

}  // namespace
}  // namespace ics307
