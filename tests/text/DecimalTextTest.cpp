#include "text/DecimalText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ics307 {
namespace {

struct ReadRow {
  std::string text;
  std::optional<double> value;
};

TEST(ReadPlainDecimal, DigitsAndOnePointOnly) {
  const ReadRow rows[] = {
      {"20000", 20000.0},      {"20000.6", 20000.6}, {"0.1", 0.1},        {"007", 7.0},
      {"1.000", 1.0},          {"", std::nullopt},   {".5", std::nullopt}, {"5.", std::nullopt},
      {"-1", std::nullopt},    {"+1", std::nullopt}, {"1e3", std::nullopt}, {"1 ", std::nullopt},
      {"1,5", std::nullopt},   {"1.2.3", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
      {"0x10", std::nullopt},  {std::string(400, '9'), std::nullopt},
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 20));
    EXPECT_EQ(ReadPlainDecimal(row.text), row.value);
    // Only a number beyond a double has the form without a value.
    EXPECT_EQ(IsPlainDecimal(row.text), row.value.has_value() || row.text.size() == 400);
  }
}

// What PlainDecimalText writes, ReadPlainDecimal reads back.
TEST(ReadPlainDecimal, ReadsWhatPlainDecimalTextWrites) {
  for (double v : {20000.6, 19999.4, 0.001, 12345.678901, 27000.0}) {
    EXPECT_EQ(ReadPlainDecimal(PlainDecimalText(v)), v);
  }
}

}  // namespace
}  // namespace ics307
