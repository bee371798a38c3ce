// The dialog "Frequenzumsetzung" without a toolkit: the offset and the
// multiplier as typed and the presets as their boxes hold them, checked
// together; the German texts that say why not, or what the mapping gives.

#include "gui/MappingEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/MappingTexts.h"

namespace ics307 {
namespace {

// A substring test, since most rows give only part of the expected message.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One case for CheckMappingEntry: the typed offset, multiplier and presets, whether a mapping
// results, part of its message, and for a taken mapping its dial range and formula.
struct Row {
  const char* name;
  std::string offset, multiplier;
  std::string f1 = "3500", f2 = "7000";
  bool taken;
  std::string says;       // a part of the message
  // Refused rows leave the range at 0; the loop never reads it for them.
  int lowKHz = 0;         // the dial range when taken
  int highKHz = 0;
  // An empty formula skips the formula check, as in the row with three decimals.
  std::string formula{};  // MappingFormulaText of the mapping taken
};

// Ranges follow from CLK2 within 2000..30000 kHz and a dial above 0. With -12 and 4, 4 × (dial −
// 12) gives 2000/4+12 = 512 up to 30000/4+12 = 7512. Inverted -9000, -1 gives 9000 − dial ≥ 2000,
// so the top is 7000 and the bottom is 1. With thirds, 5999.999..89999.999 is taken inward to
// 6000..89999.
TEST(MappingEntry, FormsRangesAndPresets) {
  const std::vector<Row> rows = {
      {"the identity", "0", "1", "3500", "7000", true, "CLK2 = Skala, Skala 2000 bis 30000 kHz.", 2000,
       30000, "CLK2 = Skala"},
      {"high side, 9 MHz", "9000", "1", "3500", "7000", true, "Skala 1 bis 21000 kHz", 1, 21000,
       "CLK2 = Skala + 9000 kHz"},
      {"low side, 9 MHz", "-9000", "1", "14000", "21000", true, "Skala 11000 bis 39000 kHz", 11000,
       39000, "CLK2 = Skala − 9000 kHz"},
      {"inverted VFO", "-9000", "-1", "3500", "7000", true, "Skala 1 bis 7000 kHz", 1, 7000,
       "CLK2 = 9000 kHz − Skala"},
      {"times 4 with offset tuning", "-12", "4", "3500", "7000", true, "Skala 512 bis 7512 kHz", 512,
       7512, "CLK2 = 4 × (Skala − 12 kHz)"},
      {"divided by 2", "0", "1/2", "4000", "60000", true, "Skala 4000 bis 60000 kHz", 4000, 60000,
       "CLK2 = 1/2 × Skala"},
      {"reduced: 2/4 is 1/2", "0", "2/4", "4000", "7000", true, "1/2 × Skala", 4000, 60000,
       "CLK2 = 1/2 × Skala"},
      {"reduced: 4/1 is 4", "0", "4/1", "3500", "7000", true, "CLK2 = 4 × Skala", 500, 7500,
       "CLK2 = 4 × Skala"},
      {"thirds: an end taken inward", "0.001", "1/3", "7000", "9000", true, "Skala 6000 bis 89999 kHz",
       6000, 89999, "CLK2 = 1/3 × (Skala + 0.001 kHz)"},
      {"an offset with three decimals", "-12.125", "4", "3500", "7000", true,
       "CLK2 = 4 × (Skala − 12.125 kHz)", 513, 7512},
      // Forms: what is refused names the form expected.
      {"an offset with a plus sign", "+9000", "1", "3500", "7000", false, "erwartet wird [-]KHZ[.DDD]"},
      {"an offset with four decimals", "12.3456", "1", "3500", "7000", false, "„12.3456“ ist ungültig"},
      {"an offset beyond 30000 kHz", "30001", "1", "3500", "7000", false, "von −30000 bis 30000"},
      {"an offset with a comma", "9000,5", "1", "3500", "7000", false, "Versatz „9000,5“"},
      {"an empty offset", "", "1", "3500", "7000", false, "Versatz „“ ist ungültig"},
      {"a multiplier with a plus sign", "0", "+4", "3500", "7000", false,
       "erwartet wird [-]P oder [-]P/Q, P und Q ganze Zahlen von 1 bis 1000"},
      {"a decimal multiplier gets its fraction", "0", "0.25", "3500", "7000", false,
       "Statt „0.25“ bitte 1/4 schreiben."},
      {"a multiplier over zero", "0", "1/0", "3500", "7000", false, "Multiplikator „1/0“ ist ungültig"},
      {"a sign on Q", "0", "4/-1", "3500", "7000", false, "Multiplikator „4/-1“ ist ungültig"},
      {"a multiplier beyond 1000", "0", "1001", "3500", "7000", false, "von 1 bis 1000"},
      {"a multiplier of 0", "0", "0", "3500", "7000", false, "Multiplikator „0“ ist ungültig"},
      // A mapping without a dial range.
      {"no dial above 0 maps into the chip", "30000", "1", "3500", "7000", false,
       "Mit CLK2 = Skala + 30000 kHz ergibt keine Skala über 0 kHz ein CLK2 in 2000 bis 30000 kHz"},
      {"inverted below the chip's range", "-1000", "-1", "3500", "7000", false,
       "ergibt keine Skala über 0 kHz"},
      // Presets outside the new range: which one, and the range.
      {"f1 below the range", "0", "1/2", "3500", "7000", false,
       "f1 „3500“ (3500 kHz) liegt außerhalb der neuen Skala 4000 bis 60000 kHz"},
      {"f2 above the range", "-9000", "-1", "3500", "7001", false,
       "f2 „7001“ (7001 kHz) liegt außerhalb der neuen Skala 1 bis 7000 kHz"},
      {"a preset read as a number with blanks", "-12", "4", " 7 600 kHz", "7000", false,
       "f1 „ 7 600 kHz“ (7600 kHz)"},
      {"a preset that is no number is no mapping's fault", "0", "1/2", "abc", "", true,
       "Skala 4000 bis 60000 kHz", 4000, 60000},
  };
  for (const Row& row : rows) {
    // Names the failing row.
    SCOPED_TRACE(row.name);
    const MappingEntry entry = CheckMappingEntry(row.offset, row.multiplier, row.f1, row.f2);
    // The message is printed on a mismatch, whether it is the refusal or the accepted text.
    EXPECT_EQ(entry.mapping.has_value(), row.taken) << entry.message;
    EXPECT_TRUE(Contains(entry.message, row.says)) << entry.message;
    // A refused entry has no mapping, so the range and formula checks apply only to taken rows.
    if (!entry.mapping) continue;
    EXPECT_EQ(entry.mapping->range().lowKHz, KHz(row.lowKHz));
    EXPECT_EQ(entry.mapping->range().highKHz, KHz(row.highKHz));
    if (!row.formula.empty()) {
      EXPECT_EQ(MappingFormulaText(*entry.mapping), row.formula);
    }
    // A taken entry's whole message is MappingCheckedText, so each "says" is a part of that text.
    EXPECT_EQ(entry.message, MappingCheckedText(*entry.mapping));
  }
}

// The offset is checked first, then the multiplier: one message, one field.
TEST(MappingEntry, OneRefusalAtATime) {
  // Both fields are bad; only the offset's refusal appears, because it is checked first.
  const MappingEntry entry = CheckMappingEntry("x", "y", "3500", "7000");
  EXPECT_FALSE(entry.mapping);
  EXPECT_TRUE(Contains(entry.message, "Versatz „x“")) << entry.message;
  EXPECT_FALSE(Contains(entry.message, "Multiplikator „y“")) << entry.message;
}

// A field's text is quoted short, whatever was pasted into it.
TEST(MappingEntry, ALongEntryIsQuotedShort) {
  // 5000 digits: a message under 400 characters cannot hold the field whole.
  const std::string pasted(5000, '7');
  const MappingEntry entry = CheckMappingEntry(pasted, "1", "3500", "7000");
  EXPECT_FALSE(entry.mapping);
  EXPECT_LT(entry.message.size(), 400u) << entry.message;
}

TEST(MappingTexts, SliderLabelsInMHz) {
  struct LabelRow {
    int khz;
    const char* text;
  };
  // The kHz value is divided by 1000 with trailing zeros dropped: 27990 gives 27.99, 2000 gives 2,
  // 1 gives 0.001.
  for (const LabelRow& row : {LabelRow{2000, "2 MHz"}, LabelRow{30000, "30 MHz"},
                              LabelRow{512, "0.512 MHz"}, LabelRow{7512, "7.512 MHz"},
                              LabelRow{1, "0.001 MHz"}, LabelRow{21000, "21 MHz"},
                              LabelRow{27990, "27.99 MHz"}, LabelRow{89999, "89.999 MHz"},
                              LabelRow{60000, "60 MHz"}, LabelRow{10500, "10.5 MHz"}}) {
    EXPECT_EQ(MHzLabelText(KHz(row.khz)), row.text);
  }
}

}  // namespace
}  // namespace ics307
