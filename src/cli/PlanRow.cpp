#include "cli/PlanRow.h"

#include <array>
#include <utility>

#include "chip/Ics307.h"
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

}  // namespace

std::string ShortestDecimal(double value) { return ShortestDecimalText(value); }

PlanRow::PlanRow(KHz request) : PlanRow(Tune(request.hz(), TuningMode{})) {}

PlanRow::PlanRow(TunedRequest tuned)
    : tuned_(std::move(tuned)), bytes_(MakeProgrammingWord(tuned_.setting)) {}

bool PlanRow::vcoInRange() const {
  return chip::VcoInRange(setting().VcoKHz);
}

std::string PlanRow::Text() const {
  const DividerSetting& s = setting();
  std::string text = requestedReadout() + " kHz\n";
  if (!(mode() == TuningMode{})) {
    text += "  reference          " + PlainDecimalText(mode().referenceKHz) + " kHz\n";
    text += std::string("  search             ") + (mode().fine ? "fine" : "default") + "\n";
  }
  text += "  requested readout  \"" + requestedReadout() + "\"\n";
  text += "  achieved readout   \"" + achievedReadout() + "\"\n";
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
  return json + "}";
}

const char* PlanRow::CsvHeader() { return "request_khz,achieved_khz,divider_code,vdw,rdw,vco_khz,bytes"; }

std::string PlanRow::CsvRow() const {
  const DividerSetting& s = setting();
  // The achieved readout without its blank: cut to 0.1 kHz, or to the Hz in fine tuning.
  return requestedReadout() + "," + achievedReadout().substr(1) + "," +
         std::to_string(s.DividerCode) + "," + std::to_string(s.Vdw) + "," +
         std::to_string(s.Rdw) + "," + ShortestDecimal(s.VcoKHz) + "," +
         HexBytes(bytes_);
}

}  // namespace ics307
