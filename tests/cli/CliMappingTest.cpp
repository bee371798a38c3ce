// The dial mapping on the command line, CLK2 = multiplier x (dial +
// offset): --offset-khz and --multiplier, the stored mapping, the `mapping`
// command, every output form under a mapping, and the identity leaving
// every output as it was. In-process on a settings file in a temporary
// directory, except the one test that programs a chip on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "FakeSerialPort.h"
#include "InProcessCli.h"
#include "JsonFields.h"
#include "ScratchDir.h"
#include "chip/FindDividers.h"
#include "chip/FindFineDividers.h"
#include "chip/Ics307.h"
#include "chip/Multiplier.h"
#include "chip/Offset.h"
#include "chip/ProgrammingWord.h"
#include "cli/Cli.h"
#include "cli/ExitCode.h"
#include "link/Ics307Emulator.h"

namespace ics307 {
namespace {

namespace fs = std::filesystem;

// Tells whether part occurs anywhere in text; an empty part is always found, since find("")
// returns 0.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Splits text at each newline. std::getline drops the empty piece after a final newline, so
// "a\nb\n" gives two lines, not three. The line-count assertions below rely on that.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits one CSV row at each comma. Adjacent commas give an empty column, but a trailing comma
// adds none, so the nine-column checks count only columns that have text after them.
std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  std::istringstream in(line);
  for (std::string column; std::getline(in, column, ',');) columns.push_back(column);
  return columns;
}

// Joins the arguments with single spaces, for SCOPED_TRACE labels, so that a failure inside a loop
// names the command line it ran.
std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
  return text;
}

