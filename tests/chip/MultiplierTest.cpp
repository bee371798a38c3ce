#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <variant>

#include "chip/Multiplier.h"

namespace ics307 {
namespace {

struct AcceptedRow {
  const char* text;
  int p, q;          // reduced
  const char* kept;  // the settings file's form
  friend void PrintTo(const AcceptedRow& row, std::ostream* os) { *os << row.text; }
};

class MultiplierAccepts : public testing::TestWithParam<AcceptedRow> {};

TEST_P(MultiplierAccepts, AndReducesToLowestTerms) {
  const AcceptedRow& row = GetParam();
  const auto parsed = Multiplier::Parse(row.text);
  ASSERT_TRUE(std::holds_alternative<Multiplier>(parsed)) << std::get<std::string>(parsed);
  const Multiplier& m = std::get<Multiplier>(parsed);
  EXPECT_EQ(m.p(), row.p);
  EXPECT_EQ(m.q(), row.q);
  EXPECT_EQ(m.inverts(), row.p < 0);
  EXPECT_EQ(m.Text(), row.kept);
  // The kept form reads back as the same multiplier.
  EXPECT_EQ(std::get<Multiplier>(Multiplier::Parse(m.Text())), m);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MultiplierAccepts,
    testing::Values(AcceptedRow{"4", 4, 1, "4/1"}, AcceptedRow{"4/1", 4, 1, "4/1"},
                    AcceptedRow{"2/4", 1, 2, "1/2"}, AcceptedRow{"1/2", 1, 2, "1/2"},
                    AcceptedRow{"-1", -1, 1, "-1/1"}, AcceptedRow{"-1/4", -1, 4, "-1/4"},
                    AcceptedRow{"-6/4", -3, 2, "-3/2"}, AcceptedRow{"1000", 1000, 1, "1000/1"},
                    AcceptedRow{"1/1000", 1, 1000, "1/1000"},
                    AcceptedRow{"1000/999", 1000, 999, "1000/999"},
                    AcceptedRow{"-1000/1000", -1, 1, "-1/1"},
                    // Leading zeros, as the request and reference readers take them.
                    AcceptedRow{"0004", 4, 1, "4/1"}, AcceptedRow{"01/004", 1, 4, "1/4"}));

struct RefusedRow {
  std::string text;
  std::string message;
  friend void PrintTo(const RefusedRow& row, std::ostream* os) {
    std::string shown;
    for (char c : row.text.substr(0, 24)) shown += (c > ' ' && c < 0x7F) ? c : '_';
    *os << shown << " (" << row.text.size() << " chars)";
  }
};

const std::string kForm = "[-]P or [-]P/Q, P and Q whole numbers from 1 to 1000";

RefusedRow Refused(std::string text, std::string hint = "") {
  std::string message = "\"" + text + "\" is not a multiplier " + kForm;
  if (!hint.empty()) message += "; write " + hint;
  return {std::move(text), std::move(message)};
}

class MultiplierRefuses : public testing::TestWithParam<RefusedRow> {};

TEST_P(MultiplierRefuses, NamingTheFormExpected) {
  const auto parsed = Multiplier::Parse(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  EXPECT_EQ(std::get<std::string>(parsed), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MultiplierRefuses,
    testing::Values(Refused("+4"), Refused("1/0"), Refused("0"), Refused("-0"), Refused("0/4"),
                    Refused("1001"), Refused("1/1001"), Refused("-1001/2"), Refused("1/-4"),
                    Refused("-1/-4"), Refused("1/+4"), Refused(" 4"), Refused("4 "),
                    Refused("4/ 2"), Refused("4/"), Refused("/4"), Refused("-"), Refused("--4"),
                    Refused("4//2"), Refused("1/2/3"), Refused("4x"), Refused("1e3"),
                    Refused("0x10"), Refused("1/2.5"), Refused("4."), Refused(".5"), Refused("0.0"),
                    // A decimal is told the fraction it means, when one lies within the limits.
                    Refused("0.25", "1/4"), Refused("-0.25", "-1/4"), Refused("2.5", "5/2"),
                    Refused("4.0", "4"), Refused("0.001", "1/1000"), Refused("0.0016", "1/625"),
                    Refused("0.001953125", "1/512"), Refused("0.33300", "333/1000"),
                    Refused("1000.000", "1000"), Refused("0.0001"), Refused("0.3333"),
                    Refused("1000.5"), Refused("0.0009765625"),
                    RefusedRow{"", "the multiplier is empty; write " + kForm},
                    RefusedRow{"1/\x1b[2J", "\"1/\\x1B[2J\" is not a multiplier " + kForm}));

TEST(Multiplier, ALongArgumentDoesNotFloodTheMessage) {
  for (const std::string& text : {std::string(5000, '9'), "0." + std::string(5000, '2'),
                                  std::string(5000, '1') + ".5", "1/" + std::string(5000, '9')}) {
    const auto parsed = Multiplier::Parse(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_LT(std::get<std::string>(parsed).size(), 150u);
    EXPECT_NE(std::get<std::string>(parsed).find(kForm), std::string::npos);
  }
}

TEST(Multiplier, TheDefaultIsOne) {
  EXPECT_EQ(Multiplier(), *Multiplier::Of(1, 1));
  EXPECT_EQ(Multiplier().Text(), "1/1");
  EXPECT_EQ(Multiplier().ShortText(), "1");
  EXPECT_EQ(Multiplier::Of(-3, 6)->ShortText(), "-1/2");
  EXPECT_FALSE(Multiplier::Of(0, 1));
  EXPECT_FALSE(Multiplier::Of(1, 0));
  EXPECT_FALSE(Multiplier::Of(1, -2));
  EXPECT_FALSE(Multiplier::Of(-1001, 1));
  EXPECT_FALSE(Multiplier::Of(std::numeric_limits<int>::min(), 1));
}

}  // namespace
}  // namespace ics307
