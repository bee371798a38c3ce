#include "rigctld/TransferVerdict.h"

#include <string>

#include "chip/ProgrammingWord.h"
#include "rigctld/PortText.h"

namespace ics307 {
namespace {

// ChipReadback's name for a latch after other than 24 bits.
constexpr const char* kBitCountFault = "bit count";

}  // namespace

SetResult TransferVerdict::Judge(const TransferReport& report) {
  if (report.thrown) {
    const std::string what = report.thrown->empty() ? "an unknown failure" : *report.thrown;
    return SetResult::Failed("the port failed unexpectedly: " + what);
  }
  if (!report.transfer.ok()) {
    const LineError& error = report.transfer.error();
    return SetResult::Failed(LineErrorText(error));
  }
  if (!report.chip) return SetResult::Programmed();
  const std::string problem = EmulatedChipProblem(report);
  return problem.empty() ? SetResult::Programmed() : SetResult::Failed(problem);
}

// A transfer broken off with DTR low leaves bits in the shift register; the
// next one pushes them out ahead of its word and the chip latches that word
// whole. The emulator counts those extra bits as a fault of the bit count,
// which the word latched shows to be harmless; a setup or hold fault is not.
std::string TransferVerdict::EmulatedChipProblem(const TransferReport& report) {
  const ChipReadback& chip = *report.chip;
  std::string problem;
  for (std::size_t i = faultsSeen_; i < chip.faults.size(); ++i) {
    if (chip.faults[i].kind == kBitCountFault) continue;
    problem += "the emulated chip saw a " + chip.faults[i].kind + " fault: " +
               chip.faults[i].detail + "; ";
  }
  faultsSeen_ = chip.faults.size();
  const ProgrammingWord word = MakeProgrammingWord(report.setting);
  if (!problem.empty() || chip.latchedWord != WordValue(word)) {
    problem += "the emulated chip did not latch the word " + HexBytes(word);
  }
  return problem;
}

}  // namespace ics307
