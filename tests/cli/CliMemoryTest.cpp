// ics307 memory store, list and delete, and a memory's name where a
// frequency goes; run in-process on a settings file in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "InProcessCli.h"
#include "ScratchDir.h"
#include "cli/Cli.h"
#include "cli/ExitCode.h"

namespace ics307 {
namespace {

namespace fs = std::filesystem;

// Substring check; the tests match parts of a message rather than whole texts, so wording around
// those parts may change freely.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each test gets its own temporary folder, and every run builds a fresh Cli on the settings path
// inside it, so the only thing shared between commands is the file itself, as between separate
// invocations.
class CliMemory : public testing::Test {
 protected:
  // ASSERT stops the test here if the folder could not be made, so no command runs against a
  // settings path that does not exist.
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::string Ini() const { return (dir_.path() / "ics307.ini").string(); }
  Outcome Run(const std::vector<std::string>& args) const { return RunCli(args, Cli(Ini())); }
  // Reads in binary so that comparisons with a written text are byte for byte; a missing file
  // gives an empty string.
  std::string FileText() const {
    std::ifstream in(Ini(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Overwrites the whole file in binary, so the "\n" line ends reach it as written.
  void Store(const std::string& text) const { std::ofstream(Ini(), std::ios::binary) << text; }
  // Runs a command that must work, and gives its output.
  std::string Done(const std::vector<std::string>& args) const {
    const Outcome o = Run(args);
    // Streaming the error text makes a wrong exit code show its reason.
    EXPECT_EQ(o.exitCode, kExitDone) << o.err;
    EXPECT_EQ(o.err, "");
    return o.out;
  }
  ScratchDir dir_;
};

TEST_F(CliMemory, StoreListReplaceAndDelete) {
  // Listing with no settings file prints nothing at all, not even a header.
  EXPECT_EQ(Done({"memory", "list"}), "");
  EXPECT_FALSE(fs::exists(Ini())) << "listing writes nothing";

  EXPECT_EQ(Done({"memory", "store", "ft8", "7074"}), "stored ft8: 7074 kHz\n");
  EXPECT_EQ(Done({"memory", "store", "WSPR.40m", "7038.601", "--fine"}),
            "stored WSPR.40m: 7038.601 kHz, fine tuning\n");
  // --fine is accepted before the name as well as after the frequency.
  EXPECT_EQ(Done({"memory", "store", "--fine", "cw", "7030"}), "stored cw: 7030 kHz, fine tuning\n");
  // The list keeps the order of storing and marks fine entries with a trailing "fine".
  EXPECT_EQ(Done({"memory", "list"}), "ft8 7074\nWSPR.40m 7038.601 fine\ncw 7030 fine\n");

  // The name keeps its first spelling and its place.
  EXPECT_EQ(Done({"memory", "store", "wspr.40M", "14095.6", "--fine"}),
            "replaced the value of WSPR.40m: 14095.6 kHz, fine tuning (was 7038.601 kHz, fine tuning)\n");
  // Replacing without --fine drops the fine flag: cw was 7030 fine, and CW 7031 leaves it plain,
  // as the next list shows.
  EXPECT_EQ(Done({"memory", "store", "CW", "7031"}),
            "replaced the value of cw: 7031 kHz (was 7030 kHz, fine tuning)\n");
  EXPECT_EQ(Done({"memory", "list"}), "ft8 7074\nWSPR.40m 14095.6 fine\ncw 7031\n");

  // Deleting matches the name in any case and reports it in its stored spelling.
  EXPECT_EQ(Done({"memory", "delete", "FT8"}), "deleted ft8 (7074 kHz)\n");
  EXPECT_EQ(Done({"memory", "list"}), "WSPR.40m 14095.6 fine\ncw 7031\n");
  // After ft8, the first entry, is gone, WSPR.40m is written under index 1, so the stored entries
  // stay numbered from 1 without gaps.
  EXPECT_TRUE(Contains(FileText(), "1\\name=WSPR.40m")) << FileText();
}

// One refused command line and the pieces its message must contain; PrintTo lets SCOPED_TRACE name
// the failing command.
struct RefusedRow {
  std::vector<std::string> args;
  std::vector<std::string> parts;  // each in the message
  friend void PrintTo(const RefusedRow& row, std::ostream* os) {
    for (const std::string& a : row.args) *os << a << ' ';
  }
};

// Exit 2, the reason said, nothing printed and the file as it was.
TEST_F(CliMemory, RefusalsExitWithTwoAndLeaveTheFile) {
  // The naming rule the message spells out; several rows expect it whole after the specific
  // complaint.
  const std::string rule = "a memory name has 1 to 32 characters: ASCII letters, digits, '-', '_' and '.', "
                           "the first a letter";
  // Examples: 33 letters is one over the limit; "f\xC3\xA4" is not ASCII and is shown escaped;
  // 7074.5 without --fine is not a whole kHz, and 7074.5001 with it has four decimals where at
  // most three are taken.
  const RefusedRow rows[] = {
      {{"memory", "store", "ft 8", "7074"}, {"memory store: \"ft 8\" is no memory name", rule}},
      {{"memory", "store", "8ft", "7074"}, {"\"8ft\" is no memory name", rule}},
      {{"memory", "store", "_ft8", "7074"}, {"\"_ft8\" is no memory name"}},
      {{"memory", "store", std::string(33, 'a'), "7074"}, {"is no memory name", rule}},
      {{"memory", "store", "f\xC3\xA4", "7074"}, {"\"f\\xC3\\xA4\" is no memory name"}},
      {{"memory", "store", "", "7074"}, {"\"\" is no memory name"}},
      {{"memory", "store", "ft8", "1999"}, {"\"1999\" kHz is outside the allowed range 2000 to 30000 kHz"}},
      {{"memory", "store", "ft8", "30001"}, {"outside the allowed range"}},
      {{"memory", "store", "ft8", "7074.5"}, {"\"7074.5\" is not a whole number of kHz"}},
      {{"memory", "store", "ft8", "7074.5001", "--fine"}, {"up to three decimals"}},
      {{"memory", "store", "ft8", "wspr"}, {"\"wspr\" is not a whole number of kHz"}},
      {{"memory", "store", "ft8"}, {"memory store takes a NAME and a frequency in kHz", "Try 'ics307 --help'"}},
      {{"memory", "store", "ft8", "7074", "7075"}, {"memory store takes a NAME"}},
      {{"memory", "delete", "ft4"}, {"memory delete: no memory is named \"ft4\"; close names: ft8"}},
      {{"memory", "delete", "zz"}, {"no memory is named \"zz\"; no name is close to it"}},
      {{"memory", "delete", "f t"}, {"\"f t\" is no memory name", rule}},
      {{"memory", "delete"}, {"memory delete takes one NAME"}},
      {{"memory", "list", "ft8"}, {"memory list takes no arguments"}},
      {{"memory", "list", "--fine"}, {"--fine belongs to memory store"}},
      {{"memory", "delete", "ft8", "--fine"}, {"--fine belongs to memory store"}},
      {{"memory", "store", "ft8", "7074", "--reference-khz", "20000"},
       {"--reference-khz belongs to plan, table, set, sweep, serve and calibrate"}},
      {{"memory", "store", "ft8", "7074", "--simulate"}, {"--port, --simulate and --trace belong"}},
      {{"memory"}, {"memory needs an action: store NAME KHZ, list or delete NAME"}},
      {{"memory", "rename", "a", "b"}, {"unknown memory action 'rename' (store, list or delete)"}},
  };
  // One stored memory gives "delete ft4" a close name (ft8) and gives the file content whose bytes
  // must survive each refusal.
  Store("[memories]\n1\\khz=7074\n1\\name=ft8\nsize=1\n");
  const std::string before = FileText();
  for (const RefusedRow& row : rows) {
    // Names the row in any failure message, since all rows share one loop.
    SCOPED_TRACE(testing::PrintToString(row));
    const Outcome o = Run(row.args);
    EXPECT_EQ(o.exitCode, kExitBadUsage);
    EXPECT_EQ(o.out, "");
    for (const std::string& part : row.parts) EXPECT_TRUE(Contains(o.err, part)) << o.err;
    // Each refusal must leave the file exactly as it was before, not just still readable.
    EXPECT_EQ(FileText(), before);
  }
}

TEST_F(CliMemory, TheTwoHundredAndFirstIsRefused) {
  std::string file = "[memories]\n";
  // Memories m1 to m200 at 2001 to 2200 kHz, so m200 holds 2200, the value quoted when it is
  // replaced below.
  for (int i = 1; i <= 200; ++i) {
    file += std::to_string(i) + "\\khz=" + std::to_string(2000 + i) + "\n";
    file += std::to_string(i) + "\\name=m" + std::to_string(i) + "\n";
  }
  Store(file + "size=200\n");
  const std::string before = FileText();
  // A 201st name is refused while 200 are stored.
  const Outcome refused = Run({"memory", "store", "m201", "7074"});
  EXPECT_EQ(refused.exitCode, kExitBadUsage);
  EXPECT_TRUE(Contains(refused.err, "200 memories are stored, the most there can be; delete one first"))
      << refused.err;
  EXPECT_EQ(FileText(), before);
  // A stored name still takes a new value.
  EXPECT_EQ(Done({"memory", "store", "M200", "7074"}), "replaced the value of m200: 7074 kHz (was 2200 kHz)\n");
  EXPECT_EQ(Done({"memory", "delete", "m1"}), "deleted m1 (2001 kHz)\n");
  // Deleting m1 frees the room that m201 then takes.
  EXPECT_EQ(Done({"memory", "store", "m201", "7074"}), "stored m201: 7074 kHz\n");
}

TEST_F(CliMemory, ANameStandsForItsFrequencyInPlanAndSet) {
  Store("[memories]\n1\\khz=7074\n1\\name=ft8\n2\\fine=true\n2\\khz=7038.601\n2\\name=wspr\nsize=2\n");
  // Names match regardless of case: Ft8 resolves to ft8.
  EXPECT_EQ(Done({"plan", "Ft8"}), Done({"plan", "7074"}));
  // Each request gives its own line, so the three-name run equals the numbers run plus one run for
  // wspr alone with --fine, because wspr was stored with fine tuning.
  EXPECT_EQ(Done({"plan", "--json", "ft8", "3500", "wspr"}),
            Done({"plan", "--json", "7074", "3500"}) + Done({"plan", "--json", "--fine", "7038.601"}));
  // The command's fine tuning applies to a memory stored without it.
  EXPECT_EQ(Done({"plan", "--fine", "ft8"}), Done({"plan", "--fine", "7074"}));
  // A memory stored fine brings fine tuning to set as well.
  EXPECT_EQ(Done({"set", "wspr", "--simulate"}), Done({"set", "7038.601", "--fine", "--simulate"}));
  EXPECT_EQ(Done({"set", "ft8", "--simulate"}), Done({"set", "7074", "--simulate"}));
}

// A sweep's CSV without its time column, which differs from run to run.
std::string WithoutTimes(const std::string& csv) {
  // Removes the third comma-separated field of each line. Example: "1,1,t,7074" has its second
  // comma at 3 and third at 5, giving "1,1" + ",7074" = "1,1,7074".
  std::string kept;
  std::size_t at = 0;
  while (at < csv.size()) {
    std::size_t end = csv.find('\n', at);
    // A last line without "\n" is still taken, and every kept line ends with "\n".
    if (end == std::string::npos) end = csv.size();
    const std::string line = csv.substr(at, end - at);
    // If a line has no comma, npos + 1 wraps to 0, and the search again finds none, so second is
    // npos.
    const std::size_t second = line.find(',', line.find(',') + 1);
    const std::size_t third = second == std::string::npos ? std::string::npos : line.find(',', second + 1);
    // Lines with fewer than three commas are kept whole.
    kept += (third == std::string::npos ? line : line.substr(0, second) + line.substr(third)) + "\n";
    at = end + 1;
  }
  return kept;
}

TEST_F(CliMemory, SweepTakesNamesForFromAndTo) {
  Store("[memories]\n1\\khz=7074\n1\\name=ft8\n2\\khz=7072\n2\\name=cw\n"
        "3\\fine=true\n3\\khz=7074.5\n3\\name=wspr\n4\\fine=true\n4\\khz=7074.502\n4\\name=w2\nsize=4\n");
  const std::vector<std::string> options = {"--simulate", "--dwell-ms", "0", "--csv"};
  // Puts "sweep" first and the shared options last, so the ends and step come right after the
  // command.
  const auto sweep = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "sweep");
    args.insert(args.end(), options.begin(), options.end());
    return Run(args);
  };
  // From 7074 down to 7072 in 1 kHz steps.
  const Outcome named = sweep({"FT8", "cw", "1"});
  ASSERT_EQ(named.exitCode, kExitDone) << named.err;
  const Outcome numbers = sweep({"7074", "7072", "1"});
  EXPECT_EQ(WithoutTimes(named.out), WithoutTimes(numbers.out));
  // Four lines, three of them the rows for 7074, 7073 and 7072.
  EXPECT_EQ(std::count(named.out.begin(), named.out.end(), '\n'), 4) << named.out;

  // Ends stored with fine tuning make the sweep fine, as --fine would.
  const Outcome fine = sweep({"wspr", "w2", "0.001"});
  ASSERT_EQ(fine.exitCode, kExitDone) << fine.err;
  const Outcome fineNumbers = sweep({"7074.5", "7074.502", "0.001", "--fine"});
  EXPECT_EQ(WithoutTimes(fine.out), WithoutTimes(fineNumbers.out));
  // The fine tuning taken from the memories is announced on the error stream, while the CSV stays
  // on standard output.
  EXPECT_EQ(fine.err, "tuning: fine tuning\n");
  EXPECT_TRUE(Contains(fine.out, ",7074.502,")) << fine.out;

  const Outcome unknown = sweep({"ft8", "cx", "1"});
  EXPECT_EQ(unknown.exitCode, kExitBadUsage);
  EXPECT_EQ(unknown.out, "");
  // The message names which end, TO, held the unknown name, and offers cw as a close one.
  EXPECT_TRUE(Contains(unknown.err, "sweep TO: no memory is named \"cx\"; close names: cw")) << unknown.err;
}

TEST_F(CliMemory, NamesAreRefusedWhereTheyDoNotBelongOrAreUnknown) {
  // "low" holds 1000 kHz, below the 2000 kHz floor, to show that stored values are checked again
  // when they are used.
  Store("[memories]\n1\\khz=7074\n1\\name=ft8\n2\\khz=1000\n2\\name=low\nsize=2\n");
  const RefusedRow rows[] = {
      {{"plan", "ft9"}, {"no memory is named \"ft9\"; close names: ft8"}},
      {{"plan", "3500", "ft 8"}, {"\"ft 8\" is no memory name"}},
      {{"set", "fr8", "--simulate"}, {"close names: ft8"}},
      {{"serve", "--simulate", "--start-khz", "ft9"}, {"--start-khz: no memory is named \"ft9\""}},
      // A value outside the range, stored by hand or under a mapping since removed.
      {{"set", "low", "--simulate"}, {"memory low (1000 kHz) lies outside the allowed range 2000 to 30000 kHz"}},
      {{"plan", "low"}, {"memory low (1000 kHz)"}},
      // Not in table or calibrate.
      {{"table", "ft8", "7075"}, {"\"ft8\" is not a whole number of kHz"}},
      {{"calibrate", "ft8", "7074.1"}, {"\"ft8\""}},
  };
  for (const RefusedRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row));
    // Unlike the earlier refusal loop, these runs only read the file, so it is not compared
    // afterwards.
    const Outcome o = Run(row.args);
    EXPECT_EQ(o.exitCode, kExitBadUsage);
    EXPECT_EQ(o.out, "");
    for (const std::string& part : row.parts) EXPECT_TRUE(Contains(o.err, part)) << o.err;
  }
}

TEST_F(CliMemory, BadStoredMemoriesFailWhatNeedsThemAlone) {
  // Entry 2 has a frequency that is not a number; ft8 in entry 1 is valid.
  const std::string file = "[memories]\n1\\khz=7074\n1\\name=ft8\n2\\khz=abc\n2\\name=cw\nsize=2\n";
  Store(file);
  // Every command that reads the memories fails, even one that only touches the valid ft8 or
  // stores a new name.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"memory", "list"}, {"memory", "store", "x", "7000"}, {"memory", "delete", "ft8"}, {"set", "ft8", "--simulate"},
           {"plan", "ft8"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome o = Run(args);
    EXPECT_EQ(o.exitCode, kExitBadUsage);
    EXPECT_EQ(o.out, "");
    // The message names the settings path and the offending key with its value.
    EXPECT_TRUE(Contains(o.err, "the memories stored in " + Ini() + " cannot be used: 2\\khz=\"abc\""))
        << o.err;
    EXPECT_EQ(FileText(), file);
  }
  // A plain number still plans; comparing it with an explicit 20000 kHz reference shows the bad
  // memories change nothing there.
  EXPECT_EQ(Done({"plan", "7074"}), Done({"plan", "7074", "--reference-khz", "20000"}));
}

// Under a dial mapping a memory is a dial: stored and used within the dial
// range, and refused outside it naming the dial and the CLK2 it would need.
TEST_F(CliMemory, UnderADialMappingMemoriesAreDials) {
  Done({"mapping", "--offset-khz", "9000"});  // CLK2 = dial + 9000 kHz: dials 1 to 21000 kHz
  // Under the mapping, 1000 kHz is a valid dial even though it is below the unmapped 2000 kHz
  // floor.
  EXPECT_EQ(Done({"memory", "store", "if", "1000"}), "stored if: 1000 kHz\n");
  EXPECT_EQ(Done({"memory", "store", "top", "21000"}), "stored top: 21000 kHz\n");
  const Outcome outside = Run({"memory", "store", "over", "21001"});
  EXPECT_EQ(outside.exitCode, kExitBadUsage);
  EXPECT_TRUE(Contains(outside.err, "dial 21001 kHz")) << outside.err;
  // The refusal gives the CLK2 the dial would need: 21001 + 9000 = 30001 kHz, one over 30000.
  EXPECT_TRUE(Contains(outside.err, "CLK2 30001 kHz")) << outside.err;
  EXPECT_EQ(Done({"memory", "list"}), "if 1000\ntop 21000\n");

  const Outcome plan = Run({"plan", "if"});
  EXPECT_EQ(plan.exitCode, kExitDone) << plan.err;
  EXPECT_EQ(plan.out, Run({"plan", "1000"}).out);
  EXPECT_TRUE(Contains(plan.err, "CLK2 = dial + 9000 kHz")) << plan.err;
  // The dial 1000 kHz maps to CLK2 1000 + 9000 = 10000 kHz.
  EXPECT_TRUE(Contains(plan.out, "10000")) << "the dial's CLK2: " << plan.out;
  const Outcome set = Run({"set", "IF", "--simulate"});
  EXPECT_EQ(set.exitCode, kExitDone) << set.err;
  EXPECT_EQ(set.out, Run({"set", "1000", "--simulate"}).out);

  // A sweep's ends are dials too, and so are its rows' requests; CLK2 is dial + 9000 kHz.
  const Outcome sweep = Run({"sweep", "if", "1001", "1", "--simulate", "--dwell-ms", "0", "--csv"});
  EXPECT_EQ(sweep.exitCode, kExitDone) << sweep.err;
  EXPECT_TRUE(Contains(sweep.err, "CLK2 = dial + 9000 kHz")) << sweep.err;
  // The first row (index 1) follows a newline, so some line comes before it.
  EXPECT_TRUE(Contains(sweep.out, "\n1,1,")) << sweep.out;
  // For the 1000 kHz dial, the row carries 1000, 1000 and then the CLK2 of 10000.
  EXPECT_TRUE(Contains(sweep.out, ",1000,1000,10000,")) << sweep.out;
  // 10001 kHz of CLK2 gets the default search's word for 10000 kHz, and the dial shows it.
  EXPECT_TRUE(Contains(sweep.out, "\n2,1,")) << sweep.out;
  EXPECT_TRUE(Contains(sweep.out, ",1001,1000,10000,")) << sweep.out;

  // Another mapping later: the stored dial now lies outside its range.
  Done({"mapping", "--offset-khz", "12000"});  // dials 1 to 18000 kHz
  const Outcome stale = Run({"set", "top", "--simulate"});
  EXPECT_EQ(stale.exitCode, kExitBadUsage);
  EXPECT_EQ(stale.out, "");
  // The stored 21000 kHz dial now needs CLK2 21000 + 12000 = 33000 kHz, above 30000, so using it
  // is refused.
  EXPECT_TRUE(Contains(stale.err, "memory top (21000 kHz)")) << stale.err;
  EXPECT_TRUE(Contains(stale.err, "dial 21000 kHz")) << stale.err;
  EXPECT_TRUE(Contains(stale.err, "CLK2 33000 kHz")) << stale.err;
  // The mapping's options belong to the commands that tune.
  EXPECT_EQ(Run({"memory", "store", "x", "1000", "--offset-khz", "0"}).exitCode, kExitBadUsage);
}

TEST_F(CliMemory, ASettingsFileThatCannotBeUsedFailsWithOne) {
  // A folder where the settings file should be makes the file unusable without removing any
  // permissions.
  fs::create_directory(Ini());
  const Outcome o = Run({"memory", "list"});
  // Unlike the usage refusals, this fails with kExitPortFailed, and the message names the path.
  EXPECT_EQ(o.exitCode, kExitPortFailed);
  EXPECT_TRUE(Contains(o.err, Ini())) << o.err;
}

}  // namespace
}  // namespace ics307