// Takes args by value and appends more to the copy, so callers can pass a braced list or a table
// row without changing it.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Each test gets its own scratch directory. Every Run builds a fresh Cli on the same settings
// path, so one run sees whatever the previous run or Store left in the file.
class CliMapping : public testing::Test {
 protected:
  // A failed scratch directory stops the test before any run could read or write a settings file
  // somewhere else.
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::string SettingsFile() const { return (dir_.path() / "ics307.ini").string(); }
  // A new Cli per call means no parsed state carries over between runs; only the file on disk
  // links them.
  Outcome Run(const std::vector<std::string>& args) const { return RunCli(args, Cli(SettingsFile())); }
  // Overwrites the whole settings file in binary mode, so the "\n" in the text reaches disk
  // unchanged and FileText can compare it byte for byte.
  void Store(const std::string& text) const { std::ofstream(SettingsFile(), std::ios::binary) << text; }
  // Reads the settings file back whole and in binary, for exact comparison with the expected text,
  // section order and blank lines included.
  std::string FileText() const {
    std::ifstream in(SettingsFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  ScratchDir dir_;
};

// ---- the identity: every output byte for byte as without a mapping ----

TEST_F(CliMapping, TheIdentityStoredOrGivenChangesNoOutput) {
  // The list mixes successes with inputs just outside the 2000 to 30000 kHz identity range (1999,
  // 30001), a reversed table and a fractional dial without --fine. Error text and exit codes must
  // match as well as normal output.
  const std::vector<std::vector<std::string>> commands = {
      {"plan", "3500", "7074"},      {"plan", "--json", "7074", "2017"},
      {"plan", "--fine", "7074.5"},  {"table"},
      {"table", "--fine", "29990", "30000"},
      {"set", "7074", "--simulate"}, {"set", "--fine", "7074.501", "--simulate"},
      {"plan", "1999"},              {"set", "30001", "--simulate"},
      {"table", "3000", "2000"},     {"plan", "7074.5"},
  };
  // Two spellings of the identity: the plain one, and a negative zero offset with decimals plus an
  // unreduced 7/7 multiplier. Both must parse to the same mapping as no mapping at all.
  const std::vector<std::vector<std::string>> identities = {
      {"--offset-khz", "0", "--multiplier", "1"},
      {"--offset-khz=-0.000", "--multiplier=7/7"},
  };
  // For each command, the unmapped run is the reference. The identity is then given on the command
  // line, then stored in the file.
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(Joined(command));
    // Removes the settings file, including the mapping stored in the previous iteration at the end
    // of this loop, so the reference run has no mapping.
    fs::remove(SettingsFile());
    const Outcome plain = Run(command);
    for (const std::vector<std::string>& identity : identities) {
      SCOPED_TRACE(Joined(identity));
      // The file is still absent here, so only the options supply the identity.
      const Outcome given = Run(With(command, identity));
      EXPECT_EQ(given.exitCode, plain.exitCode);
      EXPECT_EQ(given.out, plain.out);
      EXPECT_EQ(given.err, plain.err);
    }
    // The stored identity uses yet other forms (1/1 and 0). Run without options, the command must
    // take them from the [mapping] section and still change nothing.
    Store("[mapping]\nmultiplier=1/1\noffset_khz=0\n");
    const Outcome stored = Run(command);
    EXPECT_EQ(stored.exitCode, plain.exitCode);
    EXPECT_EQ(stored.out, plain.out);
    EXPECT_EQ(stored.err, plain.err);
  }
}

// ---- plan under a mapping ----

struct MappedRow {
  // Label for SCOPED_TRACE.
  const char* name;
  // The --offset-khz text passed as given.
  const char* offset;
  // The --multiplier text passed as given. Some rows use unreduced forms such as "2/6", which must
  // act like "1/3".
  const char* multiplier;
  // Under CLK2 = p/q x (dial + offset), dial = CLK2 x q / p - offset. For the inverted row (p =
  // -1, offset -9000) that is 9000 - CLK2.
  double p, q, offsetKHz;  // the mapping, for the dial worked out from CLK2 here
  const char* dial;
  bool fine;
  // Worked from the row's mapping. High side: 7074 + 9000 = 16074. x4: 4 x (7074 - 12) = 28248.
  // Half: 14075 / 2 = 7037.5, which goes to the even 7038. A third, fine: 7001 / 3 = 2333.667 to
  // the Hz.
  double clk2RequestKHz;  // by hand: rounded to whole kHz (halves to even), or to the Hz
  const char* line;       // standard error
};

// The dial ranges in each line follow from CLK2's 2000 to 30000 kHz. Low side: 2000 + 9000 to
// 30000 + 9000 = 11000 to 39000. x4 with -12: 2000/4 + 12 = 512 to 30000/4 + 12 = 7512. A range
// whose low end would be zero or negative starts at 0.001.
const MappedRow kMappedRows[] = {
    {"high side", "9000", "1", 1, 1, 9000, "7074", false, 16074,
     "mapping: CLK2 = dial + 9000 kHz, dial 0.001 to 21000 kHz"},
    {"low side", "-9000", "1", 1, 1, -9000, "14074", false, 5074,
     "mapping: CLK2 = dial - 9000 kHz, dial 11000 to 39000 kHz"},
    {"inverted", "-9000", "-1", -1, 1, -9000, "3500", false, 5500,
     "mapping: CLK2 = 9000 kHz - dial, dial 0.001 to 7000 kHz"},
    {"inverted fine", "-9000", "-1", -1, 1, -9000, "3500.25", true, 5499.75,
     "mapping: CLK2 = 9000 kHz - dial, dial 0.001 to 7000 kHz"},
    {"x4 with offset", "-12", "4", 4, 1, -12, "7074", false, 28248,
     "mapping: CLK2 = 4 x (dial - 12 kHz), dial 512 to 7512 kHz"},
    {"x4 with offset fine", "-12", "4", 4, 1, -12, "7074.5", true, 28250,
     "mapping: CLK2 = 4 x (dial - 12 kHz), dial 512 to 7512 kHz"},
    {"half, to the even kHz", "0", "1/2", 1, 2, 0, "14075", false, 7038,
     "mapping: CLK2 = 1/2 x dial, dial 4000 to 60000 kHz"},
    {"half fine", "0", "1/2", 1, 2, 0, "14075.001", true, 7037.5,
     "mapping: CLK2 = 1/2 x dial, dial 4000 to 60000 kHz"},
    {"a third", "0", "2/6", 1, 3, 0, "7001", false, 2334,
     "mapping: CLK2 = 1/3 x dial, dial 6000 to 90000 kHz"},
    {"a third fine", "0", "1/3", 1, 3, 0, "7001", true, 2333.667,
     "mapping: CLK2 = 1/3 x dial, dial 6000 to 90000 kHz"},
};

// Builds the mapping options for a row, adding --fine only for fine rows, so the same options
// serve plan, plan --json and set.
std::vector<std::string> MappingOptions(const MappedRow& row) {
  std::vector<std::string> options = {"--offset-khz", row.offset, "--multiplier", row.multiplier};
  if (row.fine) options.push_back("--fine");
  return options;
}

// The CLK2 request as the plan shows it, for the unmapped run.
std::string Clk2Text(double khz) {
  // With 12 significant digits and default formatting, 16074 prints as "16074", 5499.75 as
  // "5499.75" and 2333.667 as "2333.667", with no trailing zeros. That is the form the unmapped
  // command is given and the form the mapped output must show.
  std::ostringstream text;
  text.precision(12);
  text << khz;
  return text.str();
}

// Today's keys keep their CLK2 meaning: the mapped object is the unmapped
// one of the CLK2 request plus the dial's four keys.
TEST_F(CliMapping, PlanJsonIsTheClk2RequestsObjectWithTheDialBeside) {
  // For each row, the mapped JSON is compared with an unmapped run of the row's CLK2 request. The
  // four dial keys are checked separately.
  for (const MappedRow& row : kMappedRows) {
    SCOPED_TRACE(row.name);
    const Outcome mapped = Run(With({"plan", "--json", row.dial}, MappingOptions(row)));
    ASSERT_EQ(mapped.exitCode, kExitDone) << mapped.err;
    EXPECT_EQ(mapped.err, std::string(row.line) + "\n");
    // The unmapped twin asks for the CLK2 value directly. It keeps --fine for fine rows, so the
    // same tuning search runs.
    std::vector<std::string> unmappedArgs = {"plan", "--json", Clk2Text(row.clk2RequestKHz)};
    if (row.fine) unmappedArgs.push_back("--fine");
    const Outcome unmapped = Run(unmappedArgs);
    ASSERT_EQ(unmapped.exitCode, kExitDone) << unmapped.err;
    const auto dialObject = ParseJsonObject(mapped.out);
    const auto clk2Object = ParseJsonObject(unmapped.out);
    ASSERT_TRUE(dialObject && clk2Object) << mapped.out;
    EXPECT_EQ(JsonDouble(JsonField(*dialObject, "request_khz")), row.clk2RequestKHz);
    // With the four dial keys removed, every other key must equal the unmapped object. Each key
    // must be present before it is erased, so a missing dial key fails instead of passing
    // silently.
    JsonValue withoutDial = *dialObject;
    for (const char* key : {"dial_requested_khz", "dial_achieved_khz", "offset_khz", "multiplier"}) {
      EXPECT_TRUE(withoutDial.contains(key)) << key;
      withoutDial.erase(key);
    }
    EXPECT_EQ(withoutDial, *clk2Object);
    // The requested dial is the row's text as a number. For example, "3500.25" must come back as
    // 3500.25, not as the CLK2 value 5499.75.
    EXPECT_EQ(JsonDouble(JsonField(*dialObject, "dial_requested_khz")), std::stod(row.dial));
    EXPECT_EQ(JsonDouble(JsonField(*dialObject, "offset_khz")), row.offsetKHz);
    // std::get throws if Parse returned anything but a Multiplier, so a row with an unparsable
    // form fails loudly here. The JSON carries Text() of the parsed value, so a typed "2/6" is
    // compared in whatever form Text gives, not as typed.
    const auto multiplier = std::get<Multiplier>(Multiplier::Parse(row.multiplier));
    EXPECT_EQ(JsonString(JsonField(*dialObject, "multiplier")), multiplier.Text());
    // The achieved dial is the achieved CLK2 through the mapping backwards:
    // CLK2 = 20000 kHz x 2 (VDW + 8) / ((RDW + 2) x output divider x 2).
    const double achievedClk2 =
        20000.0 * (JsonInt(JsonField(*clk2Object, "vdw")) + 8) /
        ((JsonInt(JsonField(*clk2Object, "rdw")) + 2) *
         chip::OutputDividerForCode(JsonInt(JsonField(*clk2Object, "divider_code"))));
    // Inverts the mapping using the row's p, q and offset. x4 with -12, CLK2 28250: 28250 x 1 / 4
    // + 12 = 7074.5.
    const double achievedDial = achievedClk2 * row.q / row.p - row.offsetKHz;
    // The bound is 0.0000005 kHz plus 1e-9 of floating-point slack around the back-computed dial.
    EXPECT_NEAR(JsonDouble(JsonField(*dialObject, "dial_achieved_khz")), achievedDial, 0.0000005 + 1e-9);
  }
}

// The text shows dial and CLK2, requested and achieved, and the dial's
// error; the chip's setting and bytes are the CLK2 request's.
TEST_F(CliMapping, PlanTextShowsDialAndClk2AndTheClk2RequestsSetting) {
  // The text form of the same comparison. The mapped plan must hold exactly three more lines than
  // the unmapped one, and after those the lines must be the same.
  for (const MappedRow& row : kMappedRows) {
    SCOPED_TRACE(row.name);
    const Outcome mapped = Run(With({"plan", row.dial}, MappingOptions(row)));
    ASSERT_EQ(mapped.exitCode, kExitDone) << mapped.err;
    EXPECT_EQ(mapped.err, std::string(row.line) + "\n");
    std::vector<std::string> unmappedArgs = {"plan", Clk2Text(row.clk2RequestKHz)};
    if (row.fine) unmappedArgs.push_back("--fine");
    const std::vector<std::string> clk2 = Lines(Run(unmappedArgs).out);
    const std::vector<std::string> dial = Lines(mapped.out);
    const std::string clk2Text = Clk2Text(row.clk2RequestKHz);
    // Fine plans print two lines before the requested line, which shifts every index after them by
    // two.
    const std::size_t extra = row.fine ? 2 : 0;  // reference and search
    // The mapped plan adds dial requested, dial achieved and dial error. The CLK2 requested line
    // takes the place of the plain requested line, and the CLK2 achieved line that of the achieved
    // readout, so the net gain is three.
    ASSERT_EQ(dial.size(), clk2.size() + 3);
    EXPECT_EQ(dial[0], std::string("dial ") + row.dial + " kHz, CLK2 " + clk2Text + " kHz");
    // Labels are padded to a common width, so the quoted value starts at the same column on every
    // line.
    EXPECT_EQ(dial[1 + extra], std::string("  dial requested     \"") + row.dial + "\"");
    EXPECT_TRUE(dial[2 + extra].starts_with("  dial achieved      \" ")) << dial[2 + extra];
    EXPECT_TRUE(dial[3 + extra].starts_with("  dial error         ")) << dial[3 + extra];
    EXPECT_TRUE(dial[3 + extra].ends_with(" Hz")) << dial[3 + extra];
    EXPECT_EQ(dial[4 + extra], "  CLK2 requested     \"" + clk2Text + "\"");
    // "  achieved readout   " and "  CLK2 achieved      " line up.
    EXPECT_EQ(dial[5 + extra].substr(21), clk2[2 + extra].substr(21));
    // From the third line after the optional fine lines onward, the mapped plan is the unmapped
    // one shifted down by the three inserted lines. Divider, VCO and bytes therefore come from the
    // CLK2 request.
    for (std::size_t i = 3 + extra; i < clk2.size(); ++i) EXPECT_EQ(dial[i + 3], clk2[i]);
  }
  // Worked out by hand: 16074 kHz is 20000 x 434 / 540 kHz, 74.074 Hz above; the dial error is CLK2's.
  EXPECT_TRUE(Contains(Run({"plan", "7074", "--offset-khz", "9000"}).out,
                       "  dial achieved      \" 7074\"\n  dial error         +74.074 Hz\n"));
  // x4 asks 28248 kHz for 7074 kHz and gets 28250 kHz (the chip's step there): 2 kHz / 4 above.
  EXPECT_TRUE(Contains(Run({"plan", "7074", "--offset-khz", "-12", "--multiplier", "4"}).out,
                       "  dial achieved      \" 7074.5\"\n  dial error         +500.000 Hz\n"));
}

// ---- table under a mapping ----

TEST_F(CliMapping, TableRowsAreWholeKHzOfDialWithTheDialColumnsAppended) {
  const Outcome mapped = Run({"table", "7000", "7003", "--multiplier", "1/3"});
  ASSERT_EQ(mapped.exitCode, kExitDone) << mapped.err;
  EXPECT_EQ(mapped.err, "mapping: CLK2 = 1/3 x dial, dial 6000 to 90000 kHz\n");
  const std::vector<std::string> lines = Lines(mapped.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "request_khz,achieved_khz,divider_code,vdw,rdw,vco_khz,bytes,dial_khz,dial_achieved_khz");
  // Dials 7000 to 7003 under 1/3 give 2333.33, 2333.67, 2334 and 2334.33 kHz. Rounded, three dials
  // share the CLK2 row 2334, and each is still listed once under its own dial.
  const int clk2[] = {2333, 2334, 2334, 2334};  // 2333.33, 2333.67, 2334, 2334.33 rounded
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string request = std::to_string(clk2[i]);
    const std::vector<std::string> unmapped = Lines(Run({"table", request, request}).out);
    ASSERT_EQ(unmapped.size(), 2u);
    const std::vector<std::string> columns = Columns(lines[static_cast<std::size_t>(i) + 1]);
    ASSERT_EQ(columns.size(), 9u);
    // The mapped row must begin with the unmapped row followed by a comma. So the first seven
    // columns are byte for byte the CLK2 table's, and the two dial columns follow.
    EXPECT_EQ(lines[static_cast<std::size_t>(i) + 1].substr(0, unmapped[1].size() + 1), unmapped[1] + ",");
    EXPECT_EQ(columns[7], std::to_string(7000 + i));
    // Cut to 0.1 kHz as the readouts are: at most 0.1 kHz below the exact dial.
    const double exactDial = std::stod(Columns(unmapped[1])[1]) * 3;
    const double shown = std::stod(columns[8]);
    EXPECT_LE(shown, exactDial + 0.3);  // the CLK2 column is itself cut, by up to 0.1 kHz x 3
    EXPECT_GT(shown, exactDial - 0.1);
  }
  // Without FROM and TO: the dial range's whole kHz, low end first also when inverted.
  const Outcome whole = Run({"table", "--offset-khz", "-29000", "--multiplier", "-1"});
  // Offset -29000 and multiplier -1 give dial = 29000 - CLK2. CLK2 2000 to 30000 maps to 27000
  // down to -1000, clipped to 0.001 to 27000 kHz.
  ASSERT_EQ(whole.exitCode, kExitDone) << whole.err;
  EXPECT_EQ(whole.err, "mapping: CLK2 = 29000 kHz - dial, dial 0.001 to 27000 kHz\n");
  const std::vector<std::string> rows = Lines(whole.out);
  // The whole kHz from 1 to 27000 make 27000 rows, plus the heading, so 27001 lines. Dial 1 needs
  // CLK2 28999 and dial 27000 needs CLK2 2000: the rows run up the dial while CLK2 runs down.
  ASSERT_EQ(rows.size(), 27001u);
  EXPECT_EQ(Columns(rows[1])[7], "1");
  EXPECT_EQ(Columns(rows[1])[0], "28999");
  EXPECT_EQ(Columns(rows.back())[7], "27000");
  EXPECT_EQ(Columns(rows.back())[0], "2000");
  // Fine tuning asks for the CLK2 to the Hz.
  const std::vector<std::string> fine = Lines(Run({"table", "--fine", "7000", "7001", "--multiplier", "1/3"}).out);
  // Fine tuning with 1/3: dial 7000 gives CLK2 2333.333 and dial 7001 gives 2333.667, each kept to
  // three decimals instead of rounded to whole kHz.
  ASSERT_EQ(fine.size(), 3u);
  EXPECT_EQ(Columns(fine[1])[0], "2333.333");
  EXPECT_EQ(Columns(fine[2])[0], "2333.667");
  EXPECT_EQ(Columns(fine[2])[7], "7001");
}

