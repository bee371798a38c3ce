// How one line splits into commands: a command word is a long name or a
// single letter, after an optional prefix; the words up to the next command
// word are its arguments.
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
        LineRow{"f + ++f fm", {{0, Name::GetFreq, {"+", "++f", "fm"}}}},
        LineRow{"set_freq 7074000", {{0, Name::Unknown, {"7074000"}}}},
        LineRow{"\\ f", {{0, Name::Unknown, {}}, {0, Name::GetFreq, {}}}}));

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
