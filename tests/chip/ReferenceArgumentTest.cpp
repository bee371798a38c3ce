/*
 * Checks ParseReferenceArgument, which accepts only a plain decimal number of kHz from 5000 to
 * 27000. Accepted rows must give exactly the double of the written value and an empty message.
 * Refused rows must get a short message that quotes the text and names the range, and that says
 * "outside" only when the text was a number out of range.
 */
#include "chip/ReferenceArgument.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ics307 {
namespace {

struct GoodRow {
  const char* text;
  double khz;
  friend void PrintTo(const GoodRow& row, std::ostream* os) { *os << row.text; }
};

class ReferenceArgumentAccepts : public testing::TestWithParam<GoodRow> {};

TEST_P(ReferenceArgumentAccepts, PlainDecimalsWithinTheChipsReferenceInput) {
  const ReferenceArgument r = ParseReferenceArgument(GetParam().text);
  ASSERT_TRUE(r.ok()) << r.message();
  // The comparison is exact: the parsed double must equal the literal's own double, down to
  // 20000.000123456789.
  EXPECT_EQ(r.khz(), GetParam().khz);
  EXPECT_TRUE(r.message().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReferenceArgumentAccepts,
    testing::Values(GoodRow{"20000", 20000.0}, GoodRow{"20000.6", 20000.6},
                    GoodRow{"19999.4", 19999.4}, GoodRow{"5000", 5000.0}, GoodRow{"27000", 27000.0},
                    GoodRow{"27000.000", 27000.0}, GoodRow{"20000.000123456789", 20000.000123456789},
                    GoodRow{"0020000.5", 20000.5}));

struct BadRow {
  std::string text;
  const char* quotedInMessage;
  bool outOfRange;
  friend void PrintTo(const BadRow& row, std::ostream* os) {
    std::string shown;
    // Blanks, control bytes and bytes from 0x7F up all become '_', whether char is signed or not,
    // so odd rows still print readably.
    for (char c : row.text.substr(0, 24)) shown += (c > ' ' && c < 0x7F) ? c : '_';
    *os << shown << " (" << row.text.size() << " chars)";
  }
};

class ReferenceArgumentRejects : public testing::TestWithParam<BadRow> {};

TEST_P(ReferenceArgumentRejects, WithAMessageNamingValueAndRange) {
  const BadRow& row = GetParam();
  const ReferenceArgument r = ParseReferenceArgument(row.text);
  ASSERT_FALSE(r.ok());
  const std::string& m = r.message();
  EXPECT_NE(m.find(row.quotedInMessage), std::string::npos) << m;
  EXPECT_NE(m.find("5000 to 27000 kHz"), std::string::npos) << m;
  EXPECT_EQ(m.find("outside") != std::string::npos, row.outOfRange) << m;
  EXPECT_LT(m.size(), 200u) << "a long argument must not flood the message";
}

// Three hundred nines still fit a double and are out of range, while four hundred exceed it and
// are not a number. Both long texts are cut, and the quote ends in an ellipsis. An exponent, a
// sign, a blank, a comma or a point without digits on both sides is refused as not a number, and
// control bytes are quoted as escapes such as \x1B.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReferenceArgumentRejects,
    testing::Values(
        BadRow{"4999.999", "\"4999.999\"", true}, BadRow{"27000.001", "\"27000.001\"", true},
        BadRow{"0", "\"0\"", true}, BadRow{"2e4", "\"2e4\"", false},
        BadRow{std::string(400, '9'), "...\"", false},  // beyond a double
        BadRow{std::string(300, '9'), "...\"", true},
        BadRow{"", "\"\"", false}, BadRow{"abc", "\"abc\"", false}, BadRow{"-20000", "\"-20000\"", false},
        BadRow{"+20000", "\"+20000\"", false}, BadRow{" 20000", "\" 20000\"", false},
        BadRow{"20000 ", "\"20000 \"", false}, BadRow{"20000.", "\"20000.\"", false},
        BadRow{".5", "\".5\"", false}, BadRow{"20000,6", "\"20000,6\"", false},
        BadRow{"20000kHz", "\"20000kHz\"", false}, BadRow{"inf", "\"inf\"", false},
        BadRow{"nan", "\"nan\"", false}, BadRow{"0x4E20", "\"0x4E20\"", false},
        BadRow{"\x1b[2J", "\"\\x1B[2J\"", false}));

}  // namespace
}  // namespace ics307