// ---- set under a mapping ----

TEST_F(CliMapping, SetProgramsTheWordOfTheClk2RequestAndShowsBoth) {
  // set --simulate, compared line for line with an unmapped set of the row's CLK2 request. Only
  // the requested and achieved lines may differ.
  for (const MappedRow& row : kMappedRows) {
    SCOPED_TRACE(row.name);
    const Outcome mapped = Run(With({"set", row.dial, "--simulate"}, MappingOptions(row)));
    ASSERT_EQ(mapped.exitCode, kExitDone) << mapped.err;
    EXPECT_EQ(mapped.err, std::string(row.line) + "\n");
    const std::string clk2Text = Clk2Text(row.clk2RequestKHz);
    std::vector<std::string> unmappedArgs = {"set", clk2Text, "--simulate"};
    if (row.fine) unmappedArgs.push_back("--fine");
    const std::vector<std::string> clk2 = Lines(Run(unmappedArgs).out);
    const std::vector<std::string> dial = Lines(mapped.out);
    ASSERT_EQ(dial.size(), clk2.size());
    // A fine set prints one tuning line first, which moves requested and achieved down by one.
    const std::size_t extra = row.fine ? 1 : 0;  // the tuning line
    EXPECT_EQ(dial[extra], std::string("requested: dial ") + row.dial + " kHz, CLK2 " + clk2Text + " kHz");
    // "achieved: 16074 kHz" becomes "achieved: dial 7074 kHz, CLK2 16074 kHz, dial error ...".
    const std::string achieved = clk2[1 + extra].substr(std::string("achieved:").size());
    // The achieved part of the unmapped line, space included, must reappear after ", CLK2". That
    // way the mapped line reports the same achieved CLK2 value.
    EXPECT_TRUE(dial[1 + extra].starts_with("achieved: dial ")) << dial[1 + extra];
    EXPECT_TRUE(Contains(dial[1 + extra], ", CLK2" + achieved + ", dial error ")) << dial[1 + extra];
    // The same word, latched and read back by the emulated chip.
    for (std::size_t i = 2 + extra; i < clk2.size(); ++i) EXPECT_EQ(dial[i], clk2[i]);
  }
}

