// `ics307 sweep` in-process on the built-in emulated chip: its rows, its
// passes and its refusals.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "InProcessCli.h"
#include "chip/FindDividers.h"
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
