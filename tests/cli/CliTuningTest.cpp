// --fine, --reference-khz and calibrate, run in-process on a settings file
// in a temporary directory; nothing here opens a port or the user's home.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonFields.h"
#include "ScratchDir.h"
#include "chip/ProgrammingWord.h"
#include "cli/Cli.h"
#include "InProcessCli.h"
#include "cli/ExitCode.h"
#include "cli/PlanRow.h"
#include "chip/TunedRequest.h"

namespace ics307 {
namespace {


// Each test gets a fresh scratch directory, and every Cli is bound to a settings file inside it,
// so calibrations never reach the user's real settings.
class CliTuning : public testing::Test {
 protected:
  // If the scratch directory could not be made, the test stops here rather than running on a bad
  // path.
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }

  std::string SettingsFile() const { return (dir_.path() / "ics307.ini").string(); }

  // Every Run in one test shares this settings file, so a calibration stored by one call is read
  // by the later ones.
  Outcome Run(const std::vector<std::string>& args) const {
    return RunCli(args, Cli(SettingsFile()));
  }

  // Returns the whole file, or an empty string when it cannot be opened, e.g. before anything was
  // stored.
  std::string FileText() const {
    std::ifstream in(SettingsFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Replaces the whole file with the given text.
  void Store(const std::string& text) const { std::ofstream(SettingsFile()) << text; }

  ScratchDir dir_;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---- bad references: exit 2, the value and the range named, nothing done ----

struct BadReferenceRow {
  // The text passed after --reference-khz=.
  std::string value;
  const char* shown;  // how the message quotes it
  // The value is quoted, so empty and leading-blank rows stay visible.
  friend void PrintTo(const BadReferenceRow& row, std::ostream* os) { *os << '"' << row.value << '"'; }
};

class CliBadReference : public testing::TestWithParam<BadReferenceRow> {};

// Each bad value is appended as --reference-khz=VALUE to four search commands. Each run must exit
// with kExitBadUsage, quote the value, name the 5000 to 27000 kHz range and print nothing on
// stdout.
TEST_P(CliBadReference, EveryCommandThatSearchesRefusesIt) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string settings = (dir.path() / "ics307.ini").string();
  const std::vector<std::vector<std::string>> commands = {
      {"plan", "3500"}, {"table", "3500", "3501"}, {"set", "3500", "--simulate"}, {"calibrate", "7000", "7000.2"}};
  // Args is taken by value so the push_back changes only this copy.
  for (std::vector<std::string> args : commands) {
    SCOPED_TRACE(args.front());
    args.push_back("--reference-khz=" + GetParam().value);
    // Cli::Run expects the program name as its first argument.
    std::vector<std::string> arguments{"ics307"};
    arguments.insert(arguments.end(), args.begin(), args.end());
    std::ostringstream out, err;
    EXPECT_EQ(Cli(settings).Run(arguments, out, err), kExitBadUsage);
    EXPECT_TRUE(Contains(err.str(), GetParam().shown)) << err.str();
    EXPECT_TRUE(Contains(err.str(), "5000 to 27000 kHz")) << err.str();
    EXPECT_EQ(out.str(), "") << "nothing planned, tabled, sent or stored";
  }
  // Not even calibrate may create the settings file when the reference is refused.
  EXPECT_FALSE(std::filesystem::exists(settings));
}

// The rows lie 0.001 kHz outside each end of the range, or use zero, a sign, an exponent, a comma,
// a leading blank, a unit suffix or an escape byte. The escape byte must be quoted back as \x1B.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliBadReference,
    testing::Values(BadReferenceRow{"abc", "\"abc\" is not a plain decimal number"},
                    BadReferenceRow{"", "\"\" is not a plain decimal number"},
                    BadReferenceRow{"4999.999", "\"4999.999\" kHz is outside"},
                    BadReferenceRow{"27000.001", "\"27000.001\" kHz is outside"},
                    BadReferenceRow{"0", "\"0\" kHz is outside"},
                    BadReferenceRow{"-20000", "\"-20000\""}, BadReferenceRow{"2e4", "\"2e4\""},
                    BadReferenceRow{"20000,6", "\"20000,6\""}, BadReferenceRow{" 20000", "\" 20000\""},
                    BadReferenceRow{"20 MHz", "\"20 MHz\""},
                    BadReferenceRow{"\x1b[2J", "\"\\x1B[2J\""}));

// Unlike the UsageRow of the other command-line tests, this PrintTo prints arguments as they are,
// with no '' for empty ones.
struct UsageRow {
  std::vector<std::string> args;
  const char* message;
  friend void PrintTo(const UsageRow& row, std::ostream* os) {
    for (const std::string& a : row.args) *os << a << ' ';
  }
};

class CliTuningUsage : public testing::TestWithParam<UsageRow> {};

// The same check as the plain bad-usage table, but with Cli bound to a scratch settings file so no
// row reads a stored calibration.
TEST_P(CliTuningUsage, ExitsWithTwoAndSaysWhy) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  std::vector<std::string> arguments{"ics307"};
  arguments.insert(arguments.end(), GetParam().args.begin(), GetParam().args.end());
  std::ostringstream out, err;
  EXPECT_EQ(Cli((dir.path() / "ics307.ini").string()).Run(arguments, out, err), kExitBadUsage);
  EXPECT_TRUE(Contains(err.str(), GetParam().message)) << err.str();
  EXPECT_EQ(out.str(), "");
}

// Without --fine a request must be whole kHz; with it, up to three decimals are allowed, though
// table's bounds stay whole. 309 nines exceed the largest double, about 1.8e308. For 7000 measured
// as 14000, 20000 × 14000 / 7000 = 40000 kHz, which lies above the 27000 kHz reference limit.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliTuningUsage,
    testing::Values(
        UsageRow{{"ports", "--fine"}, "--fine and --reference-khz belong to plan, table, set, sweep, serve and calibrate"},
        UsageRow{{"ports", "--reference-khz", "20000"}, "belong to plan, table, set, sweep, serve and calibrate"},
        UsageRow{{"plan", "3500", "--reset"}, "--reset belongs to the calibrate command"},
        UsageRow{{"plan", "7074.5"}, "\"7074.5\" is not a whole number of kHz"},
        UsageRow{{"plan", "--fine", "7074.5001"}, "\"7074.5001\" is not a number of kHz with up to three decimals"},
        UsageRow{{"plan", "--fine", "1999.999"}, "\"1999.999\" kHz is outside the allowed range 2000 to 30000 kHz"},
        UsageRow{{"set", "--fine", "30000.001", "--simulate"}, "\"30000.001\" kHz is outside"},
        UsageRow{{"table", "--fine", "3500.5", "3600"}, "\"3500.5\" is not a whole number"},
        UsageRow{{"calibrate"}, "calibrate takes SET_KHZ and MEASURED_KHZ, or --reset"},
        UsageRow{{"calibrate", "7000"}, "calibrate takes SET_KHZ and MEASURED_KHZ"},
        UsageRow{{"calibrate", "7000", "7000.2", "1"}, "calibrate takes SET_KHZ and MEASURED_KHZ"},
        UsageRow{{"calibrate", "--reset", "7000"}, "calibrate --reset takes no requests"},
        UsageRow{{"calibrate", "--reset", "--fine"}, "calibrate --reset takes no requests"},
        UsageRow{{"calibrate", "7074.5", "7074.6"}, "SET_KHZ: \"7074.5\" is not a whole number"},
        UsageRow{{"calibrate", "7000", "abc"}, "MEASURED_KHZ \"abc\" is not a plain decimal number"},
        UsageRow{{"calibrate", "7000", "0"}, "MEASURED_KHZ \"0\" must lie above 0 kHz"},
        UsageRow{{"calibrate", "7000", std::string(309, '9')}, "is too large for any frequency"},
        UsageRow{{"calibrate", "7000", "-" + std::string(309, '9')}, "must lie above 0 kHz"},
        UsageRow{{"calibrate", "2000", "2000.06"}, "runs the VCO at 40000 kHz, outside the chip's 55..400 MHz"},
        UsageRow{{"calibrate", "7000", "14000"}, "the result 40000 kHz lies outside the chip's reference input range 5000 to 27000 kHz"}));