// ---- refusals: exit 2, the form or the dial and its CLK2 named, nothing done ----

struct RefusalRow {
  // Mapping options, optionally followed by "--" and a dial.
  std::vector<std::string> options;
  // Pieces that must all appear in standard error, in any order.
  std::vector<std::string> told;
};

TEST_F(CliMapping, BadFormsAndDialsOutsideTheRangeAreBadUsage) {
  // The expected form texts come from the same functions the CLI uses, so these checks do not fix
  // their wording.
  const std::string offsetForm = OffsetFormText();
  const std::string multiplierForm = MultiplierFormText();
  // Form errors: a space, a leading plus, more than three decimals, an empty value, a decimal or
  // signed-denominator multiplier, a zero denominator, 1001. Then range errors: 4 x (7600 - 12) =
  // 30352 and 4 x (511 - 12) = 1996 fall outside CLK2's 2000 to 30000. Inverted, 9000 - 7001 =
  // 1999 does too, and dial 0 gives CLK2 9000 but is refused for not lying above 0 kHz.
  const RefusalRow rows[] = {
      {{"--offset-khz", "9 000"}, {"--offset-khz: \"9 000\"", offsetForm}},
      {{"--offset-khz", "+9000"}, {offsetForm}},
      {{"--offset-khz", "30000.5"}, {offsetForm}},
      {{"--offset-khz", "1.2345"}, {offsetForm}},
      {{"--offset-khz", ""}, {"the offset is empty", offsetForm}},
      {{"--multiplier", "0.25"}, {"--multiplier: \"0.25\"", multiplierForm, "write 1/4"}},
      {{"--multiplier", "+4"}, {multiplierForm}},
      {{"--multiplier", "1/0"}, {multiplierForm}},
      {{"--multiplier", "4/-1"}, {multiplierForm}},
      {{"--multiplier", "1001"}, {multiplierForm}},
      {{"--offset-khz", "30000"}, {"--offset-khz: under CLK2 = dial + 30000 kHz no dial above 0 kHz"}},
      {{"--multiplier", "4", "--offset-khz", "-12", "--", "7600"},
       {"dial 7600 kHz lies outside the dial range 512 to 7512 kHz: it would need CLK2 30352 kHz"}},
      {{"--multiplier", "4", "--offset-khz", "-12", "--", "511"},
       {"dial 511 kHz lies outside the dial range 512 to 7512 kHz: it would need CLK2 1996 kHz"}},
      {{"--offset-khz", "-9000", "--multiplier", "-1", "--", "7001"},
       {"dial 7001 kHz lies outside the dial range 0.001 to 7000 kHz: it would need CLK2 1999 kHz"}},
      {{"--offset-khz", "-9000", "--multiplier", "-1", "--", "0"},
       {"dial 0 kHz lies outside", "it would need CLK2 9000 kHz, but a dial must lie above 0 kHz"}},
  };
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(Joined(row.options));
    // Only the rows that end in "--" and a dial have more than four elements. The others get a
    // default dial of 3500 below.
    const bool dialGiven = row.options.size() > 4;
    // Each refusal is tried under plan, set --simulate and table, so all three share one
    // validation path.
    for (std::vector<std::string> command : {std::vector<std::string>{"plan"},
                                             std::vector<std::string>{"set", "--simulate"},
                                             std::vector<std::string>{"table"}}) {
      // Rows without their own dial need one for plan and set. 3500 is inside the dial range of
      // every row here that does not fail on its form.
      if (!dialGiven && command.front() != "table") command.push_back("3500");
      if (command.front() == "table") {
        // A row's own dial is a single value after "--", which a table range cannot use, so those
        // rows skip table.
        if (dialGiven) continue;
        command.insert(command.end(), {"3500", "3501"});
      }
      SCOPED_TRACE(command.front());
      const Outcome r = Run(With(command, row.options));
      EXPECT_EQ(r.exitCode, kExitBadUsage);
      // Every expected piece must be in standard error, and standard output must stay empty, so a
      // refusal prints no partial plan or table.
      for (const std::string& part : row.told) EXPECT_TRUE(Contains(r.err, part)) << r.err << "lacks: " << part;
      EXPECT_EQ(r.out, "");
    }
  }
  // FROM and TO are dials too.
  const Outcome table = Run({"table", "500", "600", "--multiplier", "4", "--offset-khz", "-12"});
  // Under 4 x (dial - 12) the range starts at 512, so FROM 500 is refused as a dial before any row
  // is made.
  EXPECT_EQ(table.exitCode, kExitBadUsage);
  EXPECT_TRUE(Contains(table.err, "dial 500 kHz lies outside the dial range 512 to 7512 kHz")) << table.err;
  // The options belong where a mapping applies; calibrate's values are CLK2.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"calibrate", "7000", "7000.2", "--multiplier", "2"},
        {"ports", "--offset-khz", "1"}, {"calibrate", "--reset", "--offset-khz", "1"}}) {
    SCOPED_TRACE(Joined(args));
    const Outcome r = Run(args);
    EXPECT_EQ(r.exitCode, kExitBadUsage);
    EXPECT_TRUE(Contains(r.err, "--offset-khz and --multiplier belong to plan, table, set, sweep, serve and mapping"))
        << r.err;
  }
  // No refused run, including the misplaced-option ones, created a settings file.
  EXPECT_FALSE(fs::exists(SettingsFile()));
}

