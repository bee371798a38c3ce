// How one line splits into commands: a command word is a long name or a
// single letter, after an optional prefix, or a run of letters ("fmv"); the
// words up to the next command word are its arguments.
#include "rigctl/RigctlCommand.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/QuotedText.h"

namespace ics307 {
namespace {

using Name = RigctlCommand::Name;

struct Split {
  char prefix;
  Name name;
  std::vector<std::string> args;
  bool operator==(const Split&) const = default;
  friend void PrintTo(const Split& s, std::ostream* os) {
    *os << (s.prefix ? s.prefix : '.') << static_cast<int>(s.name) << "(";
    for (const std::string& a : s.args) *os << a << ",";
    *os << ")";
  }
};

struct LineRow {
  std::string line;
  std::vector<Split> commands;
  friend void PrintTo(const LineRow& row, std::ostream* os) { *os << QuotedText(row.line, 60); }
};

class LineSplit : public testing::TestWithParam<LineRow> {};

TEST_P(LineSplit, IntoCommandsAndTheirArguments) {
  RigctlLine line;
  line.Parse("stale words from a line before");
  line.Parse(GetParam().line);
  std::vector<Split> got;
  for (const RigctlCommand& c : line.commands()) {
    got.push_back({c.prefix, c.name, std::vector<std::string>(c.args.begin(), c.args.end())});
  }
  EXPECT_EQ(got, GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineSplit,
    testing::Values(
        LineRow{"", {}},
        LineRow{" \t\r ", {}},
        LineRow{"f", {{0, Name::GetFreq, {}}}},
        LineRow{"+f +m +v", {{'+', Name::GetFreq, {}}, {'+', Name::GetMode, {}},
                             {'+', Name::GetVfo, {}}}},
        LineRow{";\\get_freq |s ,t", {{';', Name::GetFreq, {}}, {'|', Name::GetSplitVfo, {}},
                                      {',', Name::GetPtt, {}}}},
        LineRow{"F currVFO    7074000", {{0, Name::SetFreq, {"currVFO", "7074000"}}}},
        LineRow{"F +7074000 f", {{0, Name::SetFreq, {"+7074000"}}, {0, Name::GetFreq, {}}}},
        LineRow{"M PKTUSB -1 +\\get_lock_mode",
                {{0, Name::SetMode, {"PKTUSB", "-1"}}, {'+', Name::GetLockMode, {}}}},
        LineRow{"\\set_vfo_opt 1 \\chk_vfo", {{0, Name::SetVfoOpt, {"1"}}, {0, Name::CheckVfo, {}}}},
        LineRow{"\\dump_caps \\dump_state \\get_vfo_info VFOA",
                {{0, Name::DumpCaps, {}}, {0, Name::DumpState, {}},
                 {0, Name::GetVfoInfo, {"VFOA"}}}},
        LineRow{"\\set_lock_mode 0 q Q", {{0, Name::SetLockMode, {"0"}}, {0, Name::Quit, {}},
                                          {0, Name::Quit, {}}}},
        // Any letter starts a command, known or not; so does any long name.
        LineRow{"T 1 L RFPOWER 0.5 \\foo x",
                {{0, Name::Unknown, {"1"}}, {0, Name::Unknown, {"RFPOWER", "0.5"}},
                 {0, Name::Unknown, {}}, {0, Name::Unknown, {}}}},
        // The first word is a command whatever it is; words that are none
        // belong to the command before them.
        LineRow{"xyz 1 f", {{0, Name::Unknown, {"1"}}, {0, Name::GetFreq, {}}}},
        LineRow{"+ f", {{'+', Name::Unknown, {}}, {0, Name::GetFreq, {}}}},
        LineRow{"f + ++f fx", {{0, Name::GetFreq, {"+", "++f", "fx"}}}},
        LineRow{"set_freq 7074000", {{0, Name::Unknown, {"7074000"}}}},
        LineRow{"\\ f", {{0, Name::Unknown, {}}, {0, Name::GetFreq, {}}}}));

// A run of letters is read as rigctld reads it, a command per letter, each
// with its own prefix: CQRLOG 2.5.2 polls "fmv".
INSTANTIATE_TEST_SUITE_P(
    Runs, LineSplit,
    testing::Values(
        LineRow{"fmv", {{0, Name::GetFreq, {}}, {0, Name::GetMode, {}}, {0, Name::GetVfo, {}}}},
        LineRow{"fmvt", {{0, Name::GetFreq, {}}, {0, Name::GetMode, {}}, {0, Name::GetVfo, {}},
                         {0, Name::GetPtt, {}}}},
        LineRow{"+fmv", {{'+', Name::GetFreq, {}}, {0, Name::GetMode, {}}, {0, Name::GetVfo, {}}}},
        LineRow{"f;m", {{0, Name::GetFreq, {}}, {';', Name::GetMode, {}}}},
        LineRow{";f+m|v,s", {{';', Name::GetFreq, {}}, {'+', Name::GetMode, {}},
                             {'|', Name::GetVfo, {}}, {',', Name::GetSplitVfo, {}}}},
        LineRow{"fqQ", {{0, Name::GetFreq, {}}, {0, Name::Quit, {}}, {0, Name::Quit, {}}}},
        // The words after a run belong to its last command; a set inside a
        // run has none.
        LineRow{"fF 7074000", {{0, Name::GetFreq, {}}, {0, Name::SetFreq, {"7074000"}}}},
        LineRow{"Ff 7074000", {{0, Name::SetFreq, {}}, {0, Name::GetFreq, {"7074000"}}}},
        LineRow{"fmv 123", {{0, Name::GetFreq, {}}, {0, Name::GetMode, {}},
                            {0, Name::GetVfo, {"123"}}}},
        LineRow{"fm VFOA", {{0, Name::GetFreq, {}}, {0, Name::GetMode, {"VFOA"}}}},
        // After a command with all its words a run is commands again; before,
        // it is an argument, such as the mode FM.
        LineRow{"f fm v", {{0, Name::GetFreq, {}}, {0, Name::GetFreq, {}}, {0, Name::GetMode, {}},
                           {0, Name::GetVfo, {}}}},
        LineRow{"F 7074000 fm", {{0, Name::SetFreq, {"7074000"}}, {0, Name::GetFreq, {}},
                                 {0, Name::GetMode, {}}}},
        LineRow{"F VFOA 7074000 fm", {{0, Name::SetFreq, {"VFOA", "7074000"}},
                                      {0, Name::GetFreq, {}}, {0, Name::GetMode, {}}}},
        LineRow{"F VFOA fm", {{0, Name::SetFreq, {"VFOA", "fm"}}}},
        LineRow{"M FM 0 fm", {{0, Name::SetMode, {"FM", "0"}}, {0, Name::GetFreq, {}},
                              {0, Name::GetMode, {}}}},
        LineRow{"M currVFO FM -1", {{0, Name::SetMode, {"currVFO", "FM", "-1"}}}},
        // What an unknown command takes is unknown: a run after it is its
        // argument.
        LineRow{"x fm", {{0, Name::Unknown, {"fm"}}}},
        LineRow{"T 1 fm f", {{0, Name::Unknown, {"1", "fm"}}, {0, Name::GetFreq, {}}}},
        // No runs: a letter this server does not know, a digit, a long name,
        // a prefix without its letter or two prefixes. Such a word is one
        // unknown command, and gpredict's AOS and LOS stay whole.
        LineRow{"fxm", {{0, Name::Unknown, {}}}},
        LineRow{"F7074000", {{0, Name::Unknown, {}}}},
        LineRow{"f\\get_mode", {{0, Name::Unknown, {}}}},
        LineRow{"f; m", {{0, Name::Unknown, {}}, {0, Name::GetMode, {}}}},
        LineRow{"++fm", {{'+', Name::Unknown, {}}}},
        LineRow{"AOS", {{0, Name::Unknown, {}}}},
        LineRow{"LOS", {{0, Name::Unknown, {}}}}));

TEST(RigctlCommandInfo, TakesHamlibsArgumentCountsAndFlags) {
  EXPECT_EQ(InfoOf(Name::SetFreq).hamlibName, "set_freq");
  EXPECT_EQ(InfoOf(Name::SetMode).argCount, 2);
  EXPECT_EQ(InfoOf(Name::SetMode).vfo, RigctlCommandInfo::Vfo::Target);
  EXPECT_EQ(InfoOf(Name::GetVfoInfo).vfo, RigctlCommandInfo::Vfo::None);
  EXPECT_TRUE(InfoOf(Name::GetVfoInfo).answersValues);
  EXPECT_FALSE(InfoOf(Name::GetLockMode).answersValues) << "rigctld adds RPRT 0 after its value";
  EXPECT_FALSE(InfoOf(Name::DumpCaps).answersValues);
}

}  // namespace
}  // namespace ics307
