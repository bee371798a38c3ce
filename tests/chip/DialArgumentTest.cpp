// A dial as typed: the request's forms, held to the mapping's dial range.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "chip/DialArgument.h"
#include "chip/DialMapping.h"

namespace ics307 {
namespace {

DialMapping Mapping(const char* multiplier, const char* offset) {
  const auto made = DialMapping::Make(std::get<Multiplier>(Multiplier::Parse(multiplier)),
                                      std::get<Offset>(Offset::Parse(offset)));
  if (const auto* refusal = std::get_if<std::string>(&made)) ADD_FAILURE() << *refusal;
  return std::get<DialMapping>(made);
}

struct DialRow {
  const char* text;
  bool fine;
  std::optional<long long> hz;  // accepted
  const char* told;             // refused: the message holds this
};

TEST(DialArgument, TakesTheRequestFormsWithinTheDialRange) {
  // 4 x (dial - 12 kHz): dial 512 to 7512 kHz, CLK2 2000 to 30000 kHz.
  const DialMapping qsd = Mapping("4", "-12");
  const DialRow rows[] = {
      {"512", false, 512'000, nullptr},
      {"7074", false, 7'074'000, nullptr},
      {"7512", false, 7'512'000, nullptr},
      {"7074.5", true, 7'074'500, nullptr},
      {"511.999", true, std::nullopt,
       "dial 511.999 kHz lies outside the dial range 512 to 7512 kHz: it would need CLK2 1999.996 "
       "kHz, outside the chip's 2000 to 30000 kHz"},
      {"7513", false, std::nullopt, "it would need CLK2 30004 kHz"},
      {"0", false, std::nullopt, "dial 0 kHz lies outside the dial range 512 to 7512 kHz"},
      {"7074.5", false, std::nullopt, "\"7074.5\" is not a whole number of kHz; the dial range is 512 to 7512 kHz"},
      {"7074.5001", true, std::nullopt, "\"7074.5001\" is not a number of kHz with up to three decimals"},
      {"7074.", true, std::nullopt, "is not a number of kHz"},
      {"+7074", false, std::nullopt, "is not a whole number of kHz"},
      {"", false, std::nullopt, "the dial frequency is empty; give a whole number of kHz within the dial range 512 to 7512 kHz"},
      {"99999999999999999999999", false, std::nullopt,
       "dial \"99999999999999999999999\" kHz lies far outside the dial range 512 to 7512 kHz"},
  };
  for (const DialRow& row : rows) {
    SCOPED_TRACE(row.text);
    const RequestArgument dial = ParseDialArgument(row.text, row.fine, qsd);
    if (row.hz) {
      ASSERT_TRUE(dial.ok()) << dial.message();
      EXPECT_EQ(dial.hz(), Hz(*row.hz));
    } else {
      ASSERT_FALSE(dial.ok());
      EXPECT_NE(dial.message().find(row.told), std::string::npos) << dial.message();
    }
  }
}

TEST(DialArgument, UnderTheIdentityIsTheRequestReader) {
  for (const char* text : {"3500", "2000", "30000", "1999", "30001", "7074.5", "7074.501", "", "x",
                           "7074.5001", "99999999999999999999"}) {
    for (bool fine : {false, true}) {
      SCOPED_TRACE(std::string(text) + (fine ? " fine" : ""));
      const RequestArgument dial = ParseDialArgument(text, fine, DialMapping());
      const RequestArgument request = ParseRequestArgument(text, fine);
      EXPECT_EQ(dial.ok(), request.ok());
      EXPECT_EQ(dial.hz(), request.hz());
      EXPECT_EQ(dial.message(), request.message());
    }
  }
}

}  // namespace
}  // namespace ics307
