// The dial mapping in the settings file: what is stored reads back, which
// part a run takes from where, what a stored or given value that cannot be
// used is told as, and the stored dials (presets, the last frequency
// programmed, serve's start) held to the dial range.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "TempFolder.h"
#include "chip/DialMapping.h"
#include "settings/MappingChoice.h"
#include "settings/StartFrequency.h"
#include "settings/StoredDial.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

namespace fs = std::filesystem;

// Builds a DialMapping from texts the test expects to parse. std::get throws
// std::bad_variant_access if a Parse call refuses its text, so a bad test input stops the test
// instead of going on with a default value.
DialMapping Mapping(const char* multiplier, const char* offset) {
  const auto made = DialMapping::Make(std::get<Multiplier>(Multiplier::Parse(multiplier)),
                                      std::get<Offset>(Offset::Parse(offset)));
  if (const auto* refusal = std::get_if<std::string>(&made)) ADD_FAILURE() << *refusal;
  return std::get<DialMapping>(made);
}

// A row's name as GoogleTest takes it: letters and digits, the rest '_'.
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& param) {
  // Turns a row's name into a test name, so the results read as, for example,
  // "Rows/MappingChoiceTable.TakesEachPart…/high_side" for the row "high side".
  std::string name;
  for (const char* c = param.param.name; *c != '\0'; ++c) {
    // The cast to unsigned char keeps std::isalnum defined for bytes above 127, which a plain char
    // may hold as negative numbers.
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each test gets its own TempFolder, so the settings file starts out absent. SetUp stops the test
// when the folder could not be made, so no test runs against a missing directory.
class MappingFile : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::string Path() const { return (dir_.path() / "ics307.ini").string(); }
  // Reads the file in binary and drops every CR. The expected texts below can then be written with
  // LF alone and still match on each platform.
  std::string Text() const {
    std::ifstream in(Path(), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::erase(text, '\r');  // Windows ends its lines with CR LF
    return text;
  }
  // Truncates and writes in binary, so the file holds exactly the given bytes with no line-end
  // translation.
  void Write(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }
  TempFolder dir_;
};

// Each store writes the parts it is given and keeps the other; the texts
// are the ones the parts read back from; the reset removes both and nothing else.
TEST_F(MappingFile, StoresThePartsGivenKeepsTheOtherAndForgetsBoth) {
  // The groups around the mapping must come through every step. The expected texts place [mapping]
  // ahead of [reference] and leave [reference] and [window] as written here.
  Write("[reference]\nkhz=20000.6\n\n[window]\npreset1=7074\n");
  struct Step {
    const char* offset;      // nullptr: not given
    const char* multiplier;  // nullptr: not given
    const char* mappingLines;
  };
  // Each row's last field is the whole [mapping] group after that step. Step 2 stores "-2/2",
  // which reads back reduced to "-1/1", and keeps step 1's offset 9000. Step 3 keeps that
  // multiplier and writes "-12.500" as "-12.5". Step 4 gives both parts, and "8/2" becomes "4/1".
  const Step steps[] = {
      {"9000", nullptr, "offset_khz=9000\n"},
      {nullptr, "-2/2", "multiplier=-1/1\noffset_khz=9000\n"},
      {"-12.500", nullptr, "multiplier=-1/1\noffset_khz=-12.5\n"},
      {"0.125", "8/2", "multiplier=4/1\noffset_khz=0.125\n"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.mappingLines);
    std::optional<Offset> offset;
    if (step.offset) offset = std::get<Offset>(Offset::Parse(step.offset));
    std::optional<Multiplier> multiplier;
    if (step.multiplier) multiplier = std::get<Multiplier>(Multiplier::Parse(step.multiplier));
    // A fresh UserSettings for each step means every store starts from the file the previous step
    // left. A std::nullopt result is the success case.
    ASSERT_EQ(UserSettings(Path()).StoreMapping(offset, multiplier), std::nullopt);
    EXPECT_EQ(Text(), std::string("[mapping]\n") + step.mappingLines +
                          "\n[reference]\nkhz=20000.6\n\n[window]\npreset1=7074\n");
  }
  const UserSettings stored(Path());
  EXPECT_EQ(stored.mappingOffsetText(), "0.125");
  EXPECT_EQ(stored.mappingMultiplierText(), "4/1");
  // An empty MappingOverrides makes ChooseMapping take both parts from the file: multiplier 4/1
  // and offset 0.125 kHz.
  const MappingChoice choice = ChooseMapping({}, stored);
  ASSERT_TRUE(choice.ok());
  EXPECT_EQ(choice.mapping.Formula(), "CLK2 = 4 x (dial + 0.125 kHz)");

  ASSERT_EQ(UserSettings(Path()).ForgetMapping(), std::nullopt);
  EXPECT_EQ(Text(), "[reference]\nkhz=20000.6\n\n[window]\npreset1=7074\n");
  const UserSettings forgotten(Path());
  EXPECT_EQ(forgotten.mappingOffsetText(), std::nullopt);
  EXPECT_EQ(forgotten.mappingMultiplierText(), std::nullopt);
  // With nothing stored and nothing given, the identity is chosen, which the "nothing" row shows
  // as "CLK2 = dial".
  EXPECT_TRUE(ChooseMapping({}, forgotten).mapping.identity());
}

// One case of the choice table. outcome selects which checks run. formula is read only for Used,
// and told only for the two problem outcomes.
struct ChoiceRow {
  const char* name;
  const char* storedOffset;  // nullptr: not stored
  const char* storedMultiplier;
  const char* givenOffset;  // nullptr: not given
  const char* givenMultiplier;
  enum Outcome { Used, GivenProblem, StoredProblem } outcome;
  const char* formula;  // Used: the mapping's formula
  std::vector<std::string> told;  // parts of the problem's message ("FILE": the file's path)
  // GoogleTest prints a failing parameter through PrintTo. Without it, the struct would show as
  // raw bytes rather than its name.
  friend void PrintTo(const ChoiceRow& row, std::ostream* os) { *os << row.name; }
};

// Combines the temporary settings file with the row parameter, so each row writes its own file in
// its own folder.
class MappingChoiceTable : public MappingFile, public testing::WithParamInterface<ChoiceRow> {};

TEST_P(MappingChoiceTable, TakesEachPartFromItsOptionElseTheFileElseTheIdentity) {
  const ChoiceRow& row = GetParam();
  std::string file;
  // The file is written only when some part is stored. The "nothing" row therefore runs with no
  // settings file at all, and that must read as nothing stored.
  if (row.storedOffset || row.storedMultiplier) file = "[mapping]\n";
  if (row.storedMultiplier) file += std::string("multiplier=") + row.storedMultiplier + "\n";
  if (row.storedOffset) file += std::string("offset_khz=") + row.storedOffset + "\n";
  if (!file.empty()) Write(file);
  MappingOverrides given;
  if (row.givenOffset) given.offsetText = row.givenOffset;
  if (row.givenMultiplier) given.multiplierText = row.givenMultiplier;
  const MappingChoice choice = ChooseMapping(given, UserSettings(Path()));

  // Used checks the formula and returns at once. The two problem cases share the checks after the
  // switch.
  switch (row.outcome) {
    case ChoiceRow::Used:
      // On failure, both possible problem messages are streamed, so the report shows why the
      // mapping was refused.
      ASSERT_TRUE(choice.ok()) << choice.givenProblem.value_or("") << choice.storedProblem.value_or("");
      EXPECT_EQ(choice.mapping.Formula(), row.formula);
      return;
    case ChoiceRow::GivenProblem:
      ASSERT_TRUE(choice.givenProblem.has_value());
      break;
    case ChoiceRow::StoredProblem:
      ASSERT_TRUE(choice.storedProblem.has_value());
      // A stored problem must come alone. GoogleTest builds the streamed text only when the
      // expectation fails, so the dereference runs only when a given problem exists.
      EXPECT_FALSE(choice.givenProblem.has_value()) << *choice.givenProblem;
      break;
  }
  // Whatever is wrong, the identity stands in.
  EXPECT_TRUE(choice.mapping.identity());
  // The message comes from the part the row blames, and only that one is searched for the told
  // parts.
  const std::string& message =
      row.outcome == ChoiceRow::GivenProblem ? *choice.givenProblem : *choice.storedProblem;
  for (const std::string& part : row.told) {
    // "FILE" stands for this run's temporary path, which changes every run, so it is replaced by
    // Path() before the search.
    EXPECT_TRUE(Contains(message, part == "FILE" ? Path() : part)) << message << "\nlacks: " << part;
  }
}

// The form descriptions come from the code under test. The rows check that each message carries
// them without repeating their wording here.
const std::string kOffsetForm = OffsetFormText();
const std::string kMultiplierForm = MultiplierFormText();

// Worked rows: "inverted" stores -1/1 and -9000, so CLK2 = -1 x (dial - 9000 kHz), shown as "9000
// kHz - dial". "stored without a dial range" puts CLK2 at dial + 30000 kHz. That passes 30000 kHz,
// the top of the range the last row names, for any dial above 0. "bad stored offset given over"
// shows that a stored part the option replaces is never judged. The last row shows that a bad
// given value is told ahead of a bad stored one.
INSTANTIATE_TEST_SUITE_P(
    Rows, MappingChoiceTable,
    testing::Values(
        ChoiceRow{"nothing", nullptr, nullptr, nullptr, nullptr, ChoiceRow::Used, "CLK2 = dial", {}},
        ChoiceRow{"high side", "9000", nullptr, nullptr, nullptr, ChoiceRow::Used,
                  "CLK2 = dial + 9000 kHz", {}},
        ChoiceRow{"inverted", "-9000", "-1/1", nullptr, nullptr, ChoiceRow::Used,
                  "CLK2 = 9000 kHz - dial", {}},
        ChoiceRow{"x4 with offset", "-12", "4/1", nullptr, nullptr, ChoiceRow::Used,
                  "CLK2 = 4 x (dial - 12 kHz)", {}},
        ChoiceRow{"given offset over stored", "9000", "4/1", "-9000", nullptr, ChoiceRow::Used,
                  "CLK2 = 4 x (dial - 9000 kHz)", {}},
        ChoiceRow{"given multiplier over stored", "0", "4/1", nullptr, "1/2", ChoiceRow::Used,
                  "CLK2 = 1/2 x dial", {}},
        ChoiceRow{"given alone", nullptr, nullptr, "-9000", "-1", ChoiceRow::Used,
                  "CLK2 = 9000 kHz - dial", {}},
        ChoiceRow{"bad stored offset given over", "abc", nullptr, "9000", nullptr, ChoiceRow::Used,
                  "CLK2 = dial + 9000 kHz", {}},
        ChoiceRow{"bad stored offset", "abc", "4/1", nullptr, nullptr, ChoiceRow::StoredProblem, "",
                  {"FILE", "offset_khz=\"abc\"", kOffsetForm}},
        ChoiceRow{"bad stored multiplier", nullptr, "0.25", nullptr, nullptr,
                  ChoiceRow::StoredProblem, "", {"FILE", "multiplier=\"0.25\"", "write 1/4"}},
        ChoiceRow{"empty stored multiplier", "9000", "", "-9000", nullptr,
                  ChoiceRow::StoredProblem, "", {"FILE", "multiplier=\"\"", kMultiplierForm}},
        ChoiceRow{"stored without a dial range", "30000", nullptr, nullptr, nullptr,
                  ChoiceRow::StoredProblem, "",
                  {"FILE", "CLK2 = dial + 30000 kHz", "no dial above 0 kHz"}},
        ChoiceRow{"bad given offset", nullptr, nullptr, "9 000", nullptr, ChoiceRow::GivenProblem,
                  "", {"--offset-khz", "\"9 000\"", kOffsetForm}},
        ChoiceRow{"bad given multiplier", nullptr, nullptr, nullptr, "+4", ChoiceRow::GivenProblem,
                  "", {"--multiplier", "\"+4\"", kMultiplierForm}},
        ChoiceRow{"given without a dial range", nullptr, "1/1", "30000", nullptr,
                  ChoiceRow::GivenProblem, "", {"--offset-khz: under CLK2 = dial + 30000 kHz"}},
        ChoiceRow{"given multiplier leaves the stored offset no range", "30000", "1/1000", nullptr,
                  "1", ChoiceRow::GivenProblem, "", {"--multiplier: under CLK2 = dial + 30000 kHz"}},
        ChoiceRow{"a bad given value before a bad stored one", "abc", nullptr, nullptr, "1/0",
                  ChoiceRow::GivenProblem, "", {"--multiplier", "\"1/0\""}}),
    RowName<ChoiceRow>);

// A file written before the mapping existed reads as the identity, and
// storing a mapping and forgetting it leaves its bytes as they were.
TEST_F(MappingFile, AFileFromBeforeReadsAsTheIdentityAndComesBackWhole) {
  // Each .ini in the folder named by ICS307_SETTINGS_FILES must choose the identity with no
  // problem. The old file is removed first because std::filesystem::copy_file with default options
  // fails when the target exists.
  for (const auto& entry : fs::directory_iterator(ICS307_SETTINGS_FILES)) {
    if (entry.path().extension() != ".ini") continue;
    SCOPED_TRACE(entry.path().filename().string());
    fs::remove(Path());
    fs::copy_file(entry.path(), Path());
    const MappingChoice choice = ChooseMapping({}, UserSettings(Path()));
    EXPECT_TRUE(choice.ok());
    EXPECT_TRUE(choice.mapping.identity());
  }
  // Only these two files must come back byte for byte. EXPECT_NE proves the store really changed
  // the file, so the equality after forgetting is not trivially met.
  for (const char* name : {"calibrated.ini", "window-and-calibration.ini"}) {
    SCOPED_TRACE(name);
    fs::remove(Path());
    fs::copy_file(fs::path(ICS307_SETTINGS_FILES) / name, Path());
    const std::string before = Text();
    // Hz(9'000'000) is 9000 kHz. Together with -1/1 it gives the inverted mapping used in the
    // table.
    ASSERT_EQ(UserSettings(Path()).StoreMapping(Offset::Of(Hz(9'000'000)), Multiplier::Of(-1, 1)),
              std::nullopt);
    EXPECT_NE(Text(), before);
    ASSERT_EQ(UserSettings(Path()).ForgetMapping(), std::nullopt);
    EXPECT_EQ(Text(), before);
  }
}

// ---- stored dials ----

struct PresetRow {
  // Exactly one of dialKHz and a rejection other than None is set in each row.
  const char* text;
  std::optional<int> dialKHz;  // accepted
  PresetRejection rejection;
};

TEST(StoredDial, APresetIsADialHeldToTheDialRangeAndSixteenBits) {
  // 4 x (dial - 12 kHz): dial 512 to 7512 kHz.
  const DialMapping qsd = Mapping("4", "-12");
  // "40000" is above 7512 as well, yet Beyond16Bit is the rejection told for it. "-5" and "14074"
  // are told as OutOfRange.
  const PresetRow rows[] = {
      {"512", 512, PresetRejection::None},
      {" 7512 kHz", 7512, PresetRejection::None},
      {"511.5", 512, PresetRejection::None},  // halves to the even neighbour, as every preset
      {"511", std::nullopt, PresetRejection::OutOfRange},
      {"7513", std::nullopt, PresetRejection::OutOfRange},
      {"14074", std::nullopt, PresetRejection::OutOfRange},
      {"-5", std::nullopt, PresetRejection::OutOfRange},
      {"40000", std::nullopt, PresetRejection::Beyond16Bit},
      {"abc", std::nullopt, PresetRejection::NotANumber},
      {"  ", std::nullopt, PresetRejection::Empty},
  };
  for (const PresetRow& row : rows) {
    SCOPED_TRACE(row.text);
    const PresetReading reading = ReadPresetDial(row.text, qsd);
    EXPECT_EQ(reading.rejection, row.rejection);
    if (row.dialKHz) {
      ASSERT_TRUE(reading.accepted());
      EXPECT_EQ(*reading.request, KHz(*row.dialKHz));
    } else {
      EXPECT_FALSE(reading.accepted());
    }
    // Under the identity every text reads as ReadPreset reads it.
    const PresetReading identity = ReadPresetDial(row.text, DialMapping());
    const PresetReading plain = ReadPreset(row.text);
    EXPECT_EQ(identity.request, plain.request);
    EXPECT_EQ(identity.rejection, plain.rejection);
    EXPECT_EQ(identity.outOfRangeValue, plain.outOfRangeValue);
  }
  // An out-of-range reading keeps the value it read, here 7513 kHz, so a message can quote it.
  EXPECT_EQ(ReadPresetDial("7513", qsd).outOfRangeValue, KHz(7513));
  // The bounds hold at Hz precision: 511.999 kHz is one Hz under 512 kHz and is outside.
  EXPECT_TRUE(WithinDialRange(Hz(512'000), qsd));
  EXPECT_FALSE(WithinDialRange(Hz(511'999), qsd));
  EXPECT_TRUE(WithinDialRange(KHz(7512), qsd));
  EXPECT_FALSE(WithinDialRange(KHz(7513), qsd));
}

TEST_F(MappingFile, ThePresetsOutsideANewDialRangeAreNamed) {
  Write("[window]\npreset1=3500\npreset2=14074\n");
  const UserSettings settings(Path());
  // 9000 kHz - dial: dial 1 Hz to 7000 kHz; f2 lies outside, f1 within.
  const DialMapping inverted = Mapping("-1", "-9000");
  const std::vector<PresetOutside> outside = PresetsOutsideDialRange(settings, inverted);
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_EQ(outside[0].button, 2);
  EXPECT_EQ(outside[0].text, "14074");
  EXPECT_EQ(outside[0].value, KHz(14074));
  EXPECT_EQ(PresetOutsideText(outside[0], inverted),
            "f2 \"14074\" (14074 kHz) lies outside the dial range 0.001 to 7000 kHz");
  // x 1/8: dial 16000 to 240000 kHz, both outside, f1 first.
  const std::vector<PresetOutside> both = PresetsOutsideDialRange(settings, Mapping("1/8", "0"));
  // Both presets lie under 16000 kHz (2000 x 8), and they are reported in button order.
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].button, 1);
  EXPECT_EQ(both[1].button, 2);
  // Under the identity, 3500 and 14074 both lie within 2000 to 30000 kHz.
  EXPECT_TRUE(PresetsOutsideDialRange(settings, DialMapping()).empty());
  // A preset no mapping can use is not told as outside a range.
  Write("[window]\npreset1=abc\npreset2=99999\n");
  // Presets rejected for reasons other than the dial range, such as "abc", are not listed as
  // outside it.
  EXPECT_TRUE(PresetsOutsideDialRange(UserSettings(Path()), inverted).empty());
}

struct StartRow {
  const char* name;
  const char* file;
  const char* multiplier;
  const char* offset;
  int khz;
  StartFrequency::Source source;
  const char* passedOver;  // a part of the message; nullptr: nothing passed over
  friend void PrintTo(const StartRow& row, std::ostream* os) { *os << row.name; }
};

class StartUnderMapping : public MappingFile, public testing::WithParamInterface<StartRow> {};

TEST_P(StartUnderMapping, StartsOnAStoredDialWithinTheRangeElseTheNextRule) {
  const StartRow& row = GetParam();
  // An empty file text still creates the file, which then holds nothing.
  Write(row.file);
  const StartFrequency start =
      ChooseStartFrequency(UserSettings(Path()), Mapping(row.multiplier, row.offset));
  EXPECT_EQ(start.khz, KHz(row.khz));
  EXPECT_EQ(start.source, row.source);
  if (row.passedOver == nullptr) {
    // The streamed dereference is evaluated only when the expectation fails, that is, only when
    // passedOver holds a value.
    EXPECT_EQ(start.passedOver, std::nullopt) << *start.passedOver;
  } else {
    ASSERT_TRUE(start.passedOver.has_value());
    EXPECT_TRUE(Contains(*start.passedOver, row.passedOver)) << *start.passedOver;
    EXPECT_TRUE(Contains(*start.passedOver, Path())) << *start.passedOver;
  }
}

using S = StartFrequency::Source;
// With nothing usable stored, the start is 3500 kHz held into the dial range. Under x 10 the range
// is 200 to 3000 kHz, so the start is 3000. Under x 1/8 it is 16000 to 240000 kHz, so the start is
// 16000. In "last dial below the chip's range", 512.5 lies inside 512 to 7512 and starts at 512
// kHz, although 512 is below 2000 under the identity.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartUnderMapping,
    testing::Values(
        StartRow{"last dial below the chip's range", "[programmed]\nkhz=512.5\n", "4", "-12", 512,
                 S::LastProgrammed, nullptr},
        StartRow{"last outside the dial range", "[programmed]\nkhz=16074\n[window]\npreset1=3000\n",
                 "-1", "-9000", 3000, S::Preset, "dial 16074 kHz lies outside the dial range"},
        StartRow{"f1 below the chip's range", "[window]\npreset1=600\n", "4", "-12", 600, S::Preset,
                 nullptr},
        StartRow{"f1 outside the dial range", "[window]\npreset1=14074\n", "-1", "-9000", 3500,
                 S::FirstPreset, "the f1 preset \"14074\""},
        StartRow{"the first f1 held to the range's low end", "", "1/8", "0", 16000, S::FirstPreset,
                 nullptr},
        StartRow{"the first f1 held to the range's high end", "", "10", "0", 3000, S::FirstPreset,
                 nullptr},
        StartRow{"identity as before", "[programmed]\nkhz=512\n", "1", "0", 3500, S::FirstPreset,
                 "\"512\" kHz is outside the allowed range 2000 to 30000 kHz"}),
    RowName<StartRow>);

}  // namespace
}  // namespace ics307