// ---- the modes ----

TEST_F(CliTuning, FinePlanTableAndSetShowTheHz) {
  // The second Tune argument pairs the reference in kHz with a flag that --fine sets true. The
  // readout keeps its leading blank inside the JSON string.
  const Outcome plan = Run({"plan", "--fine", "--json", "7074.5", "7000"});
  ASSERT_EQ(plan.exitCode, kExitDone) << plan.err;
  EXPECT_EQ(plan.out, PlanRow(Tune(Hz(7'074'500), {20000.0, true})).Json() + "\n" +
                          PlanRow(Tune(Hz(7'000'000), {20000.0, true})).Json() + "\n");
  EXPECT_TRUE(Contains(plan.out, "\"achieved_readout\":\" 7074.468\""));

  // The table steps through whole kHz, giving three rows; the middle row is pinned literally
  // against the CSV header's columns.
  const Outcome table = Run({"table", "--fine", "6999", "7001"});
  ASSERT_EQ(table.exitCode, kExitDone) << table.err;
  EXPECT_EQ(table.out, std::string(PlanRow::CsvHeader()) + "\n" +
                           PlanRow(Tune(Hz(6'999'000), {20000.0, true})).CsvRow() + "\n" +
                           "7000,7000.000,0,6,2,140000,38 03 02\n" +
                           PlanRow(Tune(Hz(7'001'000), {20000.0, true})).CsvRow() + "\n");

  // With --fine, set prints a tuning line before the usual report.
  const Outcome set = Run({"set", "--fine", "7074.5", "--simulate"});
  ASSERT_EQ(set.exitCode, kExitDone) << set.err;
  EXPECT_EQ(set.out,
            "tuning: fine tuning\n"
            "requested: 7074.5 kHz\n"
            "achieved: 7074.468 kHz\n"
            "programmed: 3A 3E AD via the built-in chip emulator\n"
            "emulated chip now delivers CLK2 = 7074.46808510638 kHz (read back from its latched word)\n");
}