// ---- the stored mapping ----

TEST_F(CliMapping, AStoredMappingAppliesToEveryCommandAndAnOptionReplacesItsPart) {
  // A stored offset alone leaves the multiplier at its default. The stored run and the one given
  // --offset-khz 9000 must print the same plan and table.
  Store("[mapping]\noffset_khz=9000\n");
  EXPECT_EQ(Run({"plan", "7074"}).out, Run({"plan", "7074", "--offset-khz", "9000"}).out);
  EXPECT_EQ(Run({"table", "7074", "7080"}).out, Run({"table", "7074", "7080", "--offset-khz", "9000"}).out);
  // Giving --offset-khz 0 replaces only the stored offset and keeps the stored 4/1. So dial 7074
  // asks 4 x 7074 = 28296 kHz.
  Store("[mapping]\nmultiplier=4/1\noffset_khz=9000\n");
  const Outcome replaced = Run({"plan", "--json", "7074", "--offset-khz", "0"});
  EXPECT_EQ(replaced.err, "mapping: CLK2 = 4 x dial, dial 500 to 7500 kHz\n");
  EXPECT_EQ(JsonInt(JsonField(*ParseJsonObject(replaced.out), "request_khz")), 28296);
}

TEST_F(CliMapping, AStoredMappingThatCannotBeUsedIsTheSettingsFilesProblem) {
  // One unusable form per part, and an offset of 30000 that leaves no dial above 0 kHz. Each must
  // stop every mapped command and the mapping command itself.
  const std::string bad[] = {"[mapping]\nmultiplier=0.25\n", "[mapping]\noffset_khz=abc\n",
                             "[mapping]\noffset_khz=30000\n"};
  for (const std::string& file : bad) {
    SCOPED_TRACE(file);
    Store(file);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"plan", "7074"}, {"table", "7074", "7075"}, {"set", "7074", "--simulate"},
          {"mapping"}}) {
      SCOPED_TRACE(args.front());
      const Outcome r = Run(args);
      // An unusable stored mapping is reported with the file's path and the reset command, with
      // the port-failure exit code, not as bad usage.
      EXPECT_EQ(r.exitCode, kExitPortFailed);
      EXPECT_TRUE(Contains(r.err, SettingsFile())) << r.err;
      EXPECT_TRUE(Contains(r.err, "cannot be used")) << r.err;
      EXPECT_TRUE(Contains(r.err, "ics307 mapping --reset")) << r.err;
      EXPECT_EQ(r.out, "");
    }
  }
  Store("[mapping]\nmultiplier=0.25\n");
  // The message quotes the stored value as written, to show which line of the file is at fault.
  EXPECT_TRUE(Contains(Run({"plan", "7074"}).err, "multiplier=\"0.25\"")) ;
  // Given, the part is not taken from the file; calibrate takes no mapping at all.
  EXPECT_EQ(Run({"plan", "28296", "--multiplier", "1/4"}).exitCode, kExitDone);
  EXPECT_EQ(Run({"calibrate", "7000", "7000.21"}).exitCode, kExitDone);
  // The unusable mapping stays byte for byte, and calibrate appends its own section after a blank
  // line. 20000.6 matches 20000 x 7000.21 / 7000.
  EXPECT_EQ(FileText(), "[mapping]\nmultiplier=0.25\n\n[reference]\nkhz=20000.6\n");
}

