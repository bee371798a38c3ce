// Sets that radio programs repeat, replayed against `ics307 serve
// --simulate`: `f` reads back the Hz that were set, so a program that
// compares the two (gpredict) stops setting, and a set whose word the chip
// has already is answered at once and sends nothing, with one log line per
// run of such repeats. --always-send transfers every set all the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "LoopbackClient.h"
#include "ServeUnderTest.h"

namespace ics307 {
namespace {

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// One program's sets, each sent on its own and its reply read before the
// next, then `f`.
struct RepeatRow {
  const char* program;
  std::vector<std::string> sets;
  bool alwaysSend;
  std::string readBack;  // what `f` answers at the end
  std::size_t transfers;  // "kHz programmed" lines
  std::size_t unchanged;  // "unchanged" lines
  friend void PrintTo(const RepeatRow& row, std::ostream* os) { *os << row.program; }
};

std::vector<std::string> Times(int n, const std::string& line) {
  return std::vector<std::string>(static_cast<std::size_t>(n), line);
}

class RepeatedSets : public testing::TestWithParam<RepeatRow> {};

TEST_P(RepeatedSets, AreAnsweredAtOnceAndSendNothingUnlessEverySetIsToBeSent) {
  const RepeatRow& row = GetParam();
  std::vector<std::string> args = {"--simulate", "--no-start"};
  if (row.alwaysSend) args.push_back("--always-send");
  ServeUnderTest server(args);
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient rig(server.port());
  for (const std::string& set : row.sets) {
    rig.Send(set + "\n");
    ASSERT_EQ(rig.ReadLine(), "RPRT 0\n") << set;
    // gpredict reads back after every set and sets again while they differ.
    rig.Send("f\n");
    const std::string sent = set.substr(set.find(' ') + 1);
    ASSERT_EQ(rig.ReadLine(), std::to_string(std::llround(std::stod(sent))) + "\n") << set;
  }
  rig.Send("f\n");
  EXPECT_EQ(rig.ReadLine(), row.readBack + "\n");
  rig.Send("q\n");
  EXPECT_EQ(rig.ReadUntilClosed(), "RPRT 0\n");
  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_EQ(Count(end.err, " kHz programmed"), row.transfers) << end.err;
  EXPECT_EQ(Count(end.err, " unchanged"), row.unchanged) << end.err;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RepeatedSets,
    testing::Values(
        // gpredict tracking one frequency: a set and a read every second.
        RepeatRow{"gpredict", Times(12, "F 15890035"), false, "15890035", 1, 1},
        // Debian's gpredict 2.3 as recorded: "F %10.0f", without the VFO
        // option. With "Track" on, the Doppler shift moves the set by a
        // hertz every few cycles; every one of them reads back as sent, and
        // all of them make the same word.
        RepeatRow{"gpredict 2.3 tracking",
                  {"F   15890035", "F   15890135", "F   15890136", "F   15890137",
                   "F   15890138", "F   15890139", "F   15890140"},
                  false, "15890140", 1, 1},
        // WSJT-X's probe at start: a set with a dial offset, then without.
        RepeatRow{"WSJT-X", {"F 10136055.000000", "F 10136000.000000"}, false, "10136000", 1, 1},
        // KLog sends its set twice.
        RepeatRow{"KLog", Times(2, "F 14074000.000000"), false, "14074000", 1, 1},
        // A set that changes the word starts a new run of repeats.
        RepeatRow{"two frequencies in turn",
                  {"F 7074000", "F 7074000", "F 3500000", "F 3500000", "F 7074000", "F 7074000"},
                  false, "7074000", 3, 3},
        // --always-send: a chip whose power may drop gets every word.
        RepeatRow{"gpredict, --always-send", Times(12, "F 15890035"), true, "15890035", 12, 0}));

}  // namespace
}  // namespace ics307