// The emulated chip runs on the run's reference, so what it reads back is the readout.
TEST_F(CliTuning, AGivenReferenceReachesTheSearchTheReadoutsAndTheEmulatedChip) {
  // On the reference 20000.6, the default search's word for 7000 gives 7000 × 20000.6 / 20000 =
  // 7000.21 kHz, and the emulator reads back the same value.
  const Outcome set = Run({"set", "7000", "--simulate", "--reference-khz", "20000.6"});
  ASSERT_EQ(set.exitCode, kExitDone) << set.err;
  EXPECT_EQ(set.out,
            "tuning: reference 20000.6 kHz (--reference-khz)\n"
            "requested: 7000 kHz\n"
            "achieved: 7000.2 kHz\n"
            "programmed: 38 06 84 via the built-in chip emulator\n"
            "emulated chip now delivers CLK2 = 7000.21 kHz (read back from its latched word)\n");
  // The --reference-khz=VALUE form works as well as a separate value, and the flag stays false
  // without --fine.
  const Outcome plan = Run({"plan", "--json", "3500", "--reference-khz=19999.4"});
  EXPECT_EQ(plan.out, PlanRow(Tune(Hz(3'500'000), {19999.4, false})).Json() + "\n");
  EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "a given reference is not stored";
}

// ---- the stored calibration ----

TEST_F(CliTuning, CalibrateStoresReusesIsOverriddenAndForgotten) {
  // The new reference is 20000 × 7000.21 / 7000 = 20000.6 kHz; it is written as khz=20000.6.
  const Outcome calibrate = Run({"calibrate", "7000", "7000.21"});
  ASSERT_EQ(calibrate.exitCode, kExitDone) << calibrate.err;
  EXPECT_EQ(calibrate.out,
            "set:       7000 kHz gives 38 06 84 (default search), CLK2 7000 kHz on the reference 20000 kHz\n"
            "measured:  7000.21 kHz\n"
            "reference: 20000.6 kHz, stored in " + SettingsFile() + " for every later run\n");
  EXPECT_TRUE(Contains(FileText(), "khz=20000.6")) << FileText();

  // Every later run uses it.
  const Outcome reused = Run({"plan", "--json", "7000"});
  // A later plan runs on the stored reference with the default search.
  EXPECT_EQ(reused.out, PlanRow(Tune(Hz(7'000'000), {20000.6, false})).Json() + "\n");
  EXPECT_TRUE(Contains(reused.out, "\"achieved_readout\":\" 7000.2\""));
  const Outcome set = Run({"set", "7000", "--simulate"});
  // set names where its reference came from on its first line.
  EXPECT_EQ(set.out.rfind("tuning: reference 20000.6 kHz (stored calibration)\n", 0), 0u) << set.out;
  EXPECT_TRUE(Contains(set.out, "CLK2 = 7000.21 kHz"));

  // --reference-khz overrides it for one run and leaves it stored.
  const Outcome overridden = Run({"plan", "--json", "7000", "--reference-khz", "20000"});
  EXPECT_EQ(overridden.out, PlanRow(KHz(7000)).Json() + "\n");
  EXPECT_TRUE(Contains(FileText(), "khz=20000.6"));

  // A second calibration starts from the stored reference.
  const Outcome again = Run({"calibrate", "--fine", "7000", "7000"});
  ASSERT_EQ(again.exitCode, kExitDone) << again.err;
  EXPECT_TRUE(Contains(again.out, "(fine search)")) << again.out;
  EXPECT_TRUE(Contains(again.out, "on the reference 20000.6 kHz")) << again.out;
  // 7000 kHz in fine tuning gave 7000.21 kHz on 20000.6; a counter reading
  // 7000 puts the crystal back at 20000 kHz.
  const JsonValue after = ParseJsonObject(Run({"plan", "--json", "7000"}).out).value_or(JsonValue::object());
  // The reference is read from plan's reference_khz field. value_or turns a parse failure into a
  // failed field check instead of a crash. NEAR allows for rounding in the division.
  EXPECT_NEAR(JsonDouble(JsonField(after, "reference_khz")), 20000.0, 1e-9);

  // The reset drops the khz key, and plans return to the default output.
  const Outcome reset = Run({"calibrate", "--reset"});
  ASSERT_EQ(reset.exitCode, kExitDone) << reset.err;
  EXPECT_EQ(reset.out, "calibration removed from " + SettingsFile() +
                           "; the reference is the board's 20000 kHz again\n");
  EXPECT_FALSE(Contains(FileText(), "khz")) << FileText();
  EXPECT_EQ(Run({"plan", "--json", "7000"}).out, PlanRow(KHz(7000)).Json() + "\n");
}

