/*
 * Formats one sweep step as a line for a person or as a CSV row. Both forms drop the achieved
 * readouts' leading blanks, show the time as seconds with three decimals and end with the word
 * made from CLK2's setting.
 */
#include "cli/SweepRow.h"

#include <utility>

#include "chip/ProgrammingWord.h"

namespace ics307 {
namespace {

// A readout without its leading blank (" 2032.2" -> "2032.2"), as table's CSV shows it.
std::string Unpadded(const std::string& readout) {
  // A readout of blanks only gives an empty string.
  const std::size_t first = readout.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : readout.substr(first);
}

}  // namespace

std::string SecondsText(std::chrono::milliseconds ms) {
  // A negative time prints as 0.000.
  const std::int64_t count = ms.count() < 0 ? 0 : ms.count();
  std::string fraction = std::to_string(count % 1000);
  // Pads to three digits: 45 ms gives "45", then "045", so the text is "0.045"; 1234 ms gives
  // "1.234".
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(count / 1000) + "." + fraction;
}

SweepRow::SweepRow(std::int64_t step, std::int64_t pass, std::chrono::milliseconds sinceStart,
                   TunedDial tuned)
    : step_(step), pass_(pass), sinceStart_(sinceStart), tuned_(std::move(tuned)) {}

std::string SweepRow::Text() const {
  return "step " + std::to_string(step_) + ", pass " + std::to_string(pass_) + ", " +
         SecondsText(sinceStart_) + " s: requested " + tuned_.requestedReadout + " kHz, achieved " +
         Unpadded(tuned_.achievedReadout) + " kHz, CLK2 " + Unpadded(tuned_.clk2.achievedReadout) +
         " kHz, word " + HexBytes(MakeProgrammingWord(tuned_.clk2.setting));
}

const char* SweepRow::CsvHeader() {
  return "step,pass,time_s,requested_khz,achieved_khz,clk2_khz,word";
}

std::string SweepRow::CsvRow() const {
  // The requested readout goes in unchanged, unlike the two achieved ones.
  return std::to_string(step_) + "," + std::to_string(pass_) + "," + SecondsText(sinceStart_) +
         "," + tuned_.requestedReadout + "," + Unpadded(tuned_.achievedReadout) + "," +
         Unpadded(tuned_.clk2.achievedReadout) + "," +
         HexBytes(MakeProgrammingWord(tuned_.clk2.setting));
}

}  // namespace ics307
