// The requested readout's digits under the mouse wheel: the text, the digit
// under a character, carries and the ends, in the default search (whole kHz)
// and with fine tuning (whole Hz).

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdint>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "DialRangeOf.h"
#include "GermanLocaleFixture.h"
#include "chip/DialMapping.h"
#include "gui/ReadoutDigits.h"

namespace ics307 {
namespace {

using testing::DialRangeOf;

constexpr bool kDefault = false;
constexpr bool kFine = true;

const char* ModeName(bool fine) { return fine ? "fine" : "default"; }

TEST(ReadoutDigits, DigitsRunFromTheUpperEndsTopDigitDownTo1KHzOr1Hz) {
  struct Case {
    const char* multiplier;
    const char* offset;
    bool fine;
    std::int64_t low, high;
    int lowest, highest;
  };
  for (const Case& c : {
           Case{"1", "0", kDefault, 2'000'000, 30'000'000, 3, 7},
           Case{"1", "0", kFine, 2'000'000, 30'000'000, 0, 7},
           // Dial = CLK2 + 0.7 kHz: the default search keeps to the whole kHz inside.
           Case{"1", "-0.7", kDefault, 2'001'000, 30'000'000, 3, 7},
           Case{"1", "-0.7", kFine, 2'000'700, 30'000'700, 0, 7},
           Case{"4", "-12", kDefault, 512'000, 7'512'000, 3, 6},
           Case{"-1", "-9000", kFine, 1, 7'000'000, 0, 6},
           Case{"1", "29999", kDefault, 1'000, 1'000, 3, 3},
           Case{"1", "29999", kFine, 1, 1'000, 0, 3},
           Case{"1/1000", "-30000", kFine, 2'030'000'000, 30'030'000'000, 0, 10},
       }) {
    const ReadoutDigits digits(DialRangeOf(c.multiplier, c.offset), c.fine);
    SCOPED_TRACE(std::string(c.multiplier) + " x (dial + " + c.offset + "), " + ModeName(c.fine));
    EXPECT_EQ(digits.fine(), c.fine);
    EXPECT_EQ(digits.low(), Hz(c.low));
    EXPECT_EQ(digits.high(), Hz(c.high));
    EXPECT_EQ(digits.lowestPlace(), c.lowest);
    EXPECT_EQ(digits.highestPlace(), c.highest);
  }
}

TEST(ReadoutDigits, TheTextShowsWholeKHzOrThreeDecimals) {
  struct Case {
    bool fine;
    std::int64_t hz;
    const char* point;
    std::string text;
  };
  const DialRange identity = DialMapping().range();
  for (const Case& c : {
           Case{kDefault, 7'074'000, ",", "7074"},
           Case{kDefault, 7'074'500, ",", "7074"},  // the nearest kHz, halves to even
           Case{kDefault, 7'075'500, ",", "7076"},
           Case{kDefault, 7'074'501, ".", "7075"},
           Case{kDefault, 30'000'000, ",", "30000"},
           Case{kDefault, 1'999'000, ",", "2000"},  // held within the ends
           Case{kFine, 7'074'123, ",", "7074,123"},
           Case{kFine, 7'074'123, ".", "7074.123"},
           Case{kFine, 7'074'000, ",", "7074,000"},
           Case{kFine, 7'074'005, ",", "7074,005"},
           Case{kFine, 7'074'050, ",", "7074,050"},
           Case{kFine, 2'000'001, ",", "2000,001"},
           Case{kFine, 30'000'000, ",", "30000,000"},
           Case{kFine, 30'000'499, ",", "30000,000"},  // a remote set past the end
           Case{kFine, 7'074'123, "\xD9\xAB", "7074\xD9\xAB" "123"},  // Arabic decimal separator
       }) {
    const ReadoutDigits digits(identity, c.fine);
    EXPECT_EQ(digits.Text(Hz(c.hz), c.point), c.text) << c.hz << " Hz, " << ModeName(c.fine);
  }
  // A dial below 1 kHz.
  EXPECT_EQ(ReadoutDigits(DialRangeOf("1", "29999"), kFine).Text(Hz(1), ","), "0,001");
  EXPECT_EQ(ReadoutDigits(DialRangeOf("1", "29999"), kDefault).Text(Hz(1), ","), "1");
  // Beyond an int of kHz: a 30 GHz dial.
  EXPECT_EQ(ReadoutDigits(DialRangeOf("1/1000", "-30000"), kFine).Text(Hz(30'029'999'999), ","),
            "30029999,999");
}

// Readouts show the same digits whatever the locale; only the decimal point
// is the one the window is given.
using ReadoutDigitsGermanLocale = GermanLocaleFixture;

TEST_F(ReadoutDigitsGermanLocale, NoGroupingAndTheGivenPoint) {
  ASSERT_EQ(std::localeconv()->decimal_point[0], ',');  // the locale really is active
  const DialRange identity = DialMapping().range();
  EXPECT_EQ(ReadoutDigits(identity, kFine).Text(Hz(7'074'123), ","), "7074,123");
  EXPECT_EQ(ReadoutDigits(identity, kFine).Text(Hz(27'074'123), ","), "27074,123");
  EXPECT_EQ(ReadoutDigits(identity, kDefault).Text(Hz(27'074'000), ","), "27074");
  EXPECT_EQ(ReadoutDigits(DialRangeOf("1/1000", "-30000"), kDefault).Text(Hz(12'345'678'000), ","),
            "12345678");
}

TEST(ReadoutDigits, TheDigitUnderACharacter) {
  struct Case {
    bool fine;
    std::int64_t hz;
    int index;
    std::optional<int> place;
  };
  const DialRange identity = DialMapping().range();
  for (const Case& c : {
           // "7074,123"
           Case{kFine, 7'074'123, 0, 6}, Case{kFine, 7'074'123, 1, 5},
           Case{kFine, 7'074'123, 2, 4}, Case{kFine, 7'074'123, 3, 3},
           Case{kFine, 7'074'123, 4, std::nullopt},  // the decimal point
           Case{kFine, 7'074'123, 5, 2}, Case{kFine, 7'074'123, 6, 1},
           Case{kFine, 7'074'123, 7, 0}, Case{kFine, 7'074'123, 8, std::nullopt},
           // Left of the text: the 10-MHz digit the text does not show, then nothing.
           Case{kFine, 7'074'123, -1, 7}, Case{kFine, 7'074'123, -2, std::nullopt},
           // "17074,000"
           Case{kFine, 17'074'000, 0, 7}, Case{kFine, 17'074'000, 5, std::nullopt},
           Case{kFine, 17'074'000, 8, 0}, Case{kFine, 17'074'000, -1, std::nullopt},
           // "7074"
           Case{kDefault, 7'074'000, 0, 6}, Case{kDefault, 7'074'000, 3, 3},
           Case{kDefault, 7'074'000, 4, std::nullopt}, Case{kDefault, 7'074'000, 5, std::nullopt},
           Case{kDefault, 7'074'000, -1, 7}, Case{kDefault, 7'074'000, -2, std::nullopt},
           Case{kDefault, 7'074'600, 3, 3},  // shown as "7075"
           // "30000"
           Case{kDefault, 30'000'000, 0, 7}, Case{kDefault, 30'000'000, 4, 3},
           Case{kDefault, 30'000'000, -1, std::nullopt},
       }) {
    const ReadoutDigits digits(identity, c.fine);
    EXPECT_EQ(digits.PlaceAt(Hz(c.hz), c.index), c.place)
        << digits.Text(Hz(c.hz), ",") << " at " << c.index;
  }
  // "0,001" on a dial range below 1 kHz, and a 30 GHz dial range.
  const ReadoutDigits small(DialRangeOf("1", "29999"), kFine);
  EXPECT_EQ(small.PlaceAt(Hz(1), 0), 3);
  EXPECT_EQ(small.PlaceAt(Hz(1), 4), 0);
  EXPECT_EQ(small.PlaceAt(Hz(1), -1), std::nullopt);
  const ReadoutDigits wide(DialRangeOf("1/1000", "-30000"), kDefault);
  EXPECT_EQ(wide.PlaceAt(Hz(2'030'000'000), 0), 9);  // "2030000"
  EXPECT_EQ(wide.PlaceAt(Hz(2'030'000'000), -1), 10);
  EXPECT_EQ(wide.PlaceAt(Hz(2'030'000'000), -2), std::nullopt);
}

struct TurnCase {
  bool fine;
  std::int64_t hz;
  int place;
  int notches;
  std::optional<std::int64_t> turned;  // nothing: the request stays
};

void ExpectTurns(const DialRange& range, std::initializer_list<TurnCase> cases) {
  for (const TurnCase& c : cases) {
    const ReadoutDigits digits(range, c.fine);
    const std::optional<Hz> expected = c.turned ? std::optional(Hz(*c.turned)) : std::nullopt;
    EXPECT_EQ(digits.Turned(Hz(c.hz), c.place, c.notches), expected)
        << ModeName(c.fine) << ": " << c.hz << " Hz, " << c.notches << " notches on place "
        << c.place;
  }
}

TEST(ReadoutDigits, TurnsCarryIntoTheNextDigitAndStopAtTheEnds) {
  ExpectTurns(DialMapping().range(), {
      // Whole kHz.
      {kDefault, 7'999'000, 3, 1, 8'000'000},
      {kDefault, 8'000'000, 3, -1, 7'999'000},
      {kDefault, 7'099'000, 4, 1, 7'109'000},
      {kDefault, 7'000'000, 4, -1, 6'990'000},
      {kDefault, 7'074'000, 3, 5, 7'079'000},
      {kDefault, 7'074'000, 5, 3, 7'374'000},
      {kDefault, 7'074'000, 6, 1, 8'074'000},
      {kDefault, 7'074'000, 7, 1, 17'074'000},
      {kDefault, 27'074'000, 7, 1, 30'000'000},  // stops at the end, does not wrap
      {kDefault, 7'074'000, 7, -1, 2'000'000},
      {kDefault, 29'999'000, 3, 1, 30'000'000},
      {kDefault, 30'000'000, 3, 1, std::nullopt},
      {kDefault, 2'000'000, 3, -1, std::nullopt},
      {kDefault, 2'000'000, 6, 1, 3'000'000},
      {kDefault, 7'074'000, 3, INT_MAX, 30'000'000},
      {kDefault, 7'074'000, 7, INT_MIN, 2'000'000},
      // Turned from the nearest whole kHz of a request in Hz.
      {kDefault, 7'074'500, 3, 1, 7'075'000},
      {kDefault, 7'075'500, 3, -1, 7'075'000},
      // No Hz digits in the default search, nothing above the 10-MHz digit.
      {kDefault, 7'074'000, 2, 1, std::nullopt},
      {kDefault, 7'074'000, 0, 1, std::nullopt},
      {kDefault, 7'074'000, 8, 1, std::nullopt},
      {kDefault, 7'074'000, -1, 1, std::nullopt},
      {kDefault, 7'074'000, 3, 0, std::nullopt},
      // Whole Hz.
      {kFine, 7'074'999, 0, 1, 7'075'000},
      {kFine, 7'075'000, 0, -1, 7'074'999},
      {kFine, 7'074'123, 0, 1, 7'074'124},
      {kFine, 7'074'999, 1, 1, 7'075'009},
      {kFine, 7'074'123, 2, 9, 7'075'023},
      {kFine, 7'074'123, 3, 1, 7'075'123},
      {kFine, 7'074'123, 7, 1, 17'074'123},
      {kFine, 29'999'999, 0, 1, 30'000'000},
      {kFine, 29'999'123, 3, 1, 30'000'000},
      {kFine, 30'000'000, 0, 1, std::nullopt},
      {kFine, 2'000'000, 0, -1, std::nullopt},
      {kFine, 2'000'005, 1, -1, 2'000'000},
      {kFine, 7'074'123, 0, INT_MIN, 2'000'000},
      // A remote set past the end is turned from the end.
      {kFine, 30'000'499, 0, 1, std::nullopt},
      {kFine, 30'000'499, 0, -1, 29'999'999},
      {kFine, 7'074'123, 8, 1, std::nullopt},
  });
  // Dial = CLK2 + 0.7 kHz: the ends are the range's whole kHz, or its whole Hz.
  ExpectTurns(DialRangeOf("1", "-0.7"), {
      {kDefault, 2'005'000, 4, -1, 2'001'000},
      {kDefault, 2'001'000, 3, -1, std::nullopt},
      {kDefault, 29'999'000, 3, 2, 30'000'000},
      {kFine, 2'001'000, 3, -1, 2'000'700},
      {kFine, 30'000'000, 3, 1, 30'000'700},
      {kFine, 30'000'699, 0, 1, 30'000'700},
  });
  // A 30 GHz dial range: no product of notches and unit overflows.
  ExpectTurns(DialRangeOf("1/1000", "-30000"), {
      {kFine, 30'029'999'999, 0, 1, 30'030'000'000},
      {kFine, 2'030'000'000, 10, 1, 12'030'000'000},
      {kFine, 2'030'000'000, 10, INT_MAX, 30'030'000'000},
      {kFine, 30'030'000'000, 10, INT_MIN, 2'030'000'000},
      {kDefault, 2'030'000'000, 9, 1, 3'030'000'000},
  });
  // CLK2 = 9000 kHz - dial: the digits turn the dial, down to 1 Hz.
  ExpectTurns(DialRangeOf("-1", "-9000"), {
      {kFine, 5, 0, -10, 1},
      {kFine, 1'000, 0, -1, 999},
      {kFine, 6'999'999, 0, 1, 7'000'000},
      {kDefault, 1'000, 3, -1, std::nullopt},
  });
}

TEST(ReadoutDigits, TheTurnedRequestShowsItsCarry) {
  const ReadoutDigits fine(DialMapping().range(), kFine);
  const auto turned = fine.Turned(Hz(7'074'999), 0, 1);
  ASSERT_TRUE(turned);
  EXPECT_EQ(fine.Text(*turned, ","), "7075,000");
  const ReadoutDigits whole(DialMapping().range(), kDefault);
  const auto carried = whole.Turned(Hz(7'999'000), 3, 1);
  ASSERT_TRUE(carried);
  EXPECT_EQ(whole.Text(*carried, ","), "8000");
  // The text grew a digit: the character that was left of it is now the first.
  EXPECT_EQ(whole.PlaceAt(Hz(9'999'000), -1), 7);
  EXPECT_EQ(whole.PlaceAt(*whole.Turned(Hz(9'999'000), 3, 1), 0), 7);
}

}  // namespace
}  // namespace ics307