TEST_F(CliTuning, ARefusedCalibrationStoresNothing) {
  // Each refused calibration must leave the stored file unchanged, byte for byte.
  Store("[reference]\nkhz=20000.6\n");
  // 7000 measured as 14000 puts the result above 27000 kHz, and -1 does not lie above 0 kHz.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"calibrate", "7000", "14000"}, {"calibrate", "2000", "2000"},
        {"calibrate", "7000", "-1"}}) {
    EXPECT_EQ(Run(args).exitCode, kExitBadUsage);
    EXPECT_EQ(FileText(), "[reference]\nkhz=20000.6\n");
  }
}

TEST_F(CliTuning, AStoredReferenceThatCannotBeUsedIsReportedNotIgnored) {
  // An unparseable stored value makes a search command fail with kExitBadUsage, naming the file,
  // the value, the range and the reset command, instead of falling back to 20000.
  Store("[reference]\nkhz=abc\n");
  const Outcome plan = Run({"plan", "3500"});
  EXPECT_EQ(plan.exitCode, kExitBadUsage);
  EXPECT_TRUE(Contains(plan.err, "the stored reference in " + SettingsFile() + " cannot be used"))
      << plan.err;
  EXPECT_TRUE(Contains(plan.err, "\"abc\"")) << plan.err;
  EXPECT_TRUE(Contains(plan.err, "5000 to 27000 kHz")) << plan.err;
  EXPECT_TRUE(Contains(plan.err, "ics307 calibrate --reset")) << plan.err;
  EXPECT_EQ(plan.out, "");
  // A given reference does not need it; the reset clears it.
  EXPECT_EQ(Run({"plan", "3500", "--reference-khz", "20000"}).exitCode, kExitDone);
  EXPECT_EQ(Run({"calibrate", "--reset"}).exitCode, kExitDone);
  EXPECT_EQ(Run({"plan", "3500"}).exitCode, kExitDone);

  // A stored value that parses but lies outside the range is refused in the same way, here by
  // table.
  Store("[reference]\nkhz=40000\n");
  const Outcome outside = Run({"table", "3500", "3500"});
  EXPECT_EQ(outside.exitCode, kExitBadUsage);
  EXPECT_TRUE(Contains(outside.err, "\"40000\" kHz is outside")) << outside.err;
}

TEST(CliSettingsFile, AFileThatCannotBeWrittenFailsWithExitOne) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  // A plain file where the settings file's folder would have to be.
  std::ofstream(dir.path() / "blocker") << "x";
  const std::string settings = (dir.path() / "blocker/ics307.ini").string();
  const std::vector<std::string> arguments{"ics307", "calibrate", "7000", "7000.21"};
  std::ostringstream out, err;
  // A settings file that cannot be written ends calibrate with kExitPortFailed, and no success
  // line is printed.
  EXPECT_EQ(Cli(settings).Run(arguments, out, err), kExitPortFailed);
  EXPECT_TRUE(Contains(err.str(), "could not write the settings file " + settings)) << err.str();
  EXPECT_EQ(out.str(), "") << "no success is printed";
}

}  // namespace
}  // namespace ics307
