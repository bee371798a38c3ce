#include "cli/PlanRow.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "chip/Ics307.h"
#include "chip/ReadoutText.h"
#include "chip/Unsigned128.h"
#include "text/DecimalText.h"

namespace ics307 {
namespace {

// The readouts hold only digits, blanks and a point, but a JSON string is
// escaped properly all the same.
std::string JsonString(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string json = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      json += "\\u00";
      json += kHex[byte >> 4];
      json += kHex[byte & 0x0F];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// An exact value in mHz, rounded to the nearest, halves away from zero.
std::int64_t MilliHz(const ExactHz& value) {
  constexpr std::uint64_t kMilliPerHz = 1000;
  // value = floor + numerator / denominator, the fraction in [0, 1).
  const Unsigned128::Division d =
      Unsigned128::Product(value.numerator(), kMilliPerHz).DividedBy(value.denominator());
  const std::int64_t floor = value.Floor().count() * 1000 + static_cast<std::int64_t>(d.quotient);
  const std::uint64_t twice = 2 * d.remainder;
  const bool up = floor >= 0 ? twice >= value.denominator() : twice > value.denominator();
  return floor + (up ? 1 : 0);
}

// mHz written in a unit of 10^`shift` mHz, with `decimals` decimals at most
// (trailing zeros trimmed unless `fixed`).
std::string MilliText(std::int64_t milli, int shift, bool fixed) {
  std::int64_t scale = 1;
  for (int i = 0; i < shift; ++i) scale *= 10;
  const std::uint64_t magnitude = static_cast<std::uint64_t>(milli < 0 ? -milli : milli);
  std::string text = std::to_string(magnitude / static_cast<std::uint64_t>(scale));
  std::string fraction = std::to_string(magnitude % static_cast<std::uint64_t>(scale));
  fraction.insert(0, static_cast<std::size_t>(shift) - fraction.size(), '0');
  if (!fixed) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  if (!fraction.empty()) text += "." + fraction;
  return milli < 0 ? "-" + text : text;
}

}  // namespace

std::string ShortestDecimal(double value) { return ShortestDecimalText(value); }

std::string ExactKHzText(const ExactHz& value) {
  constexpr int kMilliHzDigitsPerKHz = 6;
  return MilliText(MilliHz(value), kMilliHzDigitsPerKHz, false);
}

std::string DialErrorText(const ExactHz& error) {
  constexpr int kMilliHzDigitsPerHz = 3;
  const std::int64_t milli = MilliHz(error);
  // Appended, not literal + string: GCC 12 at -O3 takes the latter for an
  // overlapping copy (-Wrestrict, a false alarm).
  std::string text = milli > 0 ? "+" : "";
  text += MilliText(milli, kMilliHzDigitsPerHz, true);
  text += " Hz";
  return text;
}

PlanRow::PlanRow(KHz request) : PlanRow(Tune(request.hz(), TuningMode{})) {}

PlanRow::PlanRow(TunedRequest tuned)
    : tuned_(std::move(tuned)), bytes_(MakeProgrammingWord(tuned_.setting)) {}

PlanRow::PlanRow(TunedDial tuned, const DialMapping& mapping) : PlanRow(tuned.clk2) {
  if (mapping.identity()) return;
  dial_ = Dial{std::move(tuned), mapping.offset().Text(), mapping.multiplier().Text()};
}

bool PlanRow::vcoInRange() const {
  return chip::VcoInRange(setting().VcoKHz);
}

std::string PlanRow::Text() const {
  const DividerSetting& s = setting();
  std::string text = dial_ ? "dial " + dial_->tuned.requestedReadout + " kHz, CLK2 " +
                                 requestedReadout() + " kHz\n"
                           : requestedReadout() + " kHz\n";
  if (!(mode() == TuningMode{})) {
    text += "  reference          " + PlainDecimalText(mode().referenceKHz) + " kHz\n";
    text += std::string("  search             ") + (mode().fine ? "fine" : "default") + "\n";
  }
  if (dial_) {
    text += "  dial requested     \"" + dial_->tuned.requestedReadout + "\"\n";
    text += "  dial achieved      \"" + dial_->tuned.achievedReadout + "\"\n";
    text += "  dial error         " + DialErrorText(dial_->tuned.achievedDial - dial_->tuned.dial) + "\n";
    text += "  CLK2 requested     \"" + requestedReadout() + "\"\n";
    text += "  CLK2 achieved      \"" + achievedReadout() + "\"\n";
  } else {
    text += "  requested readout  \"" + requestedReadout() + "\"\n";
    text += "  achieved readout   \"" + achievedReadout() + "\"\n";
  }
  text += "  divider code       " + std::to_string(s.DividerCode) + " (output divider " +
          std::to_string(chip::OutputDividerForCode(s.DividerCode)) + ", CLK2 = CLK1 / 2)\n";
  text += "  Vdw                " + std::to_string(s.Vdw) + "\n";
  text += "  Rdw                " + std::to_string(s.Rdw) + "\n";
  text += "  VCO                " + PlainDecimalText(s.VcoKHz) + " kHz";
  if (!vcoInRange()) text += " (outside the chip's 55..400 MHz VCO range)";
  text += "\n";
  text += "  bytes              " + HexBytes(bytes_) + "\n";
  return text;
}

std::string PlanRow::Json() const {
  const DividerSetting& s = setting();
  std::string json = "{";
  json += "\"request_khz\":" + requestedReadout();
  json += ",\"requested_readout\":" + JsonString(requestedReadout());
  json += ",\"achieved_readout\":" + JsonString(achievedReadout());
  json += ",\"achieved_khz\":" + PlainDecimalText(s.OutputKHz);
  json += ",\"divider_code\":" + std::to_string(s.DividerCode);
  json += ",\"vdw\":" + std::to_string(s.Vdw);
  json += ",\"rdw\":" + std::to_string(s.Rdw);
  json += ",\"vco_khz\":" + ShortestDecimal(s.VcoKHz);
  json += std::string(",\"vco_in_range\":") + (vcoInRange() ? "true" : "false");
  json += ",\"bytes\":[" + std::to_string(bytes_[0]) + "," + std::to_string(bytes_[1]) + "," +
          std::to_string(bytes_[2]) + "]";
  json += ",\"reference_khz\":" + ShortestDecimal(mode().referenceKHz);
  json += std::string(",\"fine\":") + (mode().fine ? "true" : "false");
  if (dial_) {
    json += ",\"dial_requested_khz\":" + dial_->tuned.requestedReadout;
    json += ",\"dial_achieved_khz\":" + ExactKHzText(dial_->tuned.achievedDial);
    json += ",\"offset_khz\":" + dial_->offsetText;
    json += ",\"multiplier\":" + JsonString(dial_->multiplierText);
  }
  return json + "}";
}

const char* PlanRow::CsvHeader() { return "request_khz,achieved_khz,divider_code,vdw,rdw,vco_khz,bytes"; }

std::string PlanRow::MappedCsvHeader() {
  return std::string(CsvHeader()) + ",dial_khz,dial_achieved_khz";
}

std::string PlanRow::CsvRow() const {
  const DividerSetting& s = setting();
  // The achieved readout without its blank: cut to 0.1 kHz, or to the Hz in fine tuning.
  std::string row = requestedReadout() + "," + achievedReadout().substr(1) + "," +
                    std::to_string(s.DividerCode) + "," + std::to_string(s.Vdw) + "," +
                    std::to_string(s.Rdw) + "," + ShortestDecimal(s.VcoKHz) + "," +
                    HexBytes(bytes_);
  if (dial_) {
    // The dial's achieved readout as CLK2's, without its blank.
    row += "," + dial_->tuned.requestedReadout + "," + dial_->tuned.achievedReadout.substr(1);
  }
  return row;
}

}  // namespace ics307
