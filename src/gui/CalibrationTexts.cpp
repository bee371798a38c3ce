/*
 * Builds the German UTF-8 texts of the calibration dialog. Numbers are formatted by the shared
 * decimal and readout helpers, and a typed reading is quoted through ShownQuote and
 * FirstCharacters so it stays short and printable.
 */
#include "gui/CalibrationTexts.h"

#include <cmath>

#include "gui/ShownText.h"
#include "text/DecimalText.h"
#include "chip/ReadoutText.h"

namespace ics307 {
namespace {

// The unit is appended to whatever PlainDecimalText makes of the value.
std::string InKHz(double value) { return PlainDecimalText(value) + " kHz"; }

// A reading is quoted with no more than this many characters.
constexpr std::size_t kMaxShownReading = 24;

// Only spaces are stripped, not tabs; an empty or all-space text gives an empty string. For "
// 7000 ", first is 2 and the last non-space is at 5, so substr(2, 4) gives "7000".
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string CalibrationTitleText() { return "Referenz kalibrieren"; }

// CLK2 to the Hz, as the fine readouts show it and a counter can compare it.
std::string CalibrationSetText(Hz request, double clk2KHz, double referenceKHz) {
  // Trimmed so that any blanks around the readout text do not show up inside the sentence.
  const std::string clk2 = Trimmed(FineAchievedReadoutText(clk2KHz));
  return "Der Chip ist auf " + KHzText(request) + " kHz eingestellt: CLK2 rechnerisch " +
         clk2 + " kHz bei einer Referenz von " + InKHz(referenceKHz) +
         ". Bitte CLK2 mit dem Frequenzzähler messen.";
}

std::string CalibrationNotProgrammedText() {
  return "Der Chip wurde noch nicht programmiert: erst eine Frequenz einstellen, dann CLK2 messen.";
}

std::string CalibrationMeasuredLabelText() { return "Gemessen (kHz):"; }
std::string CalibrationAcceptText() { return "Kalibrieren"; }
std::string CalibrationResetText() { return "Kalibrierung löschen"; }
std::string CalibrationCancelText() { return "Abbrechen"; }

// The reading is quoted as typed, cut short; characters that cannot be shown become blanks.
std::string MeasuredNotANumberText(const std::string& text) {
  // ShownQuote is given one character more than the limit, and FirstCharacters then keeps at most
  // kMaxShownReading of them.
  const std::string shown = FirstCharacters(ShownQuote(text, kMaxShownReading + 1), kMaxShownReading);
  return "„" + shown + "“ ist keine Zahl; bitte kHz mit Komma oder Punkt angeben (z. B. 7000,21).";
}

std::string CalibrationRefusedText(const Calibration& calibration) {
  switch (calibration.outcome) {
    case Calibration::Outcome::MeasuredNotPositive:
      return "Der Messwert muss über 0 kHz liegen.";
    case Calibration::Outcome::VcoOutOfRange:
      return "Bei " + calibration.set.requestedReadout + " kHz läuft der VCO mit " +
             InKHz(calibration.set.setting.VcoKHz) +
             " außerhalb 55–400 MHz und rastet womöglich nicht ein; bitte ab 2750 kHz messen.";
    case Calibration::Outcome::ReferenceOutOfRange:
      // Any non-finite reference, NaN included, gets a sentence without a number instead of
      // whatever the decimal text would make of it.
      if (!std::isfinite(calibration.referenceKHz)) {
        return "Daraus ergäbe sich eine unendlich große Referenz, außerhalb 5000–27000 kHz des "
               "Chips; bitte Einstellung und Messwert prüfen.";
      }
      return "Daraus ergäbe sich eine Referenz von " + InKHz(calibration.referenceKHz) +
             ", außerhalb 5000–27000 kHz des Chips; bitte Einstellung und Messwert prüfen.";
    // Calibrated is no refusal; it and any outcome not listed fall through to an empty text.
    case Calibration::Outcome::Calibrated: break;
  }
  return {};
}

}  // namespace ics307