// Calibration is made at the chip's output: a stored mapping changes nothing of it.
TEST_F(CliMapping, CalibrateTakesClk2WhateverTheMapping) {
  // The reference output is taken with no file. --reset then removes its calibration, so the
  // mapped run starts from the same state.
  const Outcome plain = Run({"calibrate", "7000", "7000.21"});
  ASSERT_EQ(plain.exitCode, kExitDone) << plain.err;
  ASSERT_EQ(Run({"calibrate", "--reset"}).exitCode, kExitDone);
  // An inverted, offset mapping that would change every dial-based output.
  Store("[mapping]\nmultiplier=-1/1\noffset_khz=-9000\n");
  const Outcome mapped = Run({"calibrate", "7000", "7000.21"});
  EXPECT_EQ(mapped.exitCode, kExitDone);
  // Same output and an empty standard error: calibrate prints no mapping line and takes 7000 and
  // 7000.21 as CLK2.
  EXPECT_EQ(mapped.out, plain.out);
  EXPECT_EQ(mapped.err, "");
}

// ---- ics307 mapping ----

TEST_F(CliMapping, TheMappingCommandShowsStoresAndRemovesTheStoredMapping) {
  // With no file, the mapping command reports the identity and the chip's own 2000 to 30000 kHz
  // range, and writes nothing.
  const Outcome fresh = Run({"mapping"});
  EXPECT_EQ(fresh.exitCode, kExitDone);
  EXPECT_EQ(fresh.out, "mapping: CLK2 = dial, dial 2000 to 30000 kHz\n");
  EXPECT_FALSE(fs::exists(SettingsFile()));

  // A file with presets only. The mapping section is added before the window section, and the
  // presets are kept.
  Store("[window]\npreset1=3500\npreset2=14074\n");
  const Outcome offset = Run({"mapping", "--offset-khz", "-9000"});
  EXPECT_EQ(offset.exitCode, kExitDone) << offset.err;
  // Storing reports the new mapping and where it went. 3500 kHz is outside 11000 to 39000, so f1
  // gets a warning, while 14074 is inside and gets none.
  EXPECT_EQ(offset.out, "mapping: CLK2 = dial - 9000 kHz, dial 11000 to 39000 kHz, stored in " +
                            SettingsFile() + "\n");
  // f1 falls outside the new range: told, stored all the same.
  EXPECT_EQ(offset.err,
            "ics307: mapping: warning: the stored preset f1 \"3500\" (3500 kHz) lies outside the dial "
            "range 11000 to 39000 kHz; the window marks it and serve does not start on it\n");
  EXPECT_EQ(FileText(), "[mapping]\noffset_khz=-9000\n\n[window]\npreset1=3500\npreset2=14074\n");

  // Only the multiplier is given. The stored offset -9000 stays, giving 9000 - dial over 0.001 to
  // 7000 kHz, so now f2 is out and f1 is in.
  const Outcome inverted = Run({"mapping", "--multiplier", "-1"});
  EXPECT_EQ(inverted.exitCode, kExitDone) << inverted.err;
  EXPECT_TRUE(Contains(inverted.err, "f2 \"14074\" (14074 kHz) lies outside the dial range 0.001 to 7000 kHz"))
      << inverted.err;
  EXPECT_FALSE(Contains(inverted.err, "f1")) << inverted.err;
  // The multiplier is stored in reduced p/q form ("-1/1"), before offset_khz, whatever order the
  // options came in.
  EXPECT_EQ(FileText(),
            "[mapping]\nmultiplier=-1/1\noffset_khz=-9000\n\n[window]\npreset1=3500\npreset2=14074\n");
  const Outcome shown = Run({"mapping"});
  EXPECT_EQ(shown.out, "mapping: CLK2 = 9000 kHz - dial, dial 0.001 to 7000 kHz\n");
  EXPECT_EQ(shown.err, "");

  // Refused: nothing stored.
  const std::string before = FileText();
  // Bad forms, an offset that leaves no dial, --reset combined with a part, a stray argument and
  // the plan-only --fine and --json. None may touch the file.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"mapping", "--multiplier", "0.25"}, {"mapping", "--offset-khz", "1.0001"},
        {"mapping", "--offset-khz", "30000"}, {"mapping", "--reset", "--multiplier", "2"},
        {"mapping", "4"}, {"mapping", "--fine"}, {"mapping", "--json"}}) {
    SCOPED_TRACE(Joined(args));
    const Outcome r = Run(args);
    EXPECT_EQ(r.exitCode, kExitBadUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(FileText(), before);
  }
  EXPECT_TRUE(Contains(Run({"mapping", "--multiplier", "0.25"}).err, MultiplierFormText()));
  // The offset is checked together with the stored multiplier -1, so the message shows the
  // combined mapping -1 x (dial + 30000 kHz).
  EXPECT_TRUE(Contains(Run({"mapping", "--offset-khz", "30000"}).err,
                       "--offset-khz: under CLK2 = -1 x (dial + 30000 kHz) no dial above 0 kHz"));

  // A x4 mapping and a preset that fits it, so the reset can be seen to warn about that preset
  // under the identity.
  Store("[mapping]\nmultiplier=4/1\n\n[window]\npreset1=512\n");
  const Outcome reset = Run({"mapping", "--reset"});
  EXPECT_EQ(reset.exitCode, kExitDone);
  // --reset names the file and the restored identity range.
  EXPECT_EQ(reset.out, "mapping removed from " + SettingsFile() + "; CLK2 = dial again, dial 2000 to 30000 kHz\n");
  EXPECT_TRUE(Contains(reset.err, "f1 \"512\" (512 kHz) lies outside the dial range 2000 to 30000 kHz")) << reset.err;
  // The mapping section and its separating blank line are gone, and the window section is left as
  // it was.
  EXPECT_EQ(FileText(), "[window]\npreset1=512\n");
}

