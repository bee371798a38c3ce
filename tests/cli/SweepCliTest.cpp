// `ics307 sweep` in-process on the built-in emulated chip: its rows, its
// passes and its refusals, also under a dial mapping.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "InProcessCli.h"
#include "ScratchDir.h"
#include "chip/FindDividers.h"
#include "chip/FindFineDividers.h"
#include "chip/Ics307.h"
#include "chip/ProgrammingWord.h"
#include "chip/TunedRequest.h"
#include "cli/SweepRow.h"

namespace ics307 {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string WordFor(int khz) { return HexBytes(MakeProgrammingWord(FindDividers(khz))); }

// The default search's achieved readout without its blank.
std::string PlanRowAchieved(int khz) { return Tune(KHz(khz).hz(), TuningMode{}).achievedReadout.substr(1); }

// "step 2, pass 1, 0.101 s: requested ..." without its time.
std::string WithoutTime(const std::string& line) {
  const std::size_t comma = line.find(", ", line.find("pass "));
  const std::size_t colon = line.find(" s: ");
  if (comma == std::string::npos || colon == std::string::npos) return line;
  return line.substr(0, comma + 2) + "T" + line.substr(colon);
}

TEST(SweepCli, RowsForAPersonOnTheEmulatedChip) {
  const Outcome r = RunCli({"sweep", "7000", "7002", "1", "--simulate", "--dwell-ms", "0"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0].rfind("step 1, pass 1, 0.000 s: ", 0), 0u) << lines[0];
  // The default search gives 7001 and 7002 kHz the word of 7000: each is sent all the same.
  for (int i = 0; i < 3; ++i) {
    const std::string achieved = PlanRowAchieved(7000 + i);
    EXPECT_EQ(WithoutTime(lines[i]), "step " + std::to_string(i + 1) + ", pass 1, T s: requested " +
                                         std::to_string(7000 + i) + " kHz, achieved " + achieved +
                                         " kHz, CLK2 " + achieved + " kHz, word " + WordFor(7000 + i));
  }
  EXPECT_EQ(PlanRowAchieved(7001), "7000");
}

// The default search's achieved readout is cut to 0.1 kHz: 2017 kHz gives 2032.2.
TEST(SweepCli, CsvRowsCarryTheAchievedFrequencyAndRepeatPasses) {
  const Outcome r =
      RunCli({"sweep", "2017", "2016", "1", "--simulate", "--dwell-ms", "0", "--repeat", "3", "--csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 7u) << r.out;
  EXPECT_EQ(lines[0], "step,pass,time_s,requested_khz,achieved_khz,clk2_khz,word");
  for (int i = 0; i < 6; ++i) {
    const int khz = i % 2 == 0 ? 2017 : 2016;
    const std::string achieved = PlanRowAchieved(khz);
    const std::string& line = lines[i + 1];
    const std::string head = std::to_string(i + 1) + "," + std::to_string(i / 2 + 1) + ",";
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    EXPECT_EQ(line.substr(line.find(',', head.size()) + 1),
              std::to_string(khz) + "," + achieved + "," + achieved + "," + WordFor(khz));
  }
}

// Fine tuning on a calibrated reference: 1 Hz steps, the readouts Tune gives,
// and the tuning line on stderr, so that stdout holds only the CSV.
TEST(SweepCli, FineStepsOnACalibratedReference) {
  const Outcome r = RunCli({"sweep", "7074.5", "7074.502", "0.001", "--fine", "--reference-khz",
                            "20000.6", "--simulate", "--dwell-ms", "0", "--csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "tuning: reference 20000.6 kHz (--reference-khz), fine tuning\n");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  const TuningMode mode{20000.6, true};
  for (int i = 0; i < 3; ++i) {
    const TunedRequest tuned = Tune(Hz(7074500 + i), mode);
    const std::string& line = lines[i + 1];
    EXPECT_EQ(line.substr(line.find(',', line.find(',', line.find(',') + 1) + 1) + 1),
              tuned.requestedReadout + "," + tuned.achievedReadout.substr(1) + "," +
                  tuned.achievedReadout.substr(1) + "," +
                  HexBytes(MakeProgrammingWord(tuned.setting)));
  }
}

struct RefusedRow {
  const char* name;
  std::vector<std::string> args;
  const char* message;
  friend void PrintTo(const RefusedRow& row, std::ostream* os) { *os << row.name; }
};

class SweepCliRefused : public testing::TestWithParam<RefusedRow> {};

TEST_P(SweepCliRefused, ExitsTwoAndSaysWhy) {
  const RefusedRow& row = GetParam();
  std::vector<std::string> args = row.args;
  const Outcome r = RunCli(args);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SweepCliRefused,
    testing::Values(
        RefusedRow{"zero_step", {"sweep", "7000", "7100", "0", "--simulate"},
                   "ics307: sweep: STEP \"0\" is zero; a sweep needs a step above 0"},
        RefusedRow{"negative_step", {"sweep", "7000", "7100", "-1", "--simulate"},
                   "ics307: sweep: STEP \"-1\" is negative; STEP is a size without a sign"},
        RefusedRow{"step_that_leaves_the_request",
                   {"sweep", "7000", "7100", "0.5", "--simulate"},
                   "the smallest STEP that moves the request at every step of this sweep is 0.995 kHz"},
        RefusedRow{"step_beyond_hz", {"sweep", "7000", "7100", "0.0001", "--simulate", "--fine"},
                   "STEP \"0.0001\" is not a size in kHz"},
        RefusedRow{"from_out_of_range", {"sweep", "1999", "7100", "1", "--simulate"},
                   "sweep FROM: \"1999\" kHz is outside the allowed range 2000 to 30000 kHz"},
        RefusedRow{"to_out_of_range", {"sweep", "7000", "30001", "1", "--simulate"},
                   "sweep TO: \"30001\" kHz is outside the allowed range"},
        RefusedRow{"negative_from", {"sweep", "-7000", "7100", "1", "--simulate"},
                   "\"-7000\" is not a whole number of kHz"},
        RefusedRow{"fraction_without_fine", {"sweep", "7000.5", "7100", "1", "--simulate"},
                   "sweep FROM: \"7000.5\" is not a whole number of kHz"},
        RefusedRow{"two_arguments", {"sweep", "7000", "7100", "--simulate"},
                   "sweep takes FROM TO STEP, in kHz"},
        RefusedRow{"dwell_too_long", {"sweep", "7000", "7100", "1", "--dwell-ms", "3600001"},
                   "--dwell-ms takes a whole number of ms from 0 to 3600000, not \"3600001\""},
        RefusedRow{"dwell_negative", {"sweep", "7000", "7100", "1", "--dwell-ms", "-1"},
                   "--dwell-ms takes a whole number of ms from 0 to 3600000, not \"-1\""},
        RefusedRow{"no_passes", {"sweep", "7000", "7100", "1", "--repeat", "0"},
                   "--repeat takes a whole number of passes from 1 to"},
        RefusedRow{"repeat_and_forever", {"sweep", "7000", "7100", "1", "--repeat", "2", "--forever"},
                   "--repeat and --forever exclude each other"},
        RefusedRow{"csv_on_set", {"set", "7000", "--csv", "--simulate"},
                   "--dwell-ms, --repeat, --forever and --csv belong to the sweep command"},
        RefusedRow{"trace_on_sweep", {"sweep", "7000", "7100", "1", "--trace", "--simulate"},
                   "--port, --simulate and --trace belong to the set command"},
        RefusedRow{"port_and_simulate", {"sweep", "7000", "7100", "1", "--simulate", "--port", "x"},
                   "--simulate"}));

// ---- under a dial mapping: the rows are dials, CLK2 and the word the CLK2 request's ----

std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  std::istringstream in(line);
  for (std::string column; std::getline(in, column, ',');) columns.push_back(column);
  return columns;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// On a settings file of the test's own, so that a mapping can be stored.
class SweepCliMapped : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::string SettingsFile() const { return (dir_.path() / "ics307.ini").string(); }
  Outcome Run(const std::vector<std::string>& args) const { return RunCli(args, Cli(SettingsFile())); }
  void Store(const std::string& text) const { std::ofstream(SettingsFile(), std::ios::binary) << text; }
  ScratchDir dir_;
};

const std::vector<std::string> kQuick = {"--simulate", "--dwell-ms", "0"};
const std::vector<std::string> kInverted = {"--offset-khz", "-9000", "--multiplier", "-1"};

// CLK2 = 9000 kHz - dial: the dial rises, CLK2 falls, and each step latches
// the word of its CLK2 request, in the order of the dials.
TEST_F(SweepCliMapped, AnInvertedMappingSweepsTheDialUpAndClk2Down) {
  const Outcome r = Run(With(With({"sweep", "5000", "5300", "100", "--csv"}, kQuick), kInverted));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Named on stderr, as plan and set name it: stdout is the CSV alone.
  EXPECT_EQ(r.err, "mapping: CLK2 = 9000 kHz - dial, dial 0.001 to 7000 kHz\n");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[0], "step,pass,time_s,requested_khz,achieved_khz,clk2_khz,word");
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(lines[i + 1]);
    const std::vector<std::string> c = Columns(lines[i + 1]);
    ASSERT_EQ(c.size(), 7u);
    const int dial = 5000 + 100 * i;
    const int clk2 = 4000 - 100 * i;
    EXPECT_EQ(c[0], std::to_string(i + 1));
    EXPECT_EQ(c[3], std::to_string(dial));
    EXPECT_EQ(c[5], PlanRowAchieved(clk2));
    EXPECT_EQ(c[6], WordFor(clk2));
    // The achieved dial is 9000 kHz less the achieved CLK2; both readouts are cut to 0.1 kHz.
    EXPECT_NEAR(std::stod(c[4]) + std::stod(c[5]), 9000.0, 0.1 + 1e-9);
  }
}

// CLK2 = 4 x (dial - 12.25 kHz) with fine tuning: 0.1 kHz of dial is 0.4 kHz
// of CLK2, asked of the fine search to the Hz.
TEST_F(SweepCliMapped, FineStepsTimesFourWithAnOffset) {
  const Outcome r = Run(With({"sweep", "1012.5", "1012.8", "0.1", "--fine", "--csv", "--multiplier", "4",
                              "--offset-khz", "-12.25"},
                             kQuick));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "mapping: CLK2 = 4 x (dial - 12.25 kHz), dial 512.25 to 7512.25 kHz\n"
                   "tuning: fine tuning\n");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  const char* const dials[] = {"1012.5", "1012.6", "1012.7", "1012.8"};
  const TuningMode fine{chip::kReferenceKHz, true};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(lines[i + 1]);
    const std::vector<std::string> c = Columns(lines[i + 1]);
    ASSERT_EQ(c.size(), 7u);
    const int clk2Hz = 4'001'000 + 400 * i;
    EXPECT_EQ(c[3], dials[i]);
    EXPECT_EQ(c[5], Tune(Hz(clk2Hz), fine).achievedReadout.substr(1));
    EXPECT_EQ(c[6], HexBytes(MakeProgrammingWord(FindFineDividers(clk2Hz, chip::kReferenceKHz))));
    // The achieved dial is the achieved CLK2 / 4 + 12.25 kHz, both shown to the Hz.
    EXPECT_NEAR(std::stod(c[4]), std::stod(c[5]) / 4 + 12.25, 0.001 + 1e-9);
  }
}

