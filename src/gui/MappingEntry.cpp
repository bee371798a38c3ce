/*
 * Checks the mapping dialog's two fields and both preset boxes in a fixed order and stops at the
 * first refusal: the offset's form, then the multiplier's, then whether DialMapping::Make finds a
 * dial range, then each preset against that range. Every outcome leaves a German message in the
 * entry, and only the last case, all checks passed, also sets the mapping.
 */
#include "gui/MappingEntry.h"

#include <variant>

#include "gui/MappingTexts.h"
#include "settings/StoredDial.h"

namespace ics307 {

MappingEntry CheckMappingEntry(const std::string& offsetText, const std::string& multiplierText,
                               const std::string& f1Text, const std::string& f2Text) {
  MappingEntry entry;
  const auto offset = Offset::Parse(offsetText);
  if (!std::holds_alternative<Offset>(offset)) {
    entry.message = OffsetRefusedText(offsetText);
    return entry;
  }
  const auto multiplier = Multiplier::Parse(multiplierText);
  if (!std::holds_alternative<Multiplier>(multiplier)) {
    // FractionFor gives the fraction to suggest for a decimal multiplier; when it has none,
    // value_or leaves the hint empty and the refusal adds no suggestion.
    entry.message =
        MultiplierRefusedText(multiplierText, Multiplier::FractionFor(multiplierText).value_or(""));
    return entry;
  }
  const Multiplier m = std::get<Multiplier>(multiplier);
  const Offset o = std::get<Offset>(offset);
  auto made = DialMapping::Make(m, o);
  if (!std::holds_alternative<DialMapping>(made)) {
    // The rule as the user wrote it, though it has no range.
    const std::string formula = MappingFormulaText(m, o);
    entry.message = MappingEmptyRangeText(formula);
    return entry;
  }
  const DialMapping& mapping = std::get<DialMapping>(made);
  // The pointers let the loop reach f1 and f2 by button number. Only an OutOfRange reading refuses
  // the entry; a preset that is no number at all, or one the range holds, lets the check go on.
  const std::string* const presets[] = {&f1Text, &f2Text};
  for (int button : {1, 2}) {
    const std::string& text = *presets[button - 1];
    const PresetReading reading = ReadPresetDial(text, mapping);
    if (reading.rejection != PresetRejection::OutOfRange) continue;
    // Appended, not "f" + a temporary: GCC 12 at -O3 warns of that (-Wrestrict).
    std::string name = "f";
    name += std::to_string(button);
    entry.message = PresetOutsideMappingText(name, text, reading.outOfRangeValue, mapping);
    return entry;
  }
  entry.message = MappingCheckedText(mapping);
  entry.mapping = mapping;
  return entry;
}

}  // namespace ics307
