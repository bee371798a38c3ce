// The interposer's log as LineLog reads it, in the two ways a program sets
// the lines: one line per call (TIOCMBIS/TIOCMBIC, as ics307 on Linux), or
// both modem lines on every call (TIOCMGET+TIOCMSET, as wine does for each
// EscapeCommFunction), where each change of DTR also logs RTS at the level it
// had, and the reverse. A level that does not change is no edge: both logs
// give the same word, no fault and the same setup time.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "LineLog.h"
#include "ScratchDir.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "chip/FindDividers.h"

namespace ics307 {
namespace {

// Writes what the interposer would log for the settings made through it,
// on a virtual clock that each pause advances.
class LoggingPort : public LinePort {
 public:
  LoggingPort(const std::string& path, bool bothModemLines)
      : out_(path), bothModemLines_(bothModemLines) {}

  LineStatus OPENCOM(std::string_view) override { return LineStatus::Ok(); }
  LineStatus TIMEINIT() override { return LineStatus::Ok(); }
  LineStatus DELAY(double milliseconds) override {
    ns_ += static_cast<std::int64_t>(milliseconds * 1e6);
    return LineStatus::Ok();
  }
  LineStatus TXD(int level) override {
    Entry("TXD", level);
    return LineStatus::Ok();
  }
  LineStatus RTS(int level) override {
    rts_ = level;
    ModemLines("RTS");
    return LineStatus::Ok();
  }
  LineStatus DTR(int level) override {
    dtr_ = level;
    ModemLines("DTR");
    return LineStatus::Ok();
  }

 private:
  void Entry(const char* line, int level) {
    ns_ += 1000;  // each call takes a microsecond
    out_ << ns_ << ' ' << line << ' ' << level << '\n';
  }
  void ModemLines(const std::string& set) {
    if (bothModemLines_) {
      Entry("RTS", rts_);  // the interposer logs TIOCMSET as RTS, then DTR
      Entry("DTR", dtr_);
    } else {
      Entry(set.c_str(), set == "RTS" ? rts_ : dtr_);
    }
  }

  std::ofstream out_;
  bool bothModemLines_;
  std::int64_t ns_ = 1'000'000'000;
  int rts_ = 1;
  int dtr_ = 1;
};

LineLog Logged(const std::string& path, bool bothModemLines, int request) {
  {
    LoggingPort port(path, bothModemLines);
    EXPECT_TRUE(SendProgrammingWord(port, FindDividers(request)).ok());
  }
  return LineLog::Read(path);
}

TEST(LineLog, AnUnchangedLevelIsNoEdge) {
  ScratchDir scratch;
  for (const int request : {2000, 3500, 30000}) {
    SCOPED_TRACE(request);
    const LineLog single = Logged((scratch.path() / "single.log").string(), false, request);
    const LineLog both = Logged((scratch.path() / "both.log").string(), true, request);
    ASSERT_EQ(single.malformedLines(), 0);
    ASSERT_EQ(both.malformedLines(), 0);
    // Every modem-line setting logged twice: the other line comes along.
    ASSERT_GT(both.events().size(), single.events().size() + 40);
    const std::uint32_t word = WordValue(MakeProgrammingWord(FindDividers(request)));
    for (const LineLog* log : {&single, &both}) {
      const LineLog::Latches latches = log->ReplayIntoFreshChip();
      EXPECT_FALSE(latches.faulty);
      EXPECT_EQ(latches.words, std::vector<std::uint32_t>{word});
      EXPECT_GE(log->ShortestSetupNs(), 100'000);
    }
    // RTS comes first in a TIOCMSET's entries: its rise is as far from the data.
    EXPECT_EQ(both.ShortestSetupNs(), single.ShortestSetupNs());
  }
}

}  // namespace
}  // namespace ics307