struct OutsideRow {
  std::vector<std::string> args;
  const char* message;
};

// FROM and TO are dials, held to the dial range whatever the chip's range
// holds, and refused naming the dial and the CLK2 it would need.
TEST_F(SweepCliMapped, DialsOutsideTheDialRangeAreRefused) {
  const std::vector<std::string> times4 = {"--multiplier", "4", "--offset-khz", "-12"};
  const OutsideRow rows[] = {
      {With({"sweep", "500", "600", "1"}, times4),
       "ics307: sweep FROM: dial 500 kHz lies outside the dial range 512 to 7512 kHz: it would need "
       "CLK2 1952 kHz"},
      {With({"sweep", "7000", "7600", "1"}, times4),
       "ics307: sweep TO: dial 7600 kHz lies outside the dial range 512 to 7512 kHz: it would need "
       "CLK2 30352 kHz"},
      {With({"sweep", "7000", "7512.001", "0.001", "--fine"}, times4),
       "ics307: sweep TO: dial 7512.001 kHz lies outside the dial range 512 to 7512 kHz: it would "
       "need CLK2 30000.004 kHz"},
      {With({"sweep", "7001", "5000", "1"}, kInverted),
       "ics307: sweep FROM: dial 7001 kHz lies outside the dial range 0.001 to 7000 kHz: it would need "
       "CLK2 1999 kHz"},
  };
  for (const OutsideRow& row : rows) {
    const Outcome r = Run(With(row.args, kQuick));
    EXPECT_EQ(r.exitCode, 2) << row.message;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // 600 kHz of dial is CLK2 2352 kHz: taken, though 600 kHz is no frequency of the chip.
  const Outcome low = Run(With(With({"sweep", "600", "601", "1", "--csv"}, times4), kQuick));
  ASSERT_EQ(low.exitCode, 0) << low.err;
  const std::vector<std::string> lines = Lines(low.out);
  ASSERT_EQ(lines.size(), 3u) << low.out;
  EXPECT_EQ(Columns(lines[1])[6], WordFor(2352));
  EXPECT_EQ(Columns(lines[2])[6], WordFor(2356));
}

// Without --fine the smallest STEP is a dial's: at 4 x dial, 0.235 kHz of
// dial moves CLK2 0.94 kHz a step, and rounded to whole kHz it moves at each
// of the 8 whole steps from 7000 to 7002 kHz (at the ninth the 0.06 kHz it
// falls behind each step would have added up to more than half a kHz);
// 0.234 kHz moves it 0.936 kHz, and from the seventh step to the eighth the
// request stays at 27959 kHz. Unmapped the same sweep needs 0.75 kHz.
TEST_F(SweepCliMapped, TheSmallestStepIsTheDialsUnderTheMapping) {
  const std::vector<std::string> times4 = {"--multiplier", "4", "--offset-khz", "-12"};
  const Outcome refused = Run(With(With({"sweep", "7000", "7002", "0.1"}, times4), kQuick));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("at 7000.1 kHz it is asked for 27952 kHz, as at 7000 kHz before"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("the smallest STEP that moves the request at every step of this sweep is "
                             "0.235 kHz"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Run(With(With({"sweep", "7000", "7002", "0.235"}, times4), kQuick)).exitCode, 0);
  const Outcome justBelow = Run(With(With({"sweep", "7000", "7002", "0.234"}, times4), kQuick));
  EXPECT_EQ(justBelow.exitCode, 2);
  EXPECT_NE(justBelow.err.find("it is asked for 27959 kHz"), std::string::npos) << justBelow.err;
  const Outcome unmapped = Run(With({"sweep", "7000", "7002", "0.1"}, kQuick));
  EXPECT_NE(unmapped.err.find("this sweep is 0.75 kHz"), std::string::npos) << unmapped.err;
}

// A mapping stored in the settings file applies as the options do, and the
// rows for a person name no mapping: it is on stderr.
TEST_F(SweepCliMapped, AStoredMappingApplies) {
  const std::vector<std::string> sweep = With({"sweep", "5000", "5300", "100"}, kQuick);
  const Outcome given = Run(With(sweep, kInverted));
  Store("[mapping]\nmultiplier=-1/1\noffset_khz=-9000\n");
  const Outcome stored = Run(sweep);
  ASSERT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_EQ(stored.err, "mapping: CLK2 = 9000 kHz - dial, dial 0.001 to 7000 kHz\n");
  EXPECT_EQ(stored.err, given.err);
  const std::vector<std::string> storedLines = Lines(stored.out);
  const std::vector<std::string> givenLines = Lines(given.out);
  ASSERT_EQ(storedLines.size(), 4u) << stored.out;
  ASSERT_EQ(givenLines.size(), storedLines.size()) << given.out;
  for (std::size_t i = 0; i < storedLines.size(); ++i) {
    EXPECT_EQ(WithoutTime(storedLines[i]), WithoutTime(givenLines[i]));
  }
  EXPECT_EQ(WithoutTime(storedLines[3]), "step 4, pass 1, T s: requested 5300 kHz, achieved 5300 kHz, "
                                         "CLK2 " + PlanRowAchieved(3700) + " kHz, word " + WordFor(3700));
  // An option replaces its part of the stored mapping: CLK2 = dial - 9000 kHz.
  const Outcome replaced = Run(With({"sweep", "12000", "12000", "1", "--multiplier", "1"}, kQuick));
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_NE(replaced.out.find("CLK2 " + PlanRowAchieved(3000) + " kHz, word " + WordFor(3000)),
            std::string::npos)
      << replaced.out;
}

struct SecondsRow {
  long long ms;
  const char* text;
};

TEST(SweepRow, SecondsWithThreeDecimals) {
  for (const SecondsRow& row : {SecondsRow{0, "0.000"}, SecondsRow{1, "0.001"}, SecondsRow{100, "0.100"},
                                SecondsRow{12345, "12.345"}, SecondsRow{3600000, "3600.000"}}) {
    EXPECT_EQ(SecondsText(std::chrono::milliseconds(row.ms)), row.text) << row.ms;
  }
}

}  // namespace
}  // namespace ics307