TEST_F(CliMapping, TheMappingCommandKeepsNoPartThatCannotBeUsed) {
  // A stored multiplier that cannot be used.
  Store("[mapping]\nmultiplier=abc\n");
  const Outcome kept = Run({"mapping", "--offset-khz", "9000"});
  // Setting only the offset would keep the bad multiplier, so it is refused with the file named
  // and the file left alone.
  EXPECT_EQ(kept.exitCode, kExitPortFailed);
  EXPECT_TRUE(Contains(kept.err, "multiplier=\"abc\" in " + SettingsFile())) << kept.err;
  EXPECT_EQ(FileText(), "[mapping]\nmultiplier=abc\n");
  // Giving the bad part itself replaces it. The file then holds just the new multiplier in p/q
  // form, with no offset key.
  const Outcome replaced = Run({"mapping", "--multiplier", "2"});
  EXPECT_EQ(replaced.exitCode, kExitDone) << replaced.err;
  EXPECT_EQ(FileText(), "[mapping]\nmultiplier=2/1\n");
}

// Runs without a settings path and checks only that help lists the command and both options with
// their value names.
TEST(CliMappingHelp, ListsTheCommandAndItsOptions) {
  const Outcome help = RunCli({"--help"});
  EXPECT_TRUE(Contains(help.out, "  mapping  ")) << help.out;
  EXPECT_TRUE(Contains(help.out, "--offset-khz <KHZ>")) << help.out;
  EXPECT_TRUE(Contains(help.out, "--multiplier <M>")) << help.out;
}

