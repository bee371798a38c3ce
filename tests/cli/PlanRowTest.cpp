#include "cli/PlanRow.h"

#include <gtest/gtest.h>

#include <ostream>

#include "JsonFields.h"
#include "chip/FindDividers.h"

namespace ics307 {
namespace {

// The worked settings of the chip for a few requests, with what a user sees.
struct WorkedRow {
  int request;
  const char* achievedReadout;
  int code, vdw, rdw;
  const char* vcoKHz;  // shortest decimal
  bool vcoInRange;
  const char* bytes;
  friend void PrintTo(const WorkedRow& row, std::ostream* os) { *os << row.request; }
};

constexpr WorkedRow kWorkedRows[] = {
    {2000, " 2000", 0, 10, 16, "40000", false, "38 05 10"},
    {2017, " 2032.2", 0, 55, 60, "40645.16129032258", false, "38 1B BC"},
    {3500, " 3500", 0, 13, 10, "70000", true, "38 06 8A"},
    {7000, " 7000", 0, 13, 4, "140000", true, "38 06 84"},
    {15000, " 15000", 0, 22, 2, "300000", true, "38 0B 02"},
    {15001, " 15000", 4, 22, 6, "150000", true, "3C 0B 06"},
    {30000, " 30000", 4, 22, 2, "300000", true, "3C 0B 02"},
};

class PlanRowWorked : public testing::TestWithParam<WorkedRow> {};

TEST_P(PlanRowWorked, AgreesWithTheCoreAndTheWorkedValues) {
  const WorkedRow& w = GetParam();
  const PlanRow row{KHz(w.request)};
  const DividerSetting core = FindDividers(w.request);
  EXPECT_EQ(row.setting(), core);
  EXPECT_EQ(row.bytes(), MakeProgrammingWord(core));
  EXPECT_EQ(row.requestedReadout(), std::to_string(w.request));
  EXPECT_EQ(row.achievedReadout(), w.achievedReadout);
  EXPECT_EQ(row.setting().DividerCode, w.code);
  EXPECT_EQ(row.setting().Vdw, w.vdw);
  EXPECT_EQ(row.setting().Rdw, w.rdw);
  EXPECT_EQ(ShortestDecimal(row.setting().VcoKHz), w.vcoKHz);
  EXPECT_EQ(row.vcoInRange(), w.vcoInRange);
  EXPECT_EQ(HexBytes(row.bytes()), w.bytes);

  // The CSV line, column by column.
  const std::string csv = std::to_string(w.request) + "," + (w.achievedReadout + 1) + "," +
                          std::to_string(w.code) + "," + std::to_string(w.vdw) + "," +
                          std::to_string(w.rdw) + "," + w.vcoKHz + "," + w.bytes;
  EXPECT_EQ(row.CsvRow(), csv);

  // The JSON object, read back by an independent parser.
  const std::optional<JsonValue> parsed = ParseJsonObject(row.Json());
  ASSERT_TRUE(parsed.has_value()) << row.Json();
  const JsonValue& o = *parsed;
  EXPECT_EQ(o.size(), 12u);
  EXPECT_EQ(JsonDouble(JsonField(o, "reference_khz")), 20000.0);
  EXPECT_EQ(JsonBool(JsonField(o, "fine"), true), false);
  EXPECT_EQ(JsonInt(JsonField(o, "request_khz")), w.request);
  EXPECT_EQ(JsonString(JsonField(o, "requested_readout")), std::to_string(w.request));
  EXPECT_EQ(JsonString(JsonField(o, "achieved_readout")), w.achievedReadout);
  EXPECT_EQ(JsonDouble(JsonField(o, "achieved_khz")), core.OutputKHz);
  EXPECT_EQ(JsonInt(JsonField(o, "divider_code")), w.code);
  EXPECT_EQ(JsonInt(JsonField(o, "vdw")), w.vdw);
  EXPECT_EQ(JsonInt(JsonField(o, "rdw")), w.rdw);
  EXPECT_EQ(JsonDouble(JsonField(o, "vco_khz")), core.VcoKHz);
  EXPECT_EQ(JsonBool(JsonField(o, "vco_in_range")), w.vcoInRange);
  const JsonValue bytes = JsonArray(JsonField(o, "bytes"));
  ASSERT_EQ(bytes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(JsonInt(bytes[i]), row.bytes()[i]);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlanRowWorked, testing::ValuesIn(kWorkedRows));

TEST(PlanRow, TextShowsReadoutsQuotedAndFlagsALowVco) {
  const std::string low = PlanRow(KHz(2000)).Text();
  EXPECT_NE(low.find("\" 2000\""), std::string::npos) << low;
  EXPECT_NE(low.find("40000 kHz (outside the chip's 55..400 MHz VCO range)"), std::string::npos);
  EXPECT_NE(low.find("38 05 10"), std::string::npos);
  const std::string fine = PlanRow(KHz(2750)).Text();
  EXPECT_EQ(fine.find("outside"), std::string::npos) << fine;
}

TEST(PlanRow, CsvHeader) {
  EXPECT_STREQ(PlanRow::CsvHeader(), "request_khz,achieved_khz,divider_code,vdw,rdw,vco_khz,bytes");
}

// The note follows the VCO the search really picked. Below 2750 kHz the
// target (request x 20) lies under 55 MHz; the nearest VCO may still reach
// 55 MHz just below that, but never more than 320 kHz above the target.
TEST(PlanRow, VcoRangeFollowsThePickedVco) {
  for (int request = 2000; request <= 30000; request += 7) {
    const PlanRow row{KHz(request)};
    const double vco = row.setting().VcoKHz;
    ASSERT_EQ(row.vcoInRange(), vco >= 55000.0 && vco <= 400000.0) << request;
    if (request >= 2750) {
      ASSERT_TRUE(row.vcoInRange()) << request;
    }
    if (request * 20 + 320 < 55000) {
      ASSERT_FALSE(row.vcoInRange()) << request;
    }
  }
}

// Fine tuning on a calibrated crystal: the request with its decimals, the
// achieved CLK2 to the Hz, and the mode in the JSON object.
TEST(PlanRow, FineRowNamesItsReferenceAndSearch) {
  const PlanRow row(Tune(Hz(7'074'500), {20000.6, true}));
  EXPECT_EQ(row.requestHz(), Hz(7'074'500));
  EXPECT_EQ(row.requestedReadout(), "7074.5");
  EXPECT_EQ(row.achievedReadout(), " 7074.680");
  EXPECT_EQ(HexBytes(row.bytes()), "3A 3E AD");
  EXPECT_EQ(row.CsvRow(), "7074.5,7074.680,2,125,45," + ShortestDecimal(row.setting().VcoKHz) + ",3A 3E AD");

  const JsonValue o = ParseJsonObject(row.Json()).value_or(JsonValue::object());
  EXPECT_EQ(o.size(), 12u);
  EXPECT_EQ(JsonDouble(JsonField(o, "request_khz")), 7074.5);
  EXPECT_EQ(JsonString(JsonField(o, "achieved_readout")), " 7074.680");
  EXPECT_EQ(JsonDouble(JsonField(o, "achieved_khz")), 7074.68);
  EXPECT_EQ(JsonDouble(JsonField(o, "reference_khz")), 20000.6);
  EXPECT_EQ(JsonBool(JsonField(o, "fine"), false), true);

  const std::string text = row.Text();
  EXPECT_EQ(text.rfind("7074.5 kHz\n  reference          20000.6 kHz\n  search             fine\n", 0), 0u)
      << text;
  // The default search on the board's crystal names neither, as it always did.
  EXPECT_EQ(PlanRow(KHz(3500)).Text().find("reference"), std::string::npos);
  EXPECT_EQ(PlanRow(KHz(3500)).Text(), PlanRow(Tune(Hz(3'500'000), TuningMode{})).Text());
}

}  // namespace
}  // namespace ics307
