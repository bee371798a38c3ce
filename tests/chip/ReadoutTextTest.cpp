/*
 * Checks the texts shown for requested and achieved frequencies, and the plain decimal form
 * beneath them. All table checks sit in ExpectReadouts, which runs once in the default locale and
 * again under a German locale whose decimal point is a comma. Every readout must therefore keep
 * the point whatever the process locale says.
 */
#include "text/DecimalText.h"
#include "chip/ReadoutText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <locale>
#include <stdexcept>

#include "chip/Frequency.h"
#include "GermanLocaleFixture.h"
#include "chip/DialMapping.h"
#include "chip/FindDividers.h"

namespace ics307 {
namespace {

struct ReadoutRow {
  int request;
  const char* requested;
  const char* achieved;
};

// Achieved readouts start with a blank and come from FindDividers, so a request the dividers do
// not hit shows what they give: 2017 shows 2032.2.
constexpr ReadoutRow kReadouts[] = {
    {2000, "2000", " 2000"},   {2017, "2017", " 2032.2"}, {14999, "14999", " 15000"},
    {15001, "15001", " 15000"}, {30000, "30000", " 30000"}, {3500, "3500", " 3500"},
};

// Fine tuning: requests in whole Hz, and the achieved CLK2 to the Hz.
struct FineReadoutRow {
  int requestHz;
  const char* requested;
  double outputKHz;
  const char* achieved;
};

// The achieved fine text always carries three decimals. Each row's request text and output text
// are checked separately, so the two need not match.
constexpr FineReadoutRow kFineReadouts[] = {
    {7'074'500, "7074.5", 7074.501, " 7074.501"},  {7'074'501, "7074.501", 7074.5, " 7074.500"},
    {7'074'050, "7074.05", 7074.05, " 7074.050"},  {2'000'001, "2000.001", 2000.0, " 2000.000"},
    {30'000'000, "30000", 30000.0, " 30000.000"}, {3'500'000, "3500", 2032.258, " 2032.258"},
    {9'999'999, "9999.999", 9999.999, " 9999.999"}, {10'000'000, "10000", 0.001, " 0.001"},
};

// Any whole number of Hz, as offsets and dials are shown.
struct HzTextRow {
  std::int64_t hz;
  const char* khz;   // KHzText
  const char* fine;  // FineAchievedReadoutText
};

// KHzText drops trailing zeros and keeps the sign down to -0.001, while the fine text keeps three
// decimals. The last row needs more Hz than 32 bits hold.
constexpr HzTextRow kHzTexts[] = {
    {9'000'000, "9000", " 9000.000"},     {-12'000, "-12", " -12.000"},
    {500, "0.5", " 0.500"},               {-125, "-0.125", " -0.125"},
    {0, "0", " 0.000"},                   {-1, "-0.001", " -0.001"},
    {30'030'000'001, "30030000.001", " 30030000.001"},
};

void ExpectReadouts() {
  for (const ReadoutRow& row : kReadouts) {
    SCOPED_TRACE(row.request);
    EXPECT_EQ(RequestedReadoutText(KHz(row.request)), row.requested);
    EXPECT_EQ(KHzText(KHz(row.request).hz()), row.requested);
    EXPECT_EQ(AchievedReadoutText(FindDividers(row.request).OutputKHz), row.achieved);
  }
  for (const FineReadoutRow& row : kFineReadouts) {
    SCOPED_TRACE(row.requestHz);
    EXPECT_EQ(KHzText(Hz(row.requestHz)), row.requested);
    EXPECT_EQ(FineAchievedReadoutText(row.outputKHz), row.achieved);
    // Both overloads must agree: 7074.501 kHz times 1000 rounds to 7074501 Hz, and that reads the
    // same.
    EXPECT_EQ(FineAchievedReadoutText(Hz(std::llround(row.outputKHz * 1000))), row.achieved);
  }
  for (const HzTextRow& row : kHzTexts) {
    SCOPED_TRACE(row.hz);
    EXPECT_EQ(KHzText(Hz(row.hz)), row.khz);
    EXPECT_EQ(FineAchievedReadoutText(Hz(row.hz)), row.fine);
  }
  // A calibrated reference is read by its decimal digits: 20000.6 kHz / 2.
  const DividerSetting half{0, 17, 3, 0.0, 0.0};
  EXPECT_EQ(DialMapping().AchievedDialReadout(half, TuningMode{20000.6, false}), " 10000.3");
  // With the second TuningMode field set, the same output is shown to three decimals, as in the
  // fine rows.
  EXPECT_EQ(DialMapping().AchievedDialReadout(half, TuningMode{20000.6, true}), " 10000.300");
}

TEST(ReadoutText, EdgeCases) { ExpectReadouts(); }

TEST(ReadoutText, NumberForms) {
  EXPECT_EQ(PlainDecimalText(0.0), "0");
  EXPECT_EQ(PlainDecimalText(-0.0), "0");
  EXPECT_EQ(PlainDecimalText(0.1), "0.1");
  EXPECT_EQ(PlainDecimalText(1e20), "100000000000000000000");  // never an exponent
  EXPECT_EQ(PlainDecimalText(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(PlainDecimalText(2032.2 * 3), "6096.6");  // 15 digits hide the binary tail
  EXPECT_EQ(PlainDecimalText(-12.5), "-12.5");
}

// A German user must still see " 2032.2", not " 2032,2".
using GermanLocale = GermanLocaleFixture;

TEST_F(GermanLocale, ReadoutsKeepThePoint) {
  // ASSERT stops here if the fixture did not switch locales, so a pass really ran under the comma.
  ASSERT_EQ(std::localeconv()->decimal_point[0], ',');  // the locale really is active
  ExpectReadouts();
  EXPECT_EQ(PlainDecimalText(1234.5), "1234.5");
}

}  // namespace
}  // namespace ics307