// ---- on a port: the chip latches the CLK2 request's word, the dial is recorded ----

TEST(CliMappingOnAPort, SetLatchesTheClk2WordAndRecordsTheDial) {
  // A real child process on a pseudo-terminal. XDG_CONFIG_HOME below points it at
  // home/ics307/ics307.ini.
  ScratchDir home;
  ASSERT_TRUE(home.ok());
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  // The stored mapping 4 x (dial - 12) is written before any run, so set uses it without options.
  const fs::path ini = home.path() / "ics307" / "ics307.ini";
  fs::create_directory(ini.parent_path());
  std::ofstream(ini, std::ios::binary) << "[mapping]\nmultiplier=4/1\noffset_khz=-12\n";
  struct Row {
    std::vector<std::string> args;
    std::uint32_t word;
    const char* recorded;
  };
  // Expected words come from the chip code directly. Dial 7074 needs CLK2 4 x 7062 = 28248 kHz.
  // Fine dial 7074.5 needs 4 x 7062.5 = 28250 kHz, written as 28'250'000 with the 20000.0
  // reference.
  const Row rows[] = {
      {{"set", "7074"}, WordValue(MakeProgrammingWord(FindDividers(28248))), "fine=false\nkhz=7074\n"},
      {{"set", "--fine", "7074.5"}, WordValue(MakeProgrammingWord(FindFineDividers(28'250'000, 20000.0))),
       "fine=true\nkhz=7074.5\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Joined(row.args));
    // The program path comes first, then the row's command and the fake port's device.
    std::vector<std::string> args = {ICS307_CLI_BINARY};
    args.insert(args.end(), row.args.begin(), row.args.end());
    args.insert(args.end(), {"--port", port.device()});
    ChildProcess::Environment env = port.Environment();
    // Added to the fake port's environment so the child reads and writes the scratch settings
    // file, not the user's.
    env.emplace_back("XDG_CONFIG_HOME", home.path().string());
    const ChildProcess::Result r = ChildProcess::Run(args, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Ics307Emulator chip;
    // Replaying the logged serial traffic into an emulated chip must latch exactly one word, the
    // CLK2 request's.
    EXPECT_EQ(port.TakeLog().ReplayLatches(chip), std::vector<std::uint32_t>{row.word});
    std::ifstream in(ini, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The stored mapping is kept, and the programmed section records the dial and the tuning mode,
    // not the CLK2 sent to the chip.
    EXPECT_EQ(file, std::string("[mapping]\nmultiplier=4/1\noffset_khz=-12\n\n[programmed]\n") + row.recorded);
  }
}

}  // namespace
}  // namespace ics307
