/*
 * Checks how TransferVerdict::Judge turns a TransferReport into the SetResult a client gets back.
 * Every row starts from the same report for kRequest, with the dividers FindDividers picks, and
 * changes one thing: the line status, a thrown message, or a chip readback with a latched word and
 * faults. The table checks the outcome, that the row's text appears in the reason, and that a
 * programmed result carries no reason at all. A separate test keeps one verdict across several
 * calls, so the verdict evidently remembers the faults it has already told.
 */
#include "rigctld/TransferVerdict.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chip/ProgrammingWord.h"
#include "chip/FindDividers.h"

// What a reported transfer means for the client that asked: the engine's
// own verdict, and on the built-in chip what the chip latched.

namespace ics307 {
namespace {

using Outcome = SetResult::Outcome;

// The one request every row is built on; Word and Report both derive from it, so a latched word
// can be compared with the word its dividers make.
constexpr int kRequest = 7074;

// The value an emulated chip that latched the whole word for kRequest would report.
std::uint32_t Word() { return WordValue(MakeProgrammingWord(FindDividers(kRequest))); }

// A report with no line failure, nothing thrown and no chip readback, which the first row shows is
// judged programmed.
TransferReport Report() {
  TransferReport report;
  report.requestHz = KHz(kRequest).hz();
  report.setting = FindDividers(kRequest);
  return report;
}

// An empty word means the chip latched nothing; `faults` copies of one fault of `kind` are added,
// and the kind is what the reason names, as in "saw a setup fault".
ChipReadback Latched(std::optional<std::uint32_t> word, int faults = 0,
                     const char* kind = "setup") {
  ChipReadback chip;
  chip.latchedWord = word;
  for (int i = 0; i < faults; ++i) chip.faults.push_back({kind, "RTS rose 0 ns after TXD"});
  return chip;
}

struct VerdictRow {
  const char* name;
  TransferReport report;
  Outcome outcome;
  std::string reason;  // a part of it
  // gtest labels each parameter with the row's name instead of dumping the bytes of its report.
  friend void PrintTo(const VerdictRow& row, std::ostream* os) { *os << row.name; }
};

std::vector<VerdictRow> Rows() {
  std::vector<VerdictRow> rows;
  rows.push_back({"a real port, transfer done", Report(), Outcome::Programmed, ""});
  TransferReport failed = Report();
  failed.transfer = LineStatus::Failed(
      {"/dev/ttyUSB0", "RTS", LineFault::DeviceLost, "Input/output error"});
  rows.push_back({"a line failed", failed, Outcome::Failed,
                  "RTS on \"/dev/ttyUSB0\" failed: Input/output error [device lost]"});
  TransferReport thrown = Report();
  thrown.thrown = "bad_alloc";
  rows.push_back({"the port threw", thrown, Outcome::Failed, "failed unexpectedly: bad_alloc"});
  TransferReport latched = Report();
  latched.chip = Latched(Word());
  rows.push_back({"the emulated chip latched the word", latched, Outcome::Programmed, ""});
  TransferReport other = Report();
  // Flipping the low bit gives a word one bit off, so the reason must name the expected word in
  // hex.
  other.chip = Latched(Word() ^ 1u);
  rows.push_back({"the emulated chip latched another word", other, Outcome::Failed,
                  "did not latch the word " + HexBytes(MakeProgrammingWord(FindDividers(kRequest)))});
  TransferReport none = Report();
  none.chip = Latched(std::nullopt);
  rows.push_back({"the emulated chip latched nothing", none, Outcome::Failed, "did not latch"});
  TransferReport fault = Report();
  fault.chip = Latched(Word(), 1);
  rows.push_back({"the emulated chip saw a fault", fault, Outcome::Failed,
                  "saw a setup fault: RTS rose 0 ns after TXD"});
  TransferReport hold = Report();
  hold.chip = Latched(Word(), 1, "hold");
  rows.push_back({"the emulated chip saw a hold fault", hold, Outcome::Failed, "saw a hold fault"});
  // After a transfer broken off with DTR low, the old bits go out ahead of the word.
  TransferReport pushedOut = Report();
  // A bit-count fault with the full word still latched is judged programmed, unlike the setup and
  // hold rows.
  pushedOut.chip = Latched(Word(), 1, "bit count");
  rows.push_back({"extra bits ahead of the word latched whole", pushedOut, Outcome::Programmed, ""});
  TransferReport shortWord = Report();
  // Shifting right by 4 makes the latched value differ, so this bit-count fault is failed as not
  // latched.
  shortWord.chip = Latched(Word() >> 4, 1, "bit count");
  rows.push_back({"too few bits, another word", shortWord, Outcome::Failed, "did not latch"});
  return rows;
}

class TransferVerdictTable : public testing::TestWithParam<VerdictRow> {};

TEST_P(TransferVerdictTable, TellsTheClientWhatCameOfItsSet) {
  const VerdictRow& row = GetParam();
  TransferVerdict verdict;
  const SetResult result = verdict.Judge(row.report);
  EXPECT_EQ(result.outcome, row.outcome) << result.reason;
  // find of an empty string returns 0, so rows with an empty part only check the outcome here and
  // the empty reason below.
  EXPECT_NE(result.reason.find(row.reason), std::string::npos) << result.reason;
  if (row.outcome == Outcome::Programmed) {
    EXPECT_EQ(result.reason, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Reports, TransferVerdictTable, testing::ValuesIn(Rows()));

// A fault is told with the transfer it happened in, not again with the next.
TEST(TransferVerdict, AFaultOnTheEmulatedChipFailsOnlyTheTransferItCameWith) {
  TransferVerdict verdict;
  TransferReport report = Report();
  report.chip = Latched(Word(), 1);
  // Judged twice, the one fault fails the first call only; a readback with two faults then holds a
  // fault not yet told and fails again.
  EXPECT_EQ(verdict.Judge(report).outcome, Outcome::Failed);
  EXPECT_EQ(verdict.Judge(report).outcome, Outcome::Programmed);
  report.chip = Latched(Word(), 2);
  EXPECT_EQ(verdict.Judge(report).outcome, Outcome::Failed);
}

}  // namespace
}  // namespace ics307
