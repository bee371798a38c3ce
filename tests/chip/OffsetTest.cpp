#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>

#include "chip/Offset.h"

namespace ics307 {
namespace {

struct AcceptedRow {
  const char* text;
  std::int64_t hz;
  const char* kept;  // kHz with the decimals needed
  friend void PrintTo(const AcceptedRow& row, std::ostream* os) { *os << row.text; }
};

class OffsetAccepts : public testing::TestWithParam<AcceptedRow> {};

TEST_P(OffsetAccepts, AsWholeHz) {
  const AcceptedRow& row = GetParam();
  const auto parsed = Offset::Parse(row.text);
  ASSERT_TRUE(std::holds_alternative<Offset>(parsed)) << std::get<std::string>(parsed);
  const Offset& o = std::get<Offset>(parsed);
  EXPECT_EQ(o.hz(), Hz(row.hz));
  EXPECT_EQ(o.Text(), row.kept);
  EXPECT_EQ(std::get<Offset>(Offset::Parse(o.Text())), o);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, OffsetAccepts,
    testing::Values(AcceptedRow{"9000", 9'000'000, "9000"},
                    AcceptedRow{"-9000", -9'000'000, "-9000"}, AcceptedRow{"-12", -12'000, "-12"},
                    AcceptedRow{"0.5", 500, "0.5"}, AcceptedRow{"-0.125", -125, "-0.125"},
                    AcceptedRow{"12.000", 12'000, "12"}, AcceptedRow{"455.01", 455'010, "455.01"},
                    AcceptedRow{"0.001", 1, "0.001"}, AcceptedRow{"30000", 30'000'000, "30000"},
                    AcceptedRow{"-30000.000", -30'000'000, "-30000"},
                    AcceptedRow{"29999.999", 29'999'999, "29999.999"}, AcceptedRow{"0", 0, "0"},
                    AcceptedRow{"-0", 0, "0"}, AcceptedRow{"0009000", 9'000'000, "9000"}));

class OffsetRefuses : public testing::TestWithParam<std::string> {};

TEST_P(OffsetRefuses, NamingTheFormExpected) {
  const auto parsed = Offset::Parse(GetParam());
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  const std::string& message = std::get<std::string>(parsed);
  const std::string form = "[-]KHZ[.DDD], kHz from -30000 to 30000 with up to three decimals";
  if (GetParam().empty()) {
    EXPECT_EQ(message, "the offset is empty; write " + form);
  } else if (GetParam().size() < 40) {
    EXPECT_EQ(message, "\"" + GetParam() + "\" is not an offset " + form);
  } else {
    EXPECT_LT(message.size(), 150u);
    EXPECT_NE(message.find(form), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, OffsetRefuses,
                         testing::Values("+9000", "30000.001", "-30000.001", "30001", "1.2345",
                                         "9000.", ".5", "-.5", "-", "", " 9", "9 ", "9e3", "9,5",
                                         "--9", "9kHz", "nan", "-inf", "1/2", "0x10",
                                         std::string(5000, '9'), "0." + std::string(5000, '0')));

TEST(Offset, HoldsTheLimitsExactly) {
  EXPECT_EQ(Offset().hz(), Hz(0));
  EXPECT_TRUE(Offset::Of(Hz(30'000'000)));
  EXPECT_TRUE(Offset::Of(Hz(-30'000'000)));
  EXPECT_FALSE(Offset::Of(Hz(30'000'001)));
  EXPECT_FALSE(Offset::Of(Hz(-30'000'001)));
}

}  // namespace
}  // namespace ics307
