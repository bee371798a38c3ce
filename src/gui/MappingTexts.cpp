/*
 * Builds the German texts of the dial mapping from the mapping's multiplier, offset and dial range
 * and the chip's readout formatting. The formula text picks its shape by case: no offset, unity
 * multiplier, the inverted VFO, or a factor times a bracketed sum. The intro, checked, refusal,
 * preset and taken texts reuse the formula and dial-range texts, so a rule reads the same wherever
 * it appears. Typed input is shortened and put in German quotation marks before it is shown.
 */
#include "gui/MappingTexts.h"

#include "gui/ShownText.h"
#include "chip/ReadoutText.h"
#include "chip/RequestRange.h"

namespace ics307 {
namespace {

std::string Quoted(const std::string& text) { return "„" + text + "“"; }

// What the user typed is quoted with no more than this many characters.
constexpr std::size_t kMaxShownEntry = 16;

std::string Shown(const std::string& text) { return Quoted(ShownQuote(text, kMaxShownEntry)); }

// "−" (U+2212) as the formula's minus, "×" for times.
const char* const kMinus = "\u2212";
const char* const kTimes = "\u00d7";

// Only a leading ASCII '-' is swapped for the formula's minus: "-1/2" becomes "−1/2", while "4"
// and "1/2" stay as they are.
std::string SignedShortText(const Multiplier& m) {
  const std::string text = m.ShortText();
  return text[0] == '-' ? kMinus + text.substr(1) : text;
}

std::string ChipRangeText() {
  return RequestedReadoutText(kMinRequestKHz) + " bis " + RequestedReadoutText(kMaxRequestKHz) +
         " kHz";
}

}  // namespace

std::string MappingActionText() { return "Frequenzumsetzung \u2026"; }
std::string MappingTitleText() { return "Frequenzumsetzung"; }
std::string MappingOffsetLabelText() { return "Versatz (kHz):"; }
std::string MappingMultiplierLabelText() { return "Multiplikator:"; }
std::string MappingCheckText() { return "Prüfen"; }
std::string MappingAcceptText() { return "OK"; }
std::string MappingCancelText() { return "Abbrechen"; }

std::string MappingFormulaText(const DialMapping& mapping) {
  return MappingFormulaText(mapping.multiplier(), mapping.offset());
}

// The cases are tried in order. Offset 0 gives "CLK2 = Skala" or "CLK2 = 4 × Skala". Unity with an
// offset gives the bare sum. Otherwise the factor is applied to the bracketed sum, as with 4 and
// -12 kHz: "CLK2 = 4 × (Skala − 12 kHz)".
std::string MappingFormulaText(const Multiplier& m, const Offset& offset) {
  const Hz o = offset.hz();
  const bool unity = m == Multiplier();
  const std::string factor = SignedShortText(m) + " " + kTimes + " ";
  if (o == Hz(0)) return unity ? "CLK2 = Skala" : "CLK2 = " + factor + "Skala";
  // A negative offset is written as its magnitude, Hz(0) - o, after the minus sign, so an offset
  // of -12 kHz reads "Skala − 12 kHz" and never "Skala + -12 kHz".
  const std::string sum = o > Hz(0) ? "Skala + " + KHzText(o) + " kHz"
                                    : "Skala " + std::string(kMinus) + " " + KHzText(Hz(0) - o) + " kHz";
  if (unity) return "CLK2 = " + sum;
  // The inverted VFO, CLK2 = ZF - Skala, as it is thought of.
  if (m == *Multiplier::Of(-1, 1) && o < Hz(0)) {
    return "CLK2 = " + KHzText(Hz(0) - o) + " kHz " + kMinus + " Skala";
  }
  return "CLK2 = " + factor + "(" + sum + ")";
}

std::string DialRangeText(const DialMapping& mapping) {
  const DialRange& range = mapping.range();
  return "Skala " + RequestedReadoutText(range.lowKHz) + " bis " +
         RequestedReadoutText(range.highKHz) + " kHz";
}

std::string MappingIntroText(const DialMapping& mapping) {
  return "CLK2 = Multiplikator " + std::string(kTimes) +
         " (Skala + Versatz). Versatz in kHz von −30000 bis 30000 mit bis zu drei "
         "Nachkommastellen; Multiplikator P oder P/Q (P, Q ganze Zahlen von 1 bis 1000), mit "
         "Minus davor kehrt er die Richtung um. Jetzt: " +
         MappingCheckedText(mapping);
}

std::string MappingCheckedText(const DialMapping& mapping) {
  return MappingFormulaText(mapping) + ", " + DialRangeText(mapping) + ".";
}

std::string OffsetRefusedText(const std::string& text) {
  return "Versatz " + Shown(text) +
         " ist ungültig: erwartet wird [-]KHZ[.DDD], kHz von −30000 bis 30000 mit bis zu drei "
         "Nachkommastellen, z. B. 9000 oder -12.5.";
}

std::string MultiplierRefusedText(const std::string& text, const std::string& hint) {
  std::string message = "Multiplikator " + Shown(text) +
                        " ist ungültig: erwartet wird [-]P oder [-]P/Q, P und Q ganze Zahlen "
                        "von 1 bis 1000, z. B. 4, -1 oder 1/2.";
  if (!hint.empty()) message += " Statt " + Shown(text) + " bitte " + hint + " schreiben.";
  return message;
}

std::string MappingEmptyRangeText(const std::string& formula) {
  // The chip's range comes from kMinRequestKHz and kMaxRequestKHz through the same readout
  // formatting the dial range uses.
  return "Mit " + formula + " ergibt keine Skala über 0 kHz ein CLK2 in " + ChipRangeText() +
         " (in ganzen kHz).";
}

std::string PresetOutsideMappingText(const std::string& button, const std::string& presetText,
                                     KHz value, const DialMapping& mapping) {
  return button + " " + Shown(presetText) + " (" + RequestedReadoutText(value) +
         " kHz) liegt außerhalb der neuen " + DialRangeText(mapping) +
         "; bitte zuerst die Vorgabe ändern.";
}

std::string MappingTakenText(const DialMapping& mapping, KHz dial, bool movedToEnd, KHz before) {
  std::string text = "Frequenzumsetzung " + MappingFormulaText(mapping) + " gespeichert";
  // Only a slider pushed to an end names both the dial it stood on and the end it went to.
  // Otherwise the text ends right after "gespeichert".
  if (movedToEnd) {
    return text + "; " + RequestedReadoutText(before) + " kHz liegt außerhalb der " +
           DialRangeText(mapping) + ", Schieber auf " + RequestedReadoutText(dial) + " kHz.";
  }
  return text + ".";
}

// The whole MHz come from integer division, and the remainder becomes three digits with trailing
// zeros dropped. For example, 7512 gives "7.512 MHz", 512 gives "0.512 MHz", 2050 pads 50 to "050"
// and trims it to "05" for "2.05 MHz", and 30000 has no remainder, which gives "30 MHz".
std::string MHzLabelText(KHz khz) {
  const int value = khz.count();
  std::string text = std::to_string(value / 1000);
  int thousandths = value % 1000;
  if (thousandths != 0) {
    std::string decimals = std::to_string(thousandths);
    decimals.insert(0, 3 - decimals.size(), '0');
    while (decimals.back() == '0') decimals.pop_back();
    text += "." + decimals;
  }
  return text + " MHz";
}

// The achieved readout is joined directly after "Skala", so it must bring its own leading space.
std::string DialLineText(const std::string& achievedReadout) {
  return "Skala" + achievedReadout + " kHz";
}

std::string DialFullText(const std::string& achievedReadout, const std::string& checkedText) {
  return "Skala erreicht" + achievedReadout + " kHz; " + checkedText;
}

std::string DialRangeLineText(const DialMapping& mapping) { return DialRangeText(mapping); }

std::string DialRangeFullText(const DialMapping& mapping) {
  return "Frequenzumsetzung " + MappingCheckedText(mapping);
}

std::string UnusableStoredMappingText(const std::string& file) {
  return "Gespeicherte Frequenzumsetzung in " + Quoted(file) +
         " ist unbrauchbar; es gilt CLK2 = Skala.";
}

}  // namespace ics307
