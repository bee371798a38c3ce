// The real ics307 binary with the user's settings file where the XDG base
// directories put it: XDG_CONFIG_HOME points to a temporary directory, never
// to the real home. And the default table, byte for byte as it always was.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ExhaustiveSearch.h"
#include "ScratchDir.h"
#include "Sha256.h"
#include "chip/ProgrammingWord.h"
#include "cli/PlanRow.h"
#include "text/DecimalText.h"

namespace ics307 {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class Ics307WithSettings : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.ok()); }

  ChildProcess::Result Run(std::vector<std::string> args) const {
    args.insert(args.begin(), ICS307_CLI_BINARY);
    return ChildProcess::Run(args, {{"XDG_CONFIG_HOME", home_.path().string()}});
  }

  // Where the settings file goes: the place QSettings gave organisation and
  // program "ics307", kept since.
  std::string IniPath() const { return (home_.path() / "ics307/ics307.ini").string(); }

  ScratchDir home_;
};

TEST_F(Ics307WithSettings, CalibrationIsStoredUnderXdgConfigHomeAndUsedByLaterRuns) {
  const auto calibrate = Run({"calibrate", "7000", "7000.21"});
  ASSERT_EQ(calibrate.exitCode, 0) << calibrate.err;
  EXPECT_TRUE(Contains(calibrate.out, "reference: 20000.6 kHz, stored in " + IniPath())) << calibrate.out;
  ASSERT_TRUE(std::filesystem::exists(IniPath()));

  const auto set = Run({"set", "7000", "--simulate"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_TRUE(Contains(set.out, "tuning: reference 20000.6 kHz (stored calibration)\n")) << set.out;
  EXPECT_TRUE(Contains(set.out, "achieved: 7000.2 kHz\n")) << set.out;
  EXPECT_TRUE(Contains(set.out, "CLK2 = 7000.21 kHz")) << set.out;

  const auto overridden = Run({"plan", "--json", "7000", "--reference-khz", "20000"});
  EXPECT_EQ(overridden.out, PlanRow(KHz(7000)).Json() + "\n");

  const auto reset = Run({"calibrate", "--reset"});
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  const auto after = Run({"plan", "--json", "7000"});
  EXPECT_EQ(after.out, PlanRow(KHz(7000)).Json() + "\n");
}

TEST_F(Ics307WithSettings, ABadReferenceExitsWithTwoAndStoresNothing) {
  for (const char* value : {"abc", "27001", "4999"}) {
    SCOPED_TRACE(value);
    const auto r = Run({"set", "3500", "--simulate", "--reference-khz", value});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(Contains(r.err, std::string("\"") + value + "\"")) << r.err;
    EXPECT_TRUE(Contains(r.err, "5000 to 27000 kHz")) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(std::filesystem::is_empty(home_.path()));
}

// ---- the default, unchanged ----

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The row the walk the tool has always run gives, formatted as the table does.
std::string WalkedRow(int request) {
  const DividerSetting s = reference::WalkDefault(request, 20000.0);
  return std::to_string(request) + "," + PlainDecimalText(s.OutputKHz) + "," +
         std::to_string(s.DividerCode) + "," + std::to_string(s.Vdw) + "," + std::to_string(s.Rdw) +
         "," + ShortestDecimal(s.VcoKHz) + "," + HexBytes(MakeProgrammingWord(s));
}

TEST_F(Ics307WithSettings, TheDefaultTableIsTheOneTheToolAlwaysPrinted) {
  const auto r = Run({"table"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // SHA-256 of `ics307 table` as printed before the closed-form search.
  EXPECT_EQ(Sha256Hex(r.out), "da5d082c2e4bcb27bd9508bd1394874fbe733011deea51fad60b07dbd94e9125");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 28002u);
  for (int request = 2000; request <= 30000; ++request) {
    ASSERT_EQ(lines[static_cast<std::size_t>(request - 1999)], WalkedRow(request));
  }
}

}  // namespace
}  // namespace ics307
